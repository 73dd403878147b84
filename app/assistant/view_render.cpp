// The AI tab's markup and its routes. Model text reaches the page only as escaped text.
#include "assistant/view.hpp"

#include "shell/core.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace {

struct QuickAction {
    const char* label;
    const char* text;
};
struct QuickGroup {
    const char* title;
    std::vector<QuickAction> actions;
};
const std::vector<QuickGroup>& quickGroups() {
    static const std::vector<QuickGroup> g = {
        {"Dokumente & Richtlinien",
         {{"Richtlinie entwerfen",
           "Entwirf eine Richtlinie/Leitlinie zu folgendem Thema (Struktur: Zweck, Geltungsbereich, Verantwortliche, Regelungen, "
           "Überprüfung): "},
          {"Verfahrensanweisung",
           "Erstelle eine Verfahrensanweisung (Zweck, Geltungsbereich, Ablauf in Schritten, Zuständigkeiten, mitgeltende Dokumente, "
           "Nachweis) zu: "},
          {"Maßnahme beschreiben", "Beschreibe eine technische/organisatorische Maßnahme inkl. Ziel, Umsetzung und Nachweis zu: "}}},
        {"Risiko & BIA",
         {{"Risiko beschreiben & bewerten",
           "Formuliere einen Risikoeintrag (Bedrohung, Ursache, Auswirkung, Eintrittswahrscheinlichkeit, Schadenshöhe, Behandlung) "
           "und bewerte ihn zu: "},
          {"Nächste Schritte aus offenen Risiken (R10)",
           "Leite aus den offenen Risiken im Maßnahmenplan (R10) konkrete nächste Schritte ab: priorisiere nach Risikohöhe, benenne je "
           "Maßnahme Verantwortliche und einen realistischen Zeitrahmen."},
          {"BIA-Auswertung kommentieren",
           "Kommentiere die Business-Impact-Analyse (BIA): bewerte die kritischen Prozesse, RTO/RPO-Lücken und leite Empfehlungen zur "
           "Wiederanlaufplanung ab."}}},
        {"Kommunikation & Berichte",
         {{"Lieferanten-Anschreiben", "Entwirf ein sachliches Lieferanten-Anschreiben zur NIS-2-Sicherheitsbewertung für: "},
          {"GF-Report-Text", "Formuliere einen kurzen Management-/GF-Report-Text zum aktuellen Stand des Managementsystems."},
          {"Schulungs-/Awareness-Text", "Schreibe einen verständlichen Awareness-/Schulungstext für Mitarbeitende zum Thema: "},
          {"Notfall-/Incident-Kommunikation",
           "Entwirf eine sachliche interne Notfall-/Incident-Kommunikation (Lage, betroffene Systeme, Sofortmaßnahmen, nächste "
           "Schritte, Ansprechpartner) zu folgendem Vorfall: "}}},
        {"Anforderungen verstehen",
         {{"Anforderung erklären & umsetzen",
           "Erkläre die folgende VdS-10100-/NIS-2-Anforderung in einfachen Worten und beschreibe, wie ein KMU sie praktisch umsetzen "
           "kann: "}}},
    };
    return g;
}

std::optional<std::size_t> indexOf(const std::string* v) {
    if (!v || v->empty() || v->size() > 9) return std::nullopt;
    std::size_t n = 0;
    for (char c : *v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + std::size_t(c - '0');
    }
    return n;
}

void setupSteps(Html& h) {
    h.open("ol", {{"class", "ki-steps"}})
        .el("li", "Das mitgelieferte Modell-Setup ausführen: Es installiert den lokalen Modellserver und das Modell „korvant-nis2“.")
        .el("li", "Den lokalen Modellserver starten.")
        .el("li", "In den Einstellungen Basis-URL und Modell prüfen und „Verbindung testen“ klicken.")
        .close();
}

}  // namespace

std::string KiView::messageHtml(const Message& m, std::size_t index) const {
    const bool user = m.role == "user";
    const std::string uid = std::to_string(m.uid), idx = std::to_string(index);
    Html h;
    h.open("div", {{"class", user ? "ki-msg ki-user" : "ki-msg ki-answer"}, {"id", "kiMsg-" + uid}});
    h.open("div", {{"class", "ki-msg-head"}}).el("span", user ? "Sie" : "KI-Entwurf", {{"class", "ki-role"}});
    if (!m.streaming)
        h.el("button", "×", {{"type", "button"}, {"class", "ki-del"}, {"title", "Nachricht löschen"}, {"data-kidel", idx}});
    h.close();
    h.el("div", m.content, {{"class", m.streaming ? "ki-text ki-streaming" : "ki-text"}, {"id", "kiText-" + uid}});
    if (!user && !m.sources.empty()) {
        h.open("div", {{"class", "ki-sources"}}).el("span", "Quellen", {{"class", "ki-sources-label"}});
        for (std::size_t j = 0; j < m.sources.size(); ++j)
            h.el("button", m.sources[j].label,
                 {{"type", "button"}, {"class", "ki-src"}, {"data-kisrc", idx}, {"data-kisrcidx", std::to_string(j)}});
        h.close();
    }
    if (!user && !m.streaming && !m.content.empty())
        h.open("div", {{"class", "ki-msg-actions"}})
            .el("button", "Kopieren", {{"type", "button"}, {"class", "btn btn-small"}, {"data-kicopy", idx}})
            .el("button", "Als eigenes Dokument speichern", {{"type", "button"}, {"class", "btn btn-small"}, {"data-kisavedoc", idx}})
            .close();
    h.close();
    return h.str();
}

std::string KiView::chatCardHtml() const {
    Html h;
    h.open("div", {{"class", "card ki-chat"}});
    h.open("div", {{"class", "ki-chat-head"}}).el("h3", "Chat");
    if (!history_.empty() && !busy_)
        h.el("button", "🗑 Verlauf leeren", {{"type", "button"}, {"class", "btn btn-small"}, {"data-kiclear", "1"}});
    h.close();
    h.open("div", {{"class", "ki-quick"}});
    const auto& groups = quickGroups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        h.open("div", {{"class", "ki-quick-group"}}).el("div", groups[g].title, {{"class", "ki-quick-title"}});
        for (std::size_t i = 0; i < groups[g].actions.size(); ++i)
            h.el("button", groups[g].actions[i].label,
                 {{"type", "button"}, {"class", "btn btn-small"}, {"data-kiquick", std::to_string(g)}, {"data-kiquickidx", std::to_string(i)}});
        h.close();
    }
    h.close();
    if (active_)
        h.open("div", {{"class", "ki-ctxbar"}})
            .text("Kontext: " + (active_->label.empty() ? std::string("Ausgewählter Datensatz") : active_->label) + " ")
            .el("button", "entfernen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-kictxclear", "1"}})
            .close();
    h.open("div", {{"class", "ki-msgs"}, {"id", "kiMsgs"}});
    if (history_.empty())
        h.el("p",
             "Stellen Sie eine Frage oder nutzen Sie eine Schnellaktion. Die Antwort ist ein Entwurf und muss fachlich geprüft werden.",
             {{"class", "ki-empty"}});
    for (std::size_t i = 0; i < history_.size(); ++i) h.rawTrusted(messageHtml(history_[i], i));
    h.close();
    h.open("div", {{"class", "ki-input-row"}});
    Html::Attrs ta{{"id", "kiInput"}, {"class", "ki-input"}, {"rows", "3"}, {"data-kiinput", "1"},
                   {"placeholder", "Frage oder Auftrag eingeben … (Strg+Enter sendet)"}};
    if (busy_) ta.emplace_back("disabled", "");
    h.el("textarea", draft_, ta);
    if (busy_)
        h.el("button", "⛔ Abbrechen", {{"type", "button"}, {"class", "btn btn-danger"}, {"data-kiabort", "1"}});
    else
        h.el("button", "Senden", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-kisend", "1"}});
    h.close();
    h.close();
    return h.str();
}

std::string KiView::settingsHtml() {
    auto& ki = ensureKiSettings(core_.state);
    const std::string model(ki.at("model").get_string());
    Html h;
    Html::Attrs det{{"class", "card ki-settings"}};
    if (!kiAvailable()) det.emplace_back("open", "");
    h.open("details", det);
    const std::string status = kiAvailable()       ? "Verbunden · " + std::to_string(models_.size()) + " Modell(e)"
                               : conn_ == "off" ? std::string("Nicht verbunden")
                                                : std::string("Status unbekannt");
    h.open("summary")
        .text("⚙ Einstellungen ")
        .el("small", "(lokales Modell)")
        .el("span", status, {{"class", kiAvailable() ? "ki-status ki-ok" : "ki-status"}})
        .close();
    h.open("div", {{"class", "ki-fields"}});
    h.open("label").text("Basis-URL (Ollama)");
    h.leaf("input", {{"type", "text"}, {"value", std::string_view(ki.at("base").get_string())}, {"data-kiset", "base"}, {"spellcheck", "false"}});
    h.close();
    h.open("label").text("Modell").open("select", {{"data-kiset", "model"}});
    std::vector<std::string> list = models_;
    if (std::find(list.begin(), list.end(), model) == list.end()) list.insert(list.begin(), model);
    for (const auto& m : list) {
        Html::Attrs o{{"value", m}};
        if (m == model) o.emplace_back("selected", "");
        h.el("option", m, o);
    }
    h.close().close();
    h.open("label").text("Embedding-Modell");
    h.leaf("input", {{"type", "text"}, {"value", std::string_view(ki.at("embed").get_string())}, {"data-kiset", "embed"}, {"spellcheck", "false"}});
    h.close();
    h.close();
    h.open("div", {{"class", "ki-settings-actions"}})
        .el("button", "Modelle laden", {{"type", "button"}, {"class", "btn"}, {"data-kiload", "1"}})
        .el("button", "Verbindung testen", {{"type", "button"}, {"class", "btn"}, {"data-kitest", "1"}})
        .close();
    h.close();
    return h.str();
}

std::string KiView::render() {
    kiAutoConnect();
    const std::string base = kiBaseUrl(core_.state);
    Html h;
    h.open("div", {{"class", "ki-view"}});
    h.open("h2").text("🤖 KI-Assistent ").el("small", "(lokal, Entwurfshilfe)").close();
    h.el("p",
         "Der Assistent entwirft Texte mit einem lokalen Sprachmodell und nutzt den aktuellen Stand der Anwendung als Kontext. "
         "Die gesamte Verarbeitung findet auf diesem Gerät statt.",
         {{"class", "ki-intro"}});
    h.el("div", std::string("⚠ ") + KI_DISCLAIMER, {{"class", "ki-disclaimer"}});
    if (!kiAvailable() && !connecting()) {
        h.open("div", {{"class", "ki-locked"}}).el("strong", "🔒 KI-Funktionen sind derzeit inaktiv");
        setupSteps(h);
        h.el("p", "Die Verarbeitung erfolgt rein lokal; es werden keine Daten an Dritte übermittelt.").close();
    }
    h.rawTrusted(gapCardHtml());
    h.rawTrusted(settingsHtml());
    if (connecting()) {
        h.el("div", "Verbinde mit lokalem KI-Modell … (" + base + ")", {{"class", "card ki-connecting"}});
    } else if (kiAvailable()) {
        h.rawTrusted(chatCardHtml());
    } else {
        h.open("div", {{"class", "card ki-offline"}}).el("strong", "Lokales KI-Modell nicht gefunden.");
        h.el("p", "Erwartet unter " + base + ".");
        setupSteps(h);
        h.el("p", "Es werden keine Daten an Dritte übermittelt.").close();
    }
    h.close();
    return h.str();
}

void KiView::registerRoutes(Router& r) {
    using E = const Event&;
    using N = const EventNode&;
    using R = EventResult&;
    r.onData("click", "kisend", [this](E, N, R) { kiSend(draft_); });
    r.onData("click", "kiabort", [this](E, N, R) { kiAbort(); });
    r.onData("click", "kigap", [this](E, N, R) { kiRunGap(); });
    r.onData("click", "dashgapki", [this](E, N, R) { dashRunGapKi(); });
    r.onData("input", "kiinput", [this](E e, N, R) {
        draft_ = e.value.value_or("");
        core_.texts.pure();
    });
    r.onData("keydown", "kiinput", [this](E e, N, R res) {
        if (e.key != "Enter" || !(e.ctrl || e.meta)) return;
        res.preventDefault = true;
        if (e.value) draft_ = *e.value;
        kiSend(draft_);
    });
    r.onData("change", "kiset", [this](E e, N n, R) { setSetting(*n.get("kiset"), e.value.value_or("")); });
    r.onData("click", "kiload", [this](E, N, R) { kiLoadModels(); });
    r.onData("click", "kitest", [this](E, N, R) { kiTestConnection(); });
    r.onData("click", "kiclear", [this](E, N, R) { kiHistoryClear(); });
    r.onData("click", "kictxclear", [this](E, N, R) {
        active_.reset();
        redraw();
    });
    r.onData("click", "kidel", [this](E, N n, R) {
        if (auto i = indexOf(n.get("kidel"))) kiDeleteMsg(*i);
    });
    r.onData("click", "kicopy", [this](E, N n, R) {
        if (auto i = indexOf(n.get("kicopy"))) kiCopyAnswer(*i);
    });
    r.onData("click", "kisavedoc", [this](E, N n, R) {
        if (auto i = indexOf(n.get("kisavedoc"))) kiSaveAnswerAsDoc(*i);
    });
    r.onData("click", "kiquick", [this](E, N n, R) {
        const auto g = indexOf(n.get("kiquick")), i = indexOf(n.get("kiquickidx"));
        const auto& groups = quickGroups();
        if (g && i && *g < groups.size() && *i < groups[*g].actions.size()) kiPrefill(groups[*g].actions[*i].text);
    });
    r.onData("click", "kisrc", [this](E, N n, R) {
        const auto m = indexOf(n.get("kisrc")), j = indexOf(n.get("kisrcidx"));
        if (!m || !j || *m >= history_.size() || *j >= history_[*m].sources.size()) return;
        const auto src = history_[*m].sources[*j];
        kiJump(src.jumpKind, src.jumpValue);
    });
}

}  // namespace meridal
