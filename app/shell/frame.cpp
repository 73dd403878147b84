#include "shell/frame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/core.hpp"
#include "shell/html.hpp"
#include "shell/search.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

constexpr int kToastMs = 2200;

struct TabDef {
    const char* key;
    const char* label;
    bool rebuildOnShow;
};

// Tabs in display order, then the three views reached from the menu only.
constexpr TabDef kViews[] = {
    {"uebersicht", "Übersicht", true},    {"reporting", "📊 Berichte", true},
    {"start", "Projektplan", true},        {"anforderungen", "Anforderungen", false},
    {"register", "Register", false},       {"fristen", "Fristen", true},
    {"bia", "BIA", true},                  {"lieferanten", "Lieferanten", true},
    {"risiko", "Risiko", true},            {"dokumente", "Dokumente", false},
    {"stammdaten", "Stammdaten", false},   {"schulung", "Schulung & Nachweise", true},
    {"ki", "🤖 KI-Assistent", true},       {"hilfe", "Hilfe", true},
    {"notfall", "🚨 Notfall", true},       {"glossar", "", true},
    {"datenverwaltung", "", true},         {"audit", "", true},
};

enum class MenuKind { Separator, View, Builtin, Action };

struct MenuEntry {
    MenuKind kind;
    const char* action;  // view key (View) or action name
    const char* label;
    const char* tip;
    bool danger;
};

constexpr MenuEntry kSeparator{MenuKind::Separator, nullptr, nullptr, nullptr, false};

// The whole menu. A view entry shows while its view exists, an action entry once its feature
// has registered the action (addMenuAction); separators only between shown entries.
constexpr MenuEntry kMenu[] = {
    {MenuKind::View, "stammdaten", "⚙ Stammdaten", "Organisation, Ansprechpartner und Logo für Dokumente und Berichte pflegen", false},
    {MenuKind::View, "glossar", "📖 Glossar", "Fachbegriffe aus NIS-2 und VdS 10100 nachschlagen", false},
    {MenuKind::View, "datenverwaltung", "🗃 Datenbankverwaltung", "Datenordner, Mehrplatzbetrieb und Sicherung verwalten", false},
    {MenuKind::Action, "feedback", "💬 Feedback / Fehler melden", "Rückmeldung, Wunsch oder Fehlerbericht an den Hersteller senden", false},
    {MenuKind::Action, "fristenreset", "📅 Alle Fristen zurücksetzen (heute + 1 Jahr)",
     "Setzt alle in den Registern erkannten Fristen auf heute + 1 Jahr", false},
    kSeparator,
    {MenuKind::Builtin, "undo", "↰ Rückgängig", "Letzte Änderung rückgängig machen (Strg+Z)", false},
    {MenuKind::Builtin, "redo", "↱ Wiederherstellen", "Rückgängig gemachte Änderung wiederherstellen (Strg+Y)", false},
    kSeparator,
    {MenuKind::Action, "reset", "♻ Zurücksetzen", "Löscht alle Eingaben und stellt den Auslieferungszustand wieder her", true},
    {MenuKind::Action, "instantnis2", "⚡ Instant NIS2 (alles konform)",
     "Setzt ALLE Anforderungen auf „Erfüllt“ und trägt Standard-Nachweise ein. Überschreibt den gesamten Bewertungsstand.", true},
    {MenuKind::Action, "docsadoptall", "📄 Alle Dokumente übernehmen & mit Stammdaten füllen",
     "Übernimmt alle Vorlagen als Arbeitskopie und füllt die Platzhalter mit den Stammdaten", false},
    kSeparator,
    {MenuKind::View, "uebersicht", "📊 Übersicht", "Kennzahlen, Risiken und offene Punkte auf einen Blick", false},
    {MenuKind::View, "start", "📋 Projektplan", "NIS-2-Projektplan mit Phasen und Zeitplan öffnen", false},
    kSeparator,
    {MenuKind::View, "audit", "📝 Änderungsprotokoll", "Wer hat wann was geändert – filtern, sortieren, exportieren", false},
    {MenuKind::View, "hilfe", "❓ Hilfe & Info", "Bedienhilfe, Programmversion und Kontakt", false},
    {MenuKind::Action, "updatecheck", "↻ Nach Updates suchen", "Prüft, ob eine neuere Programmversion verfügbar ist", false},
};

// Addresses handed to the system or a new window: web, mail and phone only.
bool isOpenableAddress(const std::string& url) {
    const std::string l = lowerDe(url);
    for (const char* scheme : {"http://", "https://", "mailto:", "tel:"})
        if (l.rfind(scheme, 0) == 0) return true;
    return false;
}

std::string percent(double z) {
    char b[16];
    std::snprintf(b, sizeof b, "%d%%", int(std::lround(z * 100)));
    return b;
}

std::string emptyView(const std::string& title) {
    Html h;
    h.open("div", {{"class", "view-empty"}})
        .el("h2", title)
        .el("p", "Dieser Bereich wird mit einer der nächsten Versionen freigeschaltet. Ihre Daten in den "
                 "übrigen Bereichen sind davon nicht berührt.")
        .close();
    return h.str();
}

std::string titleFor(const std::string& key) {
    if (key == "glossar") return "Glossar";
    if (key == "datenverwaltung") return "Datenbankverwaltung";
    if (key == "audit") return "Änderungsprotokoll";
    for (const auto& v : kViews)
        if (key == v.key) return v.label;
    return key;
}

}  // namespace

Frame::Frame(Core& core) : core_(core) {
    for (const auto& v : kViews) views_.push_back({v.key, v.label, v.rebuildOnShow, nullptr, true});
}

ViewDef* Frame::find(const std::string& key) {
    for (auto& v : views_)
        if (v.key == key) return &v;
    return nullptr;
}

void Frame::setView(const std::string& key, std::function<std::string()> render, bool rebuildOnShow,
                    std::function<void()> mounted) {
    if (ViewDef* v = find(key)) {
        v->render = std::move(render);
        v->rebuildOnShow = rebuildOnShow;
        v->mounted = std::move(mounted);
    }
}

std::string Frame::menuHtml() const {
    Html h;
    bool pendingSep = false, any = false;
    for (const auto& m : kMenu) {
        if (m.kind == MenuKind::Separator) {
            pendingSep = any;
            continue;
        }
        const bool shown = m.kind == MenuKind::Builtin ||
                           (m.kind == MenuKind::View && std::any_of(views_.begin(), views_.end(), [&](const ViewDef& v) { return v.key == m.action; })) ||
                           (m.kind == MenuKind::Action && menuActions_.count(m.action));
        if (!shown) continue;
        if (pendingSep) h.leaf("hr", {{"class", "menu-sep"}});
        pendingSep = false;
        any = true;
        std::string cls = m.danger ? "menu-item danger" : "menu-item";
        h.el("button", m.label, {{"type", "button"}, {"class", cls}, {"data-menu", m.action}, {"title", m.tip}, {"role", "menuitem"}});
    }
    return h.str();
}

void Frame::renderShell() {
    Html h;
    h.open("header", {{"id", "appHeader"}, {"class", "app-header"}});
    h.open("div", {{"class", "hdr-left"}});
    // Opens the requirement filters where the window is too narrow to show them beside the list.
    // A funnel and a word, so it is never mistaken for the main menu's "☰ Menü".
    h.open("button", {{"type", "button"}, {"id", "burgerBtn"}, {"class", "hdr-icon burger"}, {"data-burger", "1"},
                      {"aria-label", "Filter"}, {"title", "Anforderungsfilter einblenden"}})
        .el("span", "", {{"class", "funnel"}, {"aria-hidden", "true"}})
        .el("span", "Filter", {{"class", "burger-label"}})
        .close();
    h.open("div", {{"class", "hdr-undo"}})
        .el("button", "↰", {{"type", "button"}, {"id", "undoBtn"}, {"class", "hdr-icon"}, {"data-undo", "1"},
                            {"title", "Letzte Änderung rückgängig (Strg+Z)"}, {"disabled", ""}})
        .el("button", "↱", {{"type", "button"}, {"id", "redoBtn"}, {"class", "hdr-icon"}, {"data-redo", "1"},
                            {"title", "Wiederherstellen (Strg+Y)"}, {"disabled", ""}})
        .close();
    h.open("div", {{"class", "hdr-logo"}})
        .el("span", "M", {{"class", "brand-mark"}, {"aria-hidden", "true"}})
        .open("div", {{"class", "hdr-nav"}})
        .el("button", "◀", {{"type", "button"}, {"id", "navBack"}, {"data-navback", "1"}, {"title", "Zurück (vorherige Ansicht)"}, {"disabled", ""}})
        .el("button", "▶", {{"type", "button"}, {"id", "navFwd"}, {"data-navfwd", "1"}, {"title", "Vor (nächste Ansicht)"}, {"disabled", ""}})
        .close()
        .close();
    h.open("div", {{"class", "hdr-title"}})
        .open("div", {{"class", "hdr-headline"}})
        .el("span", "Meridal", {{"class", "brand-name"}})
        .el("span", "Anforderungs-, Register- und Dokumentenmanagement",
            {{"class", "brand-sub"}, {"title", "Anforderungs-, Register- und Dokumentenmanagement"}})
        .close()
        .el("div", "Mandant: –", {{"id", "hdrOrg"}, {"class", "hdr-org is-empty"}})
        .open("div", {{"class", "hdr-status"}})
        .open("span", {{"id", "hdrSaveStatus"}, {"class", "save-status"}, {"title", "Alle Eingaben werden lokal gespeichert."}})
        .el("span", "", {{"id", "hdrSaveDot"}, {"class", "dot dot-ok"}})
        .el("span", "Lokal gespeichert", {{"id", "hdrSaveText"}})
        .el("span", "", {{"id", "hdrSaveTime"}})
        .el("span", "", {{"id", "hdrStoreMode"}})
        .close()
        .el("span", std::string("v") + APP_VERSION, {{"id", "hdrVersion"}, {"class", "hdr-version"}, {"title", "App-Version."}})
        .close()
        .close();
    h.close();  // hdr-left
    h.open("div", {{"class", "hdr-right"}})
        .el("button", "💬 Feedback", {{"type", "button"}, {"class", "hdr-feedback"}, {"data-fropen", "1"},
                                      {"title", "Rückmeldung, Wunsch oder Fehlerbericht an den Hersteller senden"}})
        .el("span", "", {{"id", "saveIndicator"}, {"class", "save-indicator"}, {"title", "Automatisches Speichern"}})
        .rawTrusted(gsFieldHtml())
        .open("div", {{"class", "zoom"}, {"title", "Ansicht vergrößern / verkleinern"}})
        .el("button", "−", {{"type", "button"}, {"data-zoom", "out"}, {"aria-label", "Verkleinern"}})
        .el("span", "100%", {{"id", "zoomLabel"}, {"class", "zoom-label"}})
        .el("button", "+", {{"type", "button"}, {"data-zoom", "in"}, {"aria-label", "Vergrößern"}})
        .close()
        .open("div", {{"class", "menu-wrap"}})
        .el("button", "☰ Menü", {{"type", "button"}, {"id", "menuBtn"}, {"class", "menu-btn"}, {"data-menubtn", "1"},
                                 {"aria-haspopup", "true"}, {"aria-expanded", "false"}})
        .open("div", {{"id", "mainMenu"}, {"class", "main-menu"}, {"role", "menu"}})
        .rawTrusted(menuHtml())
        .close()
        .close();
    h.close();  // hdr-right
    h.close();  // header

    h.open("nav", {{"class", "tabs"}, {"aria-label", "Bereiche"}});
    bool first = true;
    for (const auto& v : views_) {
        if (v.tabLabel.empty()) continue;
        h.el("button", v.tabLabel, {{"type", "button"}, {"class", first ? "tab active" : "tab"}, {"data-tab", v.key}});
        first = false;
    }
    h.close();
    // Bars below the tab row: the shared-folder lock and the browser file mode.
    h.el("div", "", {{"id", "lockBanner"}, {"class", "app-banner lock-banner"}, {"role", "status"}});
    h.el("div", "", {{"id", "fsaBanner"}, {"class", "app-banner fsa-banner"}});
    h.open("main", {{"id", "views"}, {"class", "views"}});
    for (const auto& v : views_) h.el("section", "", {{"id", "view-" + v.key}, {"class", "view"}});
    h.close();
    h.el("div", "", {{"id", "sidebarBackdrop"}, {"class", "sidebar-backdrop"}, {"data-burgerclose", "1"}});
    h.el("div", "", {{"id", "toast"}, {"class", "toast"}, {"role", "status"}, {"aria-live", "polite"}});
    h.el("div", "", {{"id", "encRoot"}});
    h.el("div", "", {{"id", "confirmRoot"}});
    h.el("div", "", {{"id", "frRoot"}});
    h.el("div", "", {{"id", "frToast"}, {"class", "fr-toast-host"}, {"aria-live", "assertive"}});
    core_.ports.dom.setHtml("app", h.str());
    // Sticky elements below the header and the (possibly wrapped) tab row follow their real
    // heights at every width, zoom and content change (a save time appearing in the header).
    core_.ports.layout.trackHeight("#appHeader", "--hdr-h");
    core_.ports.layout.trackHeight(".tabs", "--tabs-h");
}

void Frame::renderView(const std::string& key) {
    ViewDef* v = find(key);
    if (!v) return;
    // A hidden view is drawn when it is next shown, so start-up and undo draw one view only.
    if (key != current_) {
        v->stale = true;
        return;
    }
    v->stale = false;
    core_.ports.dom.setHtml("view-" + key, v->render ? v->render() : emptyView(titleFor(key)));
    if (v->render && v->mounted) v->mounted();
}

void Frame::renderAll() {
    for (const auto& v : views_) renderView(v.key);
}

void Frame::switchTab(const std::string& key) {
    auto& dom = core_.ports.dom;
    dom.setClass("[data-tab]", "active", false);
    dom.setClass("[data-tab=\"" + key + "\"]", "active", true);
    dom.setClass(".view", "active", false);
    dom.setClass("#view-" + key, "active", true);
    current_ = key;
    if (ViewDef* v = find(key); v && (v->rebuildOnShow || v->stale)) renderView(key);
    if (!navGuard_) {
        if (ptr_ < 0 || history_[std::size_t(ptr_)] != key) {
            history_.resize(std::size_t(ptr_ + 1));
            history_.push_back(key);
            ptr_ = int(history_.size()) - 1;
        }
    }
    updateNavButtons();
    dom.scrollToTop();
}

void Frame::navBack() {
    if (ptr_ <= 0) return;
    --ptr_;
    navGuard_ = true;
    switchTab(history_[std::size_t(ptr_)]);
    navGuard_ = false;
}

void Frame::navFwd() {
    if (ptr_ < 0 || ptr_ + 1 >= int(history_.size())) return;
    ++ptr_;
    navGuard_ = true;
    switchTab(history_[std::size_t(ptr_)]);
    navGuard_ = false;
}

void Frame::enable(const std::string& selector, bool on) {
    if (on) core_.ports.dom.removeAttr(selector, "disabled");
    else core_.ports.dom.setAttr(selector, "disabled", "");
}

void Frame::updateNavButtons() {
    enable("#navBack", ptr_ > 0);
    enable("#navFwd", ptr_ >= 0 && ptr_ < int(history_.size()) - 1);
}

void Frame::toggleMenu(std::optional<bool> open) {
    menuOpen_ = open.value_or(!menuOpen_);
    core_.ports.dom.setClass("#mainMenu", "open", menuOpen_);
    core_.ports.dom.setAttr("#menuBtn", "aria-expanded", menuOpen_ ? "true" : "false");
}

double Frame::getZoom() const {
    const auto v = core_.ports.storage.get(ZOOM_KEY);
    if (!v) return 1;
    char* end = nullptr;
    const double z = std::strtod(v->c_str(), &end);
    if (end == v->c_str() || !std::isfinite(z) || z < 0.6 || z > 2) return 1;
    return z;
}

void Frame::setZoom(double z) {
    z = std::round(std::clamp(z, 0.6, 2.0) * 10) / 10;
    char b[16];
    std::snprintf(b, sizeof b, "%.1f", z);
    core_.ports.storage.set(ZOOM_KEY, b);
    applyZoom(z);
}

void Frame::applyZoom(double z) {
    char b[16];
    std::snprintf(b, sizeof b, "%g", z);
    core_.ports.dom.setStyle("body", "zoom", b);
    // Viewport units inside the zoomed page are scaled too; the style sheet divides by this.
    core_.ports.dom.setStyle(":root", "--zoom", b);
    core_.ports.dom.setText("#zoomLabel", percent(z));
}

void Frame::toast(const std::string& msg) {
    auto& dom = core_.ports.dom;
    dom.setText("#toast", msg);
    dom.setClass("#toast", "show", true);
    core_.ports.timers.start("toast", kToastMs, [this] { core_.ports.dom.setClass("#toast", "show", false); });
}

void Frame::uiConfirm(ConfirmOptions opts, std::function<void()> onConfirm) {
    confirm_ = std::make_unique<PendingConfirm>(PendingConfirm{std::move(opts), std::move(onConfirm)});
    showConfirmStage();
}

void Frame::showConfirmStage() {
    const ConfirmOptions& o = confirm_->opts;
    Html h;
    h.open("div", {{"class", "confirm-backdrop"}, {"data-confirm-backdrop", "1"}})
        .open("div", {{"class", o.danger ? "confirm-card danger" : "confirm-card"}, {"role", "dialog"},
                      {"aria-modal", "true"}, {"data-confirm-card", "1"}})
        .el("h3", o.title, {{"class", "confirm-title"}})
        .open("div", {{"class", "confirm-msg"}});
    if (o.html) {
        h.rawTrusted(o.message);
    } else {
        // Line breaks of a plain message stay line breaks.
        std::size_t start = 0;
        for (;;) {
            const auto nl = o.message.find('\n', start);
            h.text(o.message.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
            if (nl == std::string::npos) break;
            h.leaf("br");
            start = nl + 1;
        }
    }
    h.close().open("div", {{"class", "confirm-actions"}})
        .el("button", o.cancelText, {{"type", "button"}, {"id", "confirmCancel"}, {"class", "btn"}, {"data-confirm", "cancel"}})
        .el("button", o.confirmText.value_or(o.danger ? "Ja, fortfahren" : "Bestätigen"),
            {{"type", "button"}, {"class", o.danger ? "btn btn-danger" : "btn btn-primary"}, {"data-confirm", "ok"}})
        .close()
        .close()
        .close();
    core_.ports.dom.setHtml("confirmRoot", h.str());
    core_.ports.dom.focus("#confirmCancel");
}

void Frame::confirmAnswer(bool ok) {
    if (!confirm_) return;
    if (!ok) {
        auto onCancel = std::move(confirm_->opts.onCancel);
        confirm_.reset();
        core_.ports.dom.setHtml("confirmRoot", "");
        if (onCancel) onCancel();
        return;
    }
    if (confirm_->opts.step2) {
        ConfirmOptions next = *confirm_->opts.step2;
        confirm_->opts = std::move(next);
        showConfirmStage();
        return;
    }
    auto action = std::move(confirm_->action);
    confirm_.reset();
    core_.ports.dom.setHtml("confirmRoot", "");
    try {
        if (action) action();
    } catch (...) {
        // The overlay is already gone; a failing action must not leave the page stuck.
    }
}

void Frame::updateHdrMandant() {
    const auto& k = ensureKunde(core_.state);
    const std::string org = trim(textOf(findKey(k, "organisation")));
    core_.ports.dom.setText("#hdrOrg", "Mandant: " + (org.empty() ? std::string("–") : org));
    core_.ports.dom.setClass("#hdrOrg", "is-empty", org.empty());
}

void Frame::updateUndoUI(std::size_t undoCount, std::size_t redoCount) {
    auto& dom = core_.ports.dom;
    enable("#undoBtn", undoCount > 0);
    enable("#redoBtn", redoCount > 0);
    enable("[data-menu=\"undo\"]", undoCount > 0);
    enable("[data-menu=\"redo\"]", redoCount > 0);
    dom.setText("[data-menu=\"undo\"]",
                undoCount > 0 ? "↰ Rückgängig (" + std::to_string(undoCount) + ")" : std::string("↰ Rückgängig"));
}

void Frame::addModal(std::function<bool()> isOpen, std::function<void()> close) {
    modals_.push_back({std::move(isOpen), std::move(close)});
}

bool Frame::modalOpen() const {
    if (confirmOpen()) return true;
    return std::any_of(modals_.begin(), modals_.end(), [](const Modal& m) { return m.isOpen && m.isOpen(); });
}

void Frame::openExternal(const std::string& address) {
    const std::string url = trim(address);
    if (url.empty()) return;
    if (!isOpenableAddress(url)) {
        toast("Diese Adresse kann nicht geöffnet werden");
        return;
    }
    if (!core_.inHost()) {
        core_.ports.opener.openExternal(url);
        return;
    }
    json::object args{{"url", url}};
    core_.ports.host.invoke("open_url", json::serialize(args), [this](bool ok, const std::string&) {
        if (!ok) toast("Link konnte nicht geöffnet werden");
    });
}

void Frame::copyText(const std::string& text) {
    core_.ports.clipboard.copyText(text, [this](bool ok) { toast(ok ? "Kopiert" : "Kopieren nicht möglich"); });
}

void Frame::registerRoutes(Router& r) {
    // Confirmation first: while it is open nothing behind it reacts.
    r.onData("click", "confirm", [this](const Event&, const EventNode& n, EventResult&) {
        confirmAnswer(*n.get("confirm") == "ok");
    });
    r.onData("click", "confirmCard", [](const Event&, const EventNode&, EventResult&) {});
    r.onData("click", "confirmBackdrop", [this](const Event&, const EventNode&, EventResult&) { confirmAnswer(false); });
    // While a dialog is open only its own keys act: Escape closes it, Enter and Space work on
    // its focused button (the browser's default), the runtime keeps Tab inside it. Shortcuts
    // and feature keys behind it never see the key.
    r.onAny("keydown", [this](const Event& e, EventResult& res) {
        if (!modalOpen()) return false;
        if (e.key == "Escape") {
            res.preventDefault = true;
            if (confirmOpen()) confirmAnswer(false);
            else
                for (auto& m : modals_)
                    if (m.isOpen && m.isOpen()) {
                        if (m.close) m.close();
                        break;
                    }
        }
        return true;
    });
    r.onData("click", "burger", [this](const Event&, const EventNode&, EventResult&) {
        if (current_ != "anforderungen") switchTab("anforderungen");
        core_.ports.dom.setClass("body", "sidebar-open", true);
    });
    r.onData("click", "burgerclose", [this](const Event&, const EventNode&, EventResult&) {
        core_.ports.dom.setClass("body", "sidebar-open", false);
    });
    r.onData("click", "tab", [this](const Event&, const EventNode& n, EventResult&) { switchTab(*n.get("tab")); });
    r.onData("click", "navback", [this](const Event&, const EventNode&, EventResult&) { navBack(); });
    r.onData("click", "navfwd", [this](const Event&, const EventNode&, EventResult&) { navFwd(); });
    r.onData("click", "kpijump", [this](const Event&, const EventNode& n, EventResult&) { switchTab(*n.get("kpijump")); });
    r.onData("click", "extlink", [this](const Event& e, const EventNode& n, EventResult& res) {
        res.preventDefault = true;
        // A new-window link in the desktop host was handed to the system by the host's own
        // link rule before this event reached the core; opening it here would open it twice.
        if (e.prevented) return;
        openExternal(*n.get("extlink"));
    });
    r.onData("click", "copy", [this](const Event&, const EventNode& n, EventResult&) { copyText(*n.get("copy")); });
    r.onData("click", "menubtn", [this](const Event&, const EventNode&, EventResult&) { toggleMenu(); });
    r.onData("click", "zoom", [this](const Event&, const EventNode& n, EventResult&) {
        setZoom(getZoom() + (*n.get("zoom") == "in" ? 0.1 : -0.1));
    });
    r.onData("click", "menu", [this](const Event&, const EventNode& n, EventResult&) {
        const std::string action = *n.get("menu");
        toggleMenu(false);
        if (action == "undo") core_.undo.undo();
        else if (action == "redo") core_.undo.redo();
        else if (auto it = menuActions_.find(action); it != menuActions_.end()) it->second();
        else switchTab(action);  // the remaining entries open a view
    });
}

}  // namespace meridal
