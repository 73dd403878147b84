#include "shell/feedback.hpp"

#include <boost/json.hpp>
#include <cstdio>

#include "shell/core.hpp"
#include "shell/html.hpp"
#include "shell/net.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace json = boost::json;

namespace {

constexpr const char* kTypes[][2] = {
    {"bug", "Fehler / Bug"}, {"feature", "Feature-Wunsch"}, {"verbesserung", "Verbesserung"}, {"frage", "Frage"}};

bool blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::size_t charCount(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool plausibleEmail(const std::string& e) {
    const auto at = e.find('@');
    if (at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos) return false;
    for (unsigned char c : e)
        if (blank(c)) return false;
    const std::string domain = e.substr(at + 1);
    const auto dot = domain.find('.', 1);
    return dot != std::string::npos && dot + 1 < domain.size();
}

std::string reportedPageUrl(const std::string& url) {
    if (lowerDe(url.substr(0, 5)) == "file:") {
        std::string path = url.substr(0, url.find_first_of("?#"));
        const auto slash = path.find_last_of("/\\");
        return slash == std::string::npos ? path.substr(5) : path.substr(slash + 1);
    }
    return url.substr(0, url.find_first_of("?#"));
}

std::string percentEncode(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string Feedback::organisation() const {
    const json::value* k = nullptr;
    if (const auto* s = core_.state.root.if_contains("settings"); s && s->is_object()) k = s->as_object().if_contains("kunde");
    const std::string org = k && k->is_object() ? trim(textOf(findKey(k->as_object(), "organisation"))) : std::string();
    return org.empty() ? "Meridal-Nutzer" : org;
}

void Feedback::frOpen() {
    core_.texts.pure();
    if (open_) {
        core_.ports.dom.focus("#frMsg");
        return;
    }
    open_ = true;
    sending_ = false;
    ++generation_;
    compressing_ = 0;
    shots_.clear();
    type_ = "bug";
    message_.clear();
    email_.clear();
    if (const auto* s = core_.state.root.if_contains("settings"); s && s->is_object())
        if (const auto* k = s->as_object().if_contains("kunde"); k && k->is_object())
            email_ = trim(textOf(findKey(k->as_object(), "email")));
    const std::string ua = core_.inHost() ? "Meridal-Desktop (" + core_.ports.http.userAgent() + ")" : core_.ports.http.userAgent();

    Html h;
    h.open("div", {{"class", "fr-backdrop"}, {"data-frbackdrop", "1"}});
    h.open("div", {{"class", "fr-card"}, {"role", "dialog"}, {"aria-modal", "true"}, {"aria-labelledby", "frTitle"},
                   {"data-frcard", "1"}, {"data-accept-images", "anywhere"}});
    h.open("div", {{"class", "fr-head"}})
        .el("span", "💬 Feedback / Fehler melden", {{"id", "frTitle"}})
        .el("button", "×", {{"type", "button"}, {"class", "fr-x"}, {"data-frclose", "1"}, {"aria-label", "Schließen"}})
        .close();
    h.open("div", {{"class", "fr-body"}});
    h.el("label", "Art der Meldung", {{"for", "frType"}});
    h.open("select", {{"id", "frType"}, {"data-frfield", "type"}});
    for (const auto& t : kTypes) {
        Html::Attrs a{{"value", t[0]}};
        if (type_ == t[0]) a.push_back({"selected", ""});
        h.el("option", t[1], a);
    }
    h.close();
    h.el("label", "Ihre E-Mail (für Rückfragen)", {{"for", "frEmail"}});
    h.leaf("input", {{"type", "email"}, {"id", "frEmail"}, {"data-frfield", "email"}, {"value", email_},
                     {"placeholder", "name@beispiel-gmbh.de"}, {"autocomplete", "email"}});
    h.open("label", {{"for", "frMsg"}}).text("Beschreibung ").el("span", "*", {{"class", "fr-req"}}).close();
    h.el("textarea", "", {{"id", "frMsg"}, {"rows", "5"}, {"data-frfield", "message"},
                          {"placeholder", "Was ist passiert / was wünschen Sie sich? Bei Fehlern bitte die Schritte zum Reproduzieren."}});
    h.el("div", "Screenshots (optional, max 3)", {{"class", "fr-label"}});
    h.el("div", "", {{"id", "frShots"}, {"class", "fr-drop"}, {"data-dropzone", "1"}});
    h.el("button", "Datei wählen …", {{"type", "button"}, {"class", "btn btn-sm"}, {"data-frpick", "1"}});
    h.el("p",
         std::string("Hinweis: Screenshots können sensible Daten enthalten — bitte nur einfügen, was zur Klärung nötig ist. "
                     "Übertragung verschlüsselt an KORVANT (") + MERIDAL_FEEDBACK_HOST + ")",
         {{"class", "fr-note"}});
    h.open("div", {{"class", "fr-extra"}});
    h.el("b", "Zusätzlich übermittelt:");
    h.open("ul");
    h.el("li", "Organisation: " + organisation());
    h.el("li", std::string("Version: ") + APP_VERSION);
    h.el("li", "Browser: " + ua);
    h.el("li", "Seite: " + reportedPageUrl(core_.ports.http.pageUrl()));
    h.close().close();
    h.close();  // body
    h.open("div", {{"class", "fr-actions"}})
        .el("button", "Abbrechen", {{"type", "button"}, {"class", "btn"}, {"data-frclose", "1"}})
        .el("button", "Absenden", {{"type", "button"}, {"id", "frSendBtn"}, {"class", "btn btn-primary"}, {"data-frsend", "1"}})
        .close();
    h.close().close();
    core_.ports.dom.setHtml("frRoot", h.str());
    renderShots();
    core_.ports.dom.focus("#frMsg");
}

void Feedback::frClose() {
    core_.texts.pure();
    if (!open_) return;
    open_ = false;
    ++generation_;
    compressing_ = 0;
    shots_.clear();
    core_.ports.dom.setHtml("frRoot", "");
}

void Feedback::renderShots() {
    Html h;
    if (shots_.empty()) {
        h.el("span", "Noch keine Screenshots — Strg+V zum Einfügen oder Datei wählen (max 3).", {{"class", "fr-empty"}});
    } else {
        for (std::size_t i = 0; i < shots_.size(); ++i) {
            const std::string idx = std::to_string(i);
            h.open("span", {{"class", "fr-thumb"}})
                .leaf("img", {{"src", shots_[i]}, {"alt", "Screenshot " + std::to_string(i + 1)}})
                .el("button", "×", {{"type", "button"}, {"data-frshotdel", idx}, {"title", "Entfernen"}, {"aria-label", "Entfernen"}})
                .close();
        }
    }
    core_.ports.dom.setHtml("frShots", h.str());
}

void Feedback::addImages(const std::vector<std::string>& dataUrls) {
    for (const auto& url : dataUrls) {
        // Those still compressing count: a fourth image pasted meanwhile is ignored too.
        if (!open_ || static_cast<int>(shots_.size()) + compressing_ >= kMaxScreenshots) return;
        if (url.rfind("data:image/", 0) != 0) continue;
        ++compressing_;
        const int gen = generation_;
        core_.ports.images.compress(url, 1400, 0.75, [this, gen](bool ok, std::string out) {
            core_.texts.pure();
            if (gen != generation_) return;
            --compressing_;
            if (!ok || out.rfind("data:image/", 0) != 0) return;  // unreadable images are skipped
            shots_.push_back(std::move(out));
            renderShots();
        });
    }
}

std::string Feedback::payloadJson(const std::string&) const {
    json::array shots;
    for (const auto& s : shots_) shots.emplace_back(s);
    json::object p;
    p["name"] = organisation();
    p["email"] = trim(email_);
    p["type"] = type_;
    p["message"] = trim(message_);
    p["source"] = "meridal-app";
    p["app_name"] = "Meridal";
    p["app_version"] = APP_VERSION;
    p["user_agent"] = core_.ports.http.userAgent();
    p["url"] = reportedPageUrl(core_.ports.http.pageUrl());
    p["attachments"] = std::move(shots);
    return json::serialize(p);
}

std::string Feedback::mailtoUrl() const {
    const std::string body = "Art: " + type_ + "\nVersion: " + APP_VERSION + "\nOrganisation: " + organisation() +
                             "\nE-Mail: " + trim(email_) + "\n\nBeschreibung:\n" + trim(message_) +
                             "\n\n(Screenshots konnten per Mail nicht automatisch angehaengt werden.)";
    return std::string("mailto:") + SUPPORT_EMAIL + "?subject=" + percentEncode("[" + type_ + "] Meridal Feedback") +
           "&body=" + percentEncode(body);
}

void Feedback::frToast(const std::string& msg, bool ok) {
    Html h;
    h.el("div", msg, {{"class", ok ? "fr-toast fr-toast-ok" : "fr-toast fr-toast-err"}, {"role", ok ? "status" : "alert"}});
    core_.ports.dom.setHtml("frToast", h.str());
    core_.ports.timers.start("frToast", 4600, [this] {
        core_.texts.pure();
        core_.ports.dom.setHtml("frToast", "");
    });
}

void Feedback::frSend() {
    core_.texts.pure();
    if (!open_ || sending_) return;  // one request per click, none while one runs
    if (charCount(trim(message_)) < 5) return frToast("Bitte eine Beschreibung eingeben.", false);
    if (!plausibleEmail(trim(email_))) return frToast("Bitte eine gueltige E-Mail angeben.", false);
    sending_ = true;
    auto& dom = core_.ports.dom;
    dom.setAttr("#frSendBtn", "disabled", "");
    dom.setText("#frSendBtn", "Sende …");
    // A retried request (a resent POST) carries the same key, so the service keeps one report.
    char key[33];
    std::snprintf(key, sizeof key, "%08x%08x%08x%08x", core_.ports.random.next32(), core_.ports.random.next32(),
                  core_.ports.random.next32(), core_.ports.random.next32());
    HttpCall call;
    call.method = "POST";
    call.url = feedbackEndpoint();
    call.headers = {{"Content-Type", "application/json"}, {"Idempotency-Key", key}};
    call.body = payloadJson(key);
    call.timeoutMs = 20000;
    const int gen = generation_;
    httpCall(core_.ports, "frSend", std::move(call), [this, gen](HttpAnswer a) {
        core_.texts.pure();
        if (gen != generation_) return;
        bool ok = false;
        if (a.success()) {
            json::error_code ec;
            const auto v = json::parse(a.body, ec);
            if (ec) ok = true;  // 2xx without a readable body
            else if (v.is_object())
                if (const auto* s = v.as_object().if_contains("success"); s && s->is_bool()) ok = s->as_bool();
        }
        sending_ = false;
        if (!ok) return sendFailed();
        frClose();
        frToast("Danke! Ihre Meldung wurde an KORVANT übermittelt.", true);
    });
}

void Feedback::sendFailed() {
    auto& dom = core_.ports.dom;
    dom.removeAttr("#frSendBtn", "disabled");
    dom.setText("#frSendBtn", "Absenden");
    core_.frame.openExternal(mailtoUrl());
    frToast("Direktversand nicht möglich – E-Mail-Entwurf geöffnet.", false);
}

void Feedback::registerRoutes(Router& r) {
    r.onData("click", "fropen", [this](const Event&, const EventNode&, EventResult&) { frOpen(); });
    r.onData("click", "frclose", [this](const Event&, const EventNode&, EventResult&) { frClose(); });
    r.onData("click", "frsend", [this](const Event&, const EventNode&, EventResult&) { frSend(); });
    r.onData("click", "frpick", [this](const Event&, const EventNode&, EventResult&) {
        core_.texts.pure();
        const int gen = generation_;
        core_.ports.images.pick([this, gen](std::vector<Images::Picked> picked) {
            core_.texts.pure();
            if (gen != generation_) return;
            std::vector<std::string> urls;
            for (auto& p : picked) urls.push_back(std::move(p.dataUrl));
            addImages(urls);
        });
    });
    r.onData("click", "frshotdel", [this](const Event&, const EventNode& n, EventResult&) {
        core_.texts.pure();
        const std::string& v = *n.get("frshotdel");
        std::size_t i = 0;
        for (char c : v) i = c >= '0' && c <= '9' ? i * 10 + static_cast<std::size_t>(c - '0') : shots_.size();
        if (v.empty() || i >= shots_.size()) return;
        shots_.erase(shots_.begin() + static_cast<std::ptrdiff_t>(i));
        renderShots();
    });
    r.onData("images", "frcard", [this](const Event& e, const EventNode&, EventResult&) {
        core_.texts.pure();
        addImages(e.files);
    });
    auto field = [this](const Event& e, const EventNode& n, EventResult&) {
        core_.texts.pure();
        const std::string& f = *n.get("frfield");
        const std::string v = e.value.value_or("");
        if (f == "email") email_ = v;
        else if (f == "message") message_ = v;
        else if (f == "type")
            for (const auto& t : kTypes)
                if (v == t[0]) type_ = v;
    };
    r.onData("input", "frfield", field);
    r.onData("change", "frfield", field);
    // Clicks inside the card stay there; the backdrop closes.
    r.onData("click", "frcard", [](const Event&, const EventNode&, EventResult&) {});
    r.onData("click", "frbackdrop", [this](const Event&, const EventNode&, EventResult&) { frClose(); });
}

}  // namespace meridal
