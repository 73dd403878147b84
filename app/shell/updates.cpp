#include "shell/updates.hpp"

#include <boost/json.hpp>

#include "shell/core.hpp"
#include "shell/html.hpp"
#include "shell/net.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace json = boost::json;

namespace {

// The leading decimal digits of a part without leading zeros; "" for 0 or no number.
std::string digitsOf(const std::string& part) {
    std::size_t i = 0;
    while (i < part.size() && (part[i] == ' ' || part[i] == '\t')) ++i;
    std::size_t end = i;
    while (end < part.size() && part[end] >= '0' && part[end] <= '9') ++end;
    while (i < end && part[i] == '0') ++i;
    return part.substr(i, end - i);
}

std::vector<std::string> partsOf(const std::string& v) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const auto dot = v.find('.', from);
        out.push_back(digitsOf(v.substr(from, dot == std::string::npos ? std::string::npos : dot - from)));
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    return out;
}

// A download address from the network is taken only as https without blanks or controls.
bool safeDownloadUrl(const std::string& url) {
    if (lowerDe(url.substr(0, 8)) != "https://" || url.size() <= 8) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\' || c == '"' || c == '<' || c == '>') return false;
    return true;
}

std::string dot(const char* cls) {
    Html h;
    h.el("span", "", {{"class", std::string("upd-dot ") + cls}, {"aria-hidden", "true"}});
    return h.str();
}

void addressRow(Html& h, const std::string& url, bool asLink) {
    h.open("div", {{"class", "upd-addr"}});
    if (asLink) h.el("a", url, {{"href", url}, {"data-extlink", url}, {"rel", "noopener"}});
    else h.el("code", url);
    h.el("button", "kopieren", {{"type", "button"}, {"class", "btn btn-sm"}, {"data-copy", url}});
    h.close();
}

}  // namespace

int semverCmp(const std::string& a, const std::string& b) {
    auto pa = partsOf(a), pb = partsOf(b);
    const std::size_t n = std::max(pa.size(), pb.size());
    pa.resize(n);
    pb.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Without leading zeros the longer digit string is the larger number.
        if (pa[i].size() != pb[i].size()) return pa[i].size() < pb[i].size() ? -1 : 1;
        if (const int c = pa[i].compare(pb[i]); c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

std::string UpdateCheck::sectionHtml() const {
    Html h;
    h.open("div", {{"class", "upd-box"}});
    Html::Attrs btn{{"type", "button"}, {"class", "btn"}, {"data-updcheck", "1"}};
    if (running_) btn.push_back({"disabled", ""});
    h.el("button", "Nach Updates suchen", btn);
    h.open("div", {{"id", "updStatus"}, {"class", "upd-status"}, {"role", "status"}, {"aria-live", "polite"}});
    h.rawTrusted(status_);
    h.close().close();
    return h.str();
}

void UpdateCheck::show(std::string html) {
    status_ = std::move(html);
    core_.ports.dom.setHtml("updStatus", status_);
    if (running_) core_.ports.dom.setAttr("[data-updcheck]", "disabled", "");
    else core_.ports.dom.removeAttr("[data-updcheck]", "disabled");
}

void UpdateCheck::checkForUpdate() {
    if (running_) return;  // one check at a time
    running_ = true;
    core_.texts.pure();
    Html h;
    h.el("span", "Prüfe …", {{"class", "upd-wait"}});
    show(h.str());
    HttpCall call;
    call.url = updateJsonUrl();
    call.timeoutMs = 8000;
    call.headers = {{"Accept", "application/json"}};
    httpCall(core_.ports, "updatecheck", std::move(call), [this](HttpAnswer a) {
        core_.texts.pure();
        running_ = false;
        if (!a.success()) return failed();
        answer(a.status, a.body);
    });
}

void UpdateCheck::answer(int, const std::string& body) {
    json::error_code ec;
    const auto v = json::parse(body, ec);
    if (ec || !v.is_object()) return failed();
    const auto& o = v.as_object();
    const auto* ver = o.if_contains("version");
    // A file without a version says nothing about the version: not "up to date".
    if (!ver || !ver->is_string() || trim(std::string(ver->as_string())).empty()) return failed();
    const std::string version = trim(std::string(ver->as_string()));
    auto textOf = [&](const char* key) {
        const auto* p = o.if_contains(key);
        return p && p->is_string() ? trim(std::string(p->as_string())) : std::string();
    };
    Html h;
    if (semverCmp(version, APP_VERSION) > 0) {
        std::string url = textOf("url");
        if (!safeDownloadUrl(url)) url = updateFallbackUrl();
        const std::string date = textOf("date"), notes = textOf("notes");
        h.rawTrusted(dot("upd-amber"));
        h.el("b", "Update verfügbar:");
        h.text(std::string(" ") + APP_VERSION + " → " + version + (date.empty() ? "" : " (" + date + ")") + ".");
        if (!notes.empty()) h.text(" " + notes);
        h.open("div", {{"class", "upd-actions"}});
        h.el("button", "Download öffnen", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-extlink", url}});
        h.close();
        addressRow(h, url, false);
    } else {
        h.rawTrusted(dot("upd-green"));
        h.text(std::string("Sie verwenden die aktuelle Version (") + APP_VERSION + ").");
    }
    show(h.str());
}

void UpdateCheck::failed() {
    const std::string url = updateFallbackUrl();
    Html h;
    h.rawTrusted(dot("upd-red"));
    h.text("Aktualisierung konnte nicht geprüft werden (keine Internetverbindung?).");
    h.open("div", {{"class", "upd-addr"}});
    h.text("Neueste Version: ");
    h.el("a", url, {{"href", url}, {"data-extlink", url}, {"rel", "noopener"}});
    h.el("button", "kopieren", {{"type", "button"}, {"class", "btn btn-sm"}, {"data-copy", url}});
    h.el("button", "Download öffnen", {{"type", "button"}, {"class", "btn btn-sm"}, {"data-extlink", url}});
    h.close();
    show(h.str());
}

std::string privacyNoticeHtml() {
    Html h;
    h.el("p",
         "Alle Eingaben werden ausschließlich lokal verarbeitet und gespeichert (Desktop: Datei „vds10100-data.json“; "
         "Browser: lokaler Speicher oder die gewählte Datei). Es werden keine Daten an KORVANT oder an Dritte übertragen. "
         "Optional lässt sich der Datenbestand mit AES-256 verschlüsseln.");
    h.el("p",
         "Ausnahmen gibt es nur, wenn Sie sie selbst auslösen: Die Update-Prüfung ruft eine kleine Versionsdatei von der "
         "Webseite von KORVANT ab und überträgt dabei nur die üblichen Verbindungsdaten (z. B. die IP-Adresse). Das "
         "Feedback-Formular („💬 Feedback“) sendet erst beim Klick auf „Absenden“ Ihre Beschreibung, Ihre E-Mail-Adresse, "
         "angehängte Screenshots sowie Organisation, Programmversion, Browser und Seitenadresse verschlüsselt an den "
         "Feedback-Dienst von KORVANT.");
    return h.str();
}

void UpdateCheck::registerRoutes(Router& r) {
    r.onData("click", "updcheck", [this](const Event&, const EventNode&, EventResult&) { checkForUpdate(); });
}

}  // namespace meridal
