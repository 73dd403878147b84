// The inline suggestion panel: one request, streamed into the panel, edited and taken over.
// Model text reaches the page only through setText, setValue and the escaping HTML builder.
#include "assistant/inline.hpp"

#include "documents/store.hpp"
#include "registers/catalogue.hpp"
#include "registers/rows.hpp"
#include "requirements/assessment.hpp"
#include "requirements/catalogue.hpp"
#include "risk/links.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace {


std::string rtrimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

std::string hostId(int slot) { return "kiInl-" + std::to_string(slot); }

const std::string kEmpty;

}  // namespace

KiInline::KiInline(Core& core) : core_(core), call_(core.ports.httpStream) {}

const std::string& KiInline::panelKind() const { return panel_ ? panel_->kind : kEmpty; }
const std::string& KiInline::panelId() const { return panel_ ? panel_->id : kEmpty; }
const std::string& KiInline::panelText() const { return panel_ ? panel_->text : kEmpty; }

int KiInline::slotOf(const std::string& kind, const std::string& id) {
    const std::string key = kind + "\n" + id;
    auto it = slots_.find(key);
    if (it != slots_.end()) return it->second;
    const int n = int(slots_.size()) + 1;
    slots_.emplace(key, n);
    slotKeys_.emplace(n, std::make_pair(kind, id));
    return n;
}

const std::pair<std::string, std::string>* KiInline::bySlot(const std::string* v) const {
    if (!v || v->empty() || v->size() > 9) return nullptr;
    int n = 0;
    for (char c : *v) {
        if (c < '0' || c > '9') return nullptr;
        n = n * 10 + (c - '0');
    }
    auto it = slotKeys_.find(n);
    return it == slotKeys_.end() ? nullptr : &it->second;
}

std::string KiInline::kiInlineButtonHTML(const std::string& kind, const std::string& id, const std::string& label) {
    if (!core_.ki.kiAvailable()) return {};
    std::string text = label;
    if (text.empty()) text = kind == "dokument" ? "Mit KI vervollständigen"
                             : kind == "lieferant" ? "Rückfragen/Anschreiben vorschlagen"
                                                   : "KI-Vorschlag";
    Html h;
    h.el("button", "✨ " + text,
         {{"type", "button"}, {"class", "btn btn-small ki-inline-btn"}, {"data-kiinl", std::to_string(slotOf(kind, id))},
          {"title", "Kontextbezogenen KI-Entwurf erzeugen (lokal)"}});
    return core_.ki.kiAffordance(h.str());
}

std::string KiInline::kiInlineHostHTML(const std::string& kind, const std::string& id) {
    if (!core_.ki.kiAvailable()) return {};  // comes with its button (kiRefreshAffordances)
    Html h;
    h.el("div", "", {{"id", hostId(slotOf(kind, id))}, {"class", "ki-inline-host"}});
    return h.str();
}

std::string KiInline::panelHtml() const {
    const Panel& p = *panel_;
    const std::string n = std::to_string(p.slot);
    Html h;
    h.open("div", {{"class", p.loading ? "ki-inline loading" : "ki-inline"}, {"role", "group"}, {"aria-label", "KI-Vorschlag"}});
    h.open("div", {{"class", "ki-inline-head"}})
        .el("span", "🤖 KI-Vorschlag", {{"class", "ki-inline-badge"}});
    if (p.kind == "risiko") h.el("span", p.label, {{"class", "ki-inline-label"}});  // not beside its row
    h.el("span", "⚠ KI-Entwurf — prüfen", {{"class", "ki-inline-warn"}}).close();
    if (p.loading) {
        h.open("div", {{"class", "ki-inline-loading"}}).el("span", "", {{"class", "ki-spinner"}, {"aria-hidden", "true"}});
        h.el("div", p.text.empty() ? std::string("Entwurf wird erstellt …") : p.text,
             {{"class", "ki-inline-text"}, {"id", "kiInlText-" + n}, {"aria-live", "polite"}});
        h.close();
        h.open("div", {{"class", "ki-inline-actions"}})
            .el("button", "⛔ Abbrechen", {{"type", "button"}, {"class", "btn btn-small btn-danger"}, {"data-kiinlabort", n}})
            .close();
    } else {
        h.el("textarea", p.text,
             {{"class", "ki-inline-edit"}, {"id", "kiInlEdit-" + n}, {"rows", "8"}, {"data-kiinltext", n},
              {"aria-label", "KI-Entwurf bearbeiten"}});
        h.open("div", {{"class", "ki-inline-actions"}});
        auto btn = [&](const char* label, const char* attr, const char* cls, const char* tip = nullptr) {
            Html::Attrs a{{"type", "button"}, {"class", cls}, {attr, n}};
            if (tip) a.emplace_back("title", tip);
            h.el("button", label, a);
        };
        if (p.kind == "lieferant") {
            btn("📋 Kopieren", "data-kiinlcopy", "btn btn-small");
            btn("✉ als E-Mail öffnen", "data-kiinlmail", "btn btn-small btn-primary",
                "Entwurf als E-Mail-Entwurf im Standard-Mailprogramm öffnen (an die hinterlegte E-Mail-Adresse des Lieferanten)");
            btn("Neu generieren", "data-kiinlregen", "btn btn-small");
            btn("Schließen", "data-kiinlclose", "btn btn-small btn-ghost");
        } else {
            btn("✓ Übernehmen", "data-kiinladopt", "btn btn-small btn-primary");
            btn("Kopieren", "data-kiinlcopy", "btn btn-small");
            btn("Neu generieren", "data-kiinlregen", "btn btn-small");
            btn("Verwerfen", "data-kiinlclose", "btn btn-small btn-ghost");
        }
        h.close();
    }
    h.close();
    return h.str();
}

// The rows of the R9 link table are all of one height: their suggestions share one host above it.
int KiInline::hostSlot(const Panel& p) { return p.kind == "risiko" ? slotOf("risiko", "") : p.slot; }

void KiInline::drawPanel() {
    if (panel_) core_.ports.dom.setHtml(hostId(hostSlot(*panel_)), panelHtml());
}

void KiInline::closePanel() {
    if (panel_) core_.ports.dom.setHtml(hostId(hostSlot(*panel_)), "");
    panel_.reset();
}

void KiInline::kiInlineSuggest(const std::string& kind, const std::string& id) {
    if (busy_) return;  // one suggestion at a time
    const auto prompt = kiInlinePrompt(core_, kind, id);
    if (!prompt) return core_.frame.toast("Kein Datensatz fuer KI-Vorschlag gefunden");
    if (!core_.ports.httpStream.available()) return core_.frame.toast("KI-Vorschlag nur in der laufenden App (lokales Modell) moeglich");
    if (!kiBaseAllowed(kiBaseUrl(core_.state))) return core_.frame.toast(KI_BASE_FOREIGN);
    const int slot = slotOf(kind, id);
    if (panel_ && panel_->slot != slot) closePanel();
    panel_ = Panel{kind, id, slot, true, "", prompt->label};
    busy_ = true;
    drawPanel();
    if (kind == "risiko") core_.ports.dom.scrollIntoView("#" + hostId(hostSlot(*panel_)), ScrollAlign::Nearest, false);

    KiActiveContext active;
    active.label = prompt->label;
    const KiContext ctx = kiBuildContext(core_.state, prompt->prompt, core_.ki.kiStandSummary(), &active);
    std::vector<KiMessage> msgs{{"system", kiSystemPrompt()}};
    for (const auto& m : core_.ki.history())
        if ((m.role == "user" || m.role == "assistant") && !m.streaming && !m.content.empty()) msgs.push_back({m.role, m.content});
    msgs.push_back({"user", "KONTEXT:\n" + ctx.text + "\n\nFRAGE:\n" + prompt->prompt});
    startStream(std::move(msgs));
}

void KiInline::appendText(const std::string& t) {
    if (!panel_ || t.empty()) return;
    panel_->text += t;
    core_.ports.dom.setText("#kiInlText-" + std::to_string(panel_->slot), panel_->text);
}

void KiInline::startStream(std::vector<KiMessage> msgs) {
    const std::string model(ensureKiSettings(core_.state).at("model").get_string());
    call_.start(kiBaseUrl(core_.state) + "/api/chat", model, std::move(msgs),
                {[this](const std::string& t) { appendText(t); }, [this](const std::string& empty) { finish(empty); }});
}

void KiInline::finish(const std::string& emptyText) {
    busy_ = false;
    if (!panel_) return;
    panel_->text = trim(panel_->text);
    if (panel_->text.empty()) panel_->text = emptyText;
    panel_->loading = false;
    drawPanel();
}

void KiInline::kiInlineAbort() {
    if (!busy_) return;
    call_.abort();
    busy_ = false;
    if (!panel_) return;
    panel_->text = panel_->text.empty() ? std::string("Abgebrochen.") : panel_->text + " … (abgebrochen)";
    panel_->loading = false;
    drawPanel();
}

void KiInline::kiInlineClose(const std::string& kind, const std::string& id) {
    if (!panel_ || panel_->kind != kind || panel_->id != id) return;
    if (busy_) kiInlineAbort();
    closePanel();
}

std::string KiInline::kiInlineFieldValue(const std::string& kind, const std::string& id) {
    auto& s = core_.state;
    if (kind == "anforderung") {
        if (!anforderungById(id)) return {};
        const json::value* all = findKey(s.root, "assessments");
        const json::value* v = all && all->is_object() ? findKey(all->get_object(), id) : nullptr;
        return v && v->is_object() ? textOf(findKey(v->get_object(), "kommentar")) : std::string();
    }
    if (kind == "risiko") {
        const RegisterDef* r9 = registerByNr(9);
        if (!r9 || id.rfind("9:", 0) != 0) return {};
        const auto idx = std::size_t(std::atoll(id.c_str() + 2));
        const auto& rows = getRegRows(s, *r9);
        if (idx >= rows.size() || !rows[idx].is_array()) return {};
        return regCell(rows[idx], kiRiskMeasureCol(*r9));
    }
    if (kind == "risikonis2") {
        std::string out;
        for (char l : effRiskNis2(s, id)) out += (out.empty() ? "" : ", ") + std::string(1, l);
        return out;
    }
    if (kind == "dokument") {
        if (core_.documents.editorKey() == id)
            if (auto area = core_.ports.richText.html("#docEditArea")) return *area;
        return docCurrentHTML(s, id);
    }
    return {};
}

std::string KiInline::kiInlineAdopt(const std::string& kind, const std::string& id, const std::string& typed) {
    const std::string text = rtrimmed(typed);
    if (trim(text).empty()) {
        core_.frame.toast("Kein Text zum Uebernehmen");
        return {};
    }
    auto& s = core_.state;
    if (kind == "anforderung") {
        if (!anforderungById(id)) return {};
        core_.undo.pushUndo("assessments", id);
        auto& rec = getAssess(s, id);
        const std::string old = rtrimmed(textOf(findKey(rec, "kommentar")));
        const std::string value = trim(old).empty() ? text : old + "\n\n" + text;
        rec["kommentar"] = value;
        core_.audit.audit("Anforderung " + id, "Kommentar geändert", "KI-Entwurf übernommen");
        core_.persist.saveState();
        core_.ports.dom.setValue("[data-card=\"" + id + "\"] [data-field=\"kommentar\"]", value);
        kiInlineClose(kind, id);
        core_.frame.toast("KI-Entwurf in Kommentar uebernommen — bitte pruefen");
        return value;
    }
    if (kind == "risiko") {
        const RegisterDef* r9 = registerByNr(9);
        if (!r9 || id.rfind("9:", 0) != 0) return {};
        const auto idx = std::size_t(std::atoll(id.c_str() + 2));
        if (idx > 100000) return {};
        const std::size_t col = kiRiskMeasureCol(*r9);
        core_.undo.pushUndo("register", "reg_9");
        auto& rows = getRegRows(s, *r9);
        while (rows.size() <= idx) rows.push_back(json::array(r9->spalten.size(), json::string()));
        if (!rows[idx].is_array()) rows[idx] = json::array(r9->spalten.size(), json::string());
        auto& row = rows[idx].as_array();
        while (row.size() <= col) row.push_back(json::string());
        const std::string old = rtrimmed(regCell(rows[idx], col));
        const std::string value = trim(old).empty() ? text : old + "\n\n" + text;
        row[col] = value;
        core_.audit.audit("Register R9", "Zelle geändert", "Zeile " + std::to_string(idx + 1) + " · KI-Entwurf übernommen");
        core_.persist.saveState();
        kiInlineClose(kind, id);
        core_.frame.renderView("risiko");
        core_.frame.renderView("register");
        core_.frame.toast("KI-Entwurf in Massnahme (R9) uebernommen — bitte pruefen");
        return value;
    }
    if (kind == "risikonis2") {
        const auto letters = kiParseNis2Letters(text);
        if (letters.empty()) {
            core_.frame.toast("Kein gueltiger Art.-21-Buchstabe (a–j) im Vorschlag gefunden");
            return {};
        }
        std::string joined;
        for (char l : letters) joined += (joined.empty() ? "" : ", ") + std::string(1, l);
        core_.risk.addNis2Letters(id, letters);
        kiInlineClose(kind, id);
        core_.frame.toast("KI-Vorschlag übernommen: Art. 21 " + joined + " — bitte prüfen");
        return joined;
    }
    if (kind == "dokument") return adoptDokument(id, text);
    return {};
}

std::string KiInline::adoptDokument(const std::string& id, const std::string& text) {
    auto& s = core_.state;
    if (!docByFile(s, id)) return {};
    // What the officer typed since the last auto-save belongs to the copy before it is judged.
    if (core_.documents.editorKey() == id) core_.documents.saveDocEditor(true);
    const std::string plain = kiDocPlainText(docCurrentHTML(s, id));
    if (utf8Length(plain) <= KI_DOC_EXCERPT) return writeDokument(id, text);
    ConfirmOptions o;
    o.title = "Ganzes Dokument ersetzen?";
    o.message = "Der Entwurf entstand aus den ersten " + std::to_string(KI_DOC_EXCERPT) +
                " Zeichen des Dokuments. Übernehmen ersetzt den gesamten Text der Arbeitskopie (" + std::to_string(utf8Length(plain)) +
                " Zeichen). Mit „Rückgängig“ lässt sich der bisherige Text wiederherstellen.";
    o.confirmText = "Ja, ersetzen";
    o.danger = true;
    core_.frame.uiConfirm(std::move(o), [this, id, text] {
        if (core_.documents.editorKey() == id) core_.documents.saveDocEditor(true);
        writeDokument(id, text);
    });
    return {};
}

std::string KiInline::writeDokument(const std::string& id, const std::string& text) {
    auto& s = core_.state;
    const auto e = docByFile(s, id);
    if (!e) return {};
    const auto now = core_.ports.clock.nowMs();
    const std::string html = kiDraftToHtml(text);
    core_.undo.pushUndo();
    docEnsureWork(s, id, now)["html"] = html;
    docTouch(s, id, now);
    core_.audit.audit("Dokumente", "KI-Entwurf übernommen", docTitle(*e));
    core_.persist.saveState();
    if (core_.documents.editorKey() == id) core_.ports.dom.setHtml("docEditArea", core_.ports.richText.sanitize(html));
    kiInlineClose("dokument", id);
    core_.frame.renderView("dokumente");
    core_.frame.toast("KI-Entwurf ins Dokument übernommen — bitte prüfen");
    return html;
}

void KiInline::refreshEditorButton() {
    const auto& key = core_.documents.editorKey();
    if (!key) return;
    core_.ports.dom.setHtml("docAiBtn", kiInlineButtonHTML("dokument", *key));
    if (!panel_ || panel_->kind != "dokument" || panel_->id != *key)
        core_.ports.dom.setHtml("docAiHost", kiInlineHostHTML("dokument", *key));
}

void KiInline::registerRoutes(Router& r) {
    using E = const Event&;
    using N = const EventNode&;
    using R = EventResult&;
    r.onData("click", "kiinl", [this](E, N n, R) {
        if (const auto* k = bySlot(n.get("kiinl"))) {
            const auto key = *k;
            kiInlineSuggest(key.first, key.second);
        }
    });
    // The panel's buttons act only on the open panel.
    auto open = [this](N n, const char* attr) { return panel_ && bySlot(n.get(attr)) && *n.get(attr) == std::to_string(panel_->slot); };
    r.onData("click", "kiinlabort", [this, open](E, N n, R) {
        if (open(n, "kiinlabort")) kiInlineAbort();
    });
    r.onData("click", "kiinlclose", [this, open](E, N n, R) {
        if (open(n, "kiinlclose")) {
            const Panel p = *panel_;
            kiInlineClose(p.kind, p.id);
        }
    });
    r.onData("click", "kiinlregen", [this, open](E, N n, R) {
        if (!open(n, "kiinlregen") || busy_) return;
        const Panel p = *panel_;
        kiInlineSuggest(p.kind, p.id);
    });
    r.onData("click", "kiinladopt", [this, open](E, N n, R) {
        if (!open(n, "kiinladopt") || busy_) return;
        const Panel p = *panel_;
        kiInlineAdopt(p.kind, p.id, p.text);
    });
    r.onData("click", "kiinlcopy", [this, open](E, N n, R) {
        if (open(n, "kiinlcopy") && !busy_) core_.frame.copyText(panel_->text);
    });
    r.onData("click", "kiinlmail", [this, open](E, N n, R) {
        if (!open(n, "kiinlmail") || busy_ || panel_->kind != "lieferant") return;
        core_.suppliers.lfMailOpenText(panel_->id, panel_->text);
    });
    r.onData("input", "kiinltext", [this, open](E e, N n, R) {
        if (open(n, "kiinltext") && !panel_->loading) panel_->text = e.value.value_or("");
        core_.texts.pure();
    });
}

}  // namespace meridal
