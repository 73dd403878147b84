// What the user does with documents: adopt, create, delete, the register metadata, the bulk
// action, and the document dialog with its editor, Word export and printing.
#include <random>

#include "documents/stammdaten.hpp"
#include "documents/view.hpp"
#include "registers/view.hpp"
#include "reports/print.hpp"
#include "shell/core.hpp"
#include "shell/dates.hpp"
#include "shell/download.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

constexpr int kJumpDelayMs = 90;
constexpr int kSavedLabelMs = 1500;
constexpr int kStatusFlashMs = 1400;
constexpr const char* kTable =
    "<table class=\"doctbl\"><thead><tr><th>Spalte 1</th><th>Spalte 2</th><th>Spalte 3</th></tr></thead><tbody>"
    "<tr><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr><tr><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>"
    "</tbody></table><p>&nbsp;</p>";

struct ToolButton {
    const char* label;
    const char* cmd;
    const char* tip;
    bool sepAfter;
};
constexpr ToolButton kToolbar[] = {
    {"H2", "h2", "Überschrift 2", false},          {"H3", "h3", "Überschrift 3", false},
    {"¶", "p", "Absatz", true},                    {"F", "bold", "Fett", false},
    {"K", "italic", "Kursiv", false},              {"U", "underline", "Unterstrichen", true},
    {"• Liste", "ul", "Aufzählung", false},        {"1. Liste", "ol", "Nummerierte Liste", true},
    {"🔗 Link", "link", "Link einfügen", false},   {"▦ Tabelle", "table", "Tabelle einfügen", true},
    {"↶", "undo", "Rückgängig", false},            {"↷", "redo", "Wiederherstellen", true},
    {"Speichern", "save", "Arbeitskopie speichern", false},
};

const std::string* keyOf(const Event& e, const char* attr) { return e.data(attr); }

void removeOwnEntry(State& s, const std::string& key) {
    auto& list = s.list("customDocs");
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->is_object() && textOf(findKey(it->get_object(), "key")) == key) {
            list.erase(it);
            return;
        }
}

void removeDoc(State& s, const std::string& key) {
    s.field("docs").erase(key);
    s.field("docMeta").erase(key);
}

}  // namespace

// ---- adopting, own documents, deleting -------------------------------------------------

void DocumentsView::adoptDoc(const std::string& key) {
    const auto e = docByFile(core_.state, key);
    if (!e || e->own || getDocWork(core_.state, key)) return;
    const std::string title = docTitle(*e);
    const bool empty = core_.ports.dialogs.confirm("Dokument „" + title +
                                                   "“ in das System übernehmen.\n\nOK = leere Vorlage als Basis\n"
                                                   "Abbrechen = ausgefülltes Beispiel als Basis");
    std::string content(empty ? e->html_leer : e->html_beispiel);
    if (content.empty()) content = std::string(e->html_leer);
    core_.undo.pushUndo();
    core_.state.field("docs")[key] = json::object{{"html", content}, {"updated", isoTimestamp(core_.ports.clock.nowMs())}};
    core_.audit.audit("Dokumente", "Dokument übernommen", title + (empty ? " (leere Vorlage)" : " (Beispiel)"));
    core_.persist.saveState();
    rerender();
    openDocEditor(key);
    core_.frame.toast("Dokument übernommen – jetzt bearbeitbar");
}

void DocumentsView::addCustomDoc() {
    const auto answer = core_.ports.dialogs.prompt("Titel des neuen Dokuments:", "");
    if (!answer) return;
    const std::string title = trim(*answer);
    if (title.empty()) return;
    core_.undo.pushUndo();
    static std::mt19937_64 rng{std::random_device{}()};
    const auto now = core_.ports.clock.nowMs();
    std::string key = newCustomDocKey(now, rng() + keySeq_++);
    const std::string ts = isoTimestamp(now);
    core_.state.list("customDocs").push_back(json::object{{"key", key}, {"title", *answer}, {"updated", ts}});
    core_.state.field("docs")[key] = json::object{{"html", "<h1>" + esc(*answer) + "</h1><p></p>"}, {"updated", ts}};
    core_.audit.audit("Dokumente", "Dokument angelegt", *answer);
    core_.persist.saveState();
    rerender();
    openDocEditor(key);
    core_.frame.toast("Eigenes Dokument angelegt");
}

void DocumentsView::delCustomDoc(const std::string& key) {
    if (!isOwnDocKey(core_.state, key)) return;
    const std::string title = docMetaTitle(core_.state, key);
    ConfirmOptions o;
    o.title = "Eigenes Dokument löschen?";
    o.message = "Eigenes Dokument „" + title + "“ wirklich löschen? Dies kann nicht rückgängig gemacht werden.";
    o.confirmText = "Ja, löschen";
    o.danger = true;
    core_.frame.uiConfirm(o, [this, key, title] {
        if (editorKey_ == key) closeDocModal();
        core_.undo.pushUndo();
        removeOwnEntry(core_.state, key);
        removeDoc(core_.state, key);
        core_.audit.audit("Dokumente", "Dokument gelöscht", title);
        core_.persist.saveState();
        rerender();
        core_.frame.toast("Eigenes Dokument gelöscht");
    });
}

void DocumentsView::docRegisterDelete(const std::string& key) {
    if (!docIsGefuehrt(core_.state, key)) return;
    const bool own = isOwnDocKey(core_.state, key);
    const std::string title = docMetaTitle(core_.state, key);
    ConfirmOptions o;
    o.title = own ? "Eigenes Dokument löschen?" : "Aus Register entfernen?";
    o.message = own ? "Eigenes Dokument „" + title +
                          "“ aus dem Register entfernen und löschen? Dies kann nicht rückgängig gemacht werden."
                    : "Übernahme von „" + title +
                          "“ aufheben? Die Arbeitskopie und die Register-Metadaten werden gelöscht; die reine Vorlage "
                          "bleibt im Dokumentenkatalog erhalten.";
    o.confirmText = "Ja, entfernen";
    o.danger = true;
    core_.frame.uiConfirm(o, [this, key, title, own] {
        if (editorKey_ == key) closeDocModal();
        core_.undo.pushUndo();
        if (own) removeOwnEntry(core_.state, key);
        removeDoc(core_.state, key);
        core_.audit.audit("Dokumente", own ? "Dokument gelöscht" : "Übernahme aufgehoben", title);
        core_.persist.saveState();
        rerender();
        core_.frame.renderView("fristen");
        core_.frame.toast(own ? "Eigenes Dokument gelöscht" : "Übernahme aufgehoben — Vorlage bleibt erhalten");
    });
}

// ---- register metadata -------------------------------------------------------------------

void DocumentsView::docMetaSet(const std::string& key, const std::string& field, const std::string& value) {
    if (!docIsGefuehrt(core_.state, key)) return;
    auto& m = ensureDocMeta(core_.state, key, core_.localTime());
    const std::string v = field == "status" ? normDocStatus(value) : value;
    m[field] = v;
    core_.audit.audit("Dokumente", "Register-Metadaten geändert", docMetaTitle(core_.state, key) + " · " + field + ": " + v);
    core_.persist.saveState();
    if (field == "naechstePruefung" || field == "letztePruefung") core_.frame.renderView("fristen");
}

void DocumentsView::onMetaInput(const std::string& key, const std::string& field, const std::string& value) {
    if (!docIsGefuehrt(core_.state, key) || field == "status") return;
    // Every keystroke is kept; the change log and the row's markup follow when the field is left.
    ensureDocMeta(core_.state, key, core_.localTime())[field] = value;
    core_.persist.debounceSave();
}

void DocumentsView::onMetaBlur(const std::string& key, const std::string& field, const std::string& value) {
    if (!metaVisit_ || metaVisit_->key != key || metaVisit_->field != field) return;
    const std::string before = metaVisit_->before;
    metaVisit_.reset();
    if (value == before || !docIsGefuehrt(core_.state, key)) return;
    docMetaSet(key, field, value);
    if (auto i = regIndex(key)) core_.ports.dom.setRow("docregrows", *i, regRowHtml(key));
}

// ---- bulk adoption -----------------------------------------------------------------------

void DocumentsView::docsAdoptAllFillConfirm() {
    const auto& k = ensureKunde(core_.state);
    if (trim(textOf(findKey(k, "organisation"))).empty() && trim(textOf(findKey(k, "ansprechpartner"))).empty() &&
        trim(textOf(findKey(k, "isb"))).empty())
        core_.frame.toast("Hinweis: Keine Stammdaten hinterlegt — Vorlagen werden trotzdem übernommen, Platzhalter bleiben offen");
    const std::string n = std::to_string(DATA_DOCS().size());
    ConfirmOptions o;
    o.title = "Alle Dokumente übernehmen & mit Stammdaten füllen?";
    o.message = "Diese Aktion übernimmt ALLE ~" + n +
                " Vorlagen als Arbeitskopien und überschreibt deren Platzhalter (z. B. [Unternehmen], [Ansprechpartner], "
                "[Datum]) mit den Stammdaten. Bestehende Arbeitskopien bleiben erhalten und werden ergänzt. Die "
                "eingesetzten Werte sollten anschließend geprüft werden.";
    o.confirmText = "Ja, alle übernehmen & füllen";
    core_.frame.uiConfirm(o, [this] { docsAdoptAllFill(); });
}

void DocumentsView::docsAdoptAllFill() {
    // The open editor's typing belongs to its working copy before the filler reads it.
    if (editorKey_) saveDocEditor(true);
    core_.undo.pushUndo();
    const BulkAdoption r = docsAdoptAll(core_.state, core_.localTime());
    const std::string n = std::to_string(DATA_DOCS().size());
    core_.audit.audit("Dokumente", "Alle Vorlagen übernommen",
                      "Alle " + n + " Vorlagen als Arbeitskopien übernommen · " + std::to_string(r.replaced) +
                          " Platzhalter aus Stammdaten eingesetzt");
    core_.persist.saveState();
    rerender();
    core_.frame.renderView("fristen");
    if (editorKey_) core_.ports.dom.setHtml("docEditArea", core_.ports.richText.sanitize(docCurrentHTML(core_.state, *editorKey_)));
    core_.frame.toast(r.newlyAdopted > 0 ? std::to_string(r.newlyAdopted) + " Vorlage(n) neu übernommen und mit Stammdaten befüllt"
                                         : std::string("Alle Vorlagen aktualisiert (mit Stammdaten befüllt)"));
}

// ---- filling one document ----------------------------------------------------------------

void DocumentsView::docFillFromStammdaten(const std::string& key, bool fromView) {
    auto& s = core_.state;
    const auto e = docByFile(s, key);
    if (!e) return;
    const bool existed = getDocWork(s, key) != nullptr;
    const auto now = core_.ports.clock.nowMs();
    docEnsureWork(s, key, now);
    if (editorKey_ == key)
        if (auto area = core_.ports.richText.html("#docEditArea")) (*getDocWork(s, key))["html"] = *area;
    const auto filled = docFillPlaceholders(textOf(findKey(*getDocWork(s, key), "html")), ensureKunde(s), docToday(core_.localTime()));
    if (filled.count == 0) {
        if (!existed) {
            // The copy made for the fill stays, and is saved like any new copy.
            core_.persist.saveState();
            rerender();
        }
        core_.frame.toast("Keine passenden Platzhalter gefunden oder keine Stammdaten gesetzt");
        return;
    }
    core_.undo.pushUndo();
    (*getDocWork(s, key))["html"] = filled.html;
    docTouch(s, key, now);
    core_.audit.audit("Dokumente", "Mit Stammdaten ausgefüllt",
                      docTitle(*e) + " · " + std::to_string(filled.count) + " Platzhalter ersetzt");
    core_.persist.saveState();
    if (editorKey_ == key) {
        core_.ports.dom.setHtml("docEditArea", core_.ports.richText.sanitize(filled.html));
        core_.ports.dom.setText("#docStatus", "Mit Stammdaten ausgefüllt (" + std::to_string(filled.count) +
                                                  "). Letzte Speicherung: " + fmtDateTimeShort(localCivil(now, core_.ports.clock.utcOffsetMinutes(now))));
    }
    rerender();
    core_.frame.toast(std::to_string(filled.count) + " Platzhalter aus Stammdaten eingesetzt — bitte prüfen");
    if (fromView) openDocEditor(key);
}

// ---- the dialog --------------------------------------------------------------------------

std::string DocumentsView::statusLine(const std::string& key) {
    const auto* w = getDocWork(core_.state, key);
    const auto ms = w ? parseIsoTimestamp(textOf(findKey(*w, "updated"))) : std::nullopt;
    return "Automatisch gespeichert. Letzte Speicherung: " +
           (ms ? fmtDateTimeShort(localCivil(*ms, core_.ports.clock.utcOffsetMinutes(*ms))) : std::string("–"));
}

std::string DocumentsView::modalShell(const DocEntry& e, const std::string& sub, const std::string& buttons, bool editor) {
    Html h;
    h.open("div", {{"class", "doc-modal-backdrop"}, {"data-docbackdrop", "1"}});
    h.open("div", {{"class", editor ? "doc-dialog editing" : "doc-dialog"}, {"data-docdialog", "1"}, {"role", "dialog"},
                   {"aria-modal", "true"}, {"aria-label", docTitle(e)}});
    h.open("div", {{"class", "doc-dialog-head"}});
    h.open("div", {{"class", "doc-dialog-title"}}).text(docTitle(e)).el("span", " · " + sub, {{"class", "doc-dialog-sub"}}).close();
    h.open("div", {{"class", "doc-dialog-btns"}}).rawTrusted(buttons).close();
    h.close();
    if (editor) {
        h.open("div", {{"class", "doc-toolbar"}, {"role", "toolbar"}, {"aria-label", "Formatierung"}});
        for (const auto& t : kToolbar) {
            std::string cls = "doc-tool";
            if (std::string_view(t.cmd) == "bold") cls += " b";
            if (std::string_view(t.cmd) == "italic") cls += " i";
            if (std::string_view(t.cmd) == "underline") cls += " u";
            if (std::string_view(t.cmd) == "save") cls += " save";
            h.el("button", t.label, {{"type", "button"}, {"class", cls}, {"data-doccmd", t.cmd}, {"data-keepfocus", "1"}, {"title", t.tip}});
            if (t.sepAfter) h.el("span", "", {{"class", "doc-tool-sep"}, {"aria-hidden", "true"}});
        }
        h.close();
        h.el("div", "", {{"id", "docAiHost"}, {"class", "doc-ai-host"}});
        h.el("div", "", {{"id", "docEditArea"}, {"class", "doc-body doc-edit"}, {"contenteditable", "true"}, {"data-docedit", "1"},
                         {"spellcheck", "true"}, {"aria-label", "Dokumentinhalt"}});
        h.el("div", statusLine(e.file), {{"id", "docStatus"}, {"class", "doc-status"}});
    } else {
        h.el("div", "", {{"id", "docViewBody"}, {"class", "doc-body"}});
    }
    h.close().close();
    return h.str();
}

void DocumentsView::showModal(const std::string& shell, const std::string& areaId, const std::string& content) {
    auto& dom = core_.ports.dom;
    core_.ports.timers.cancel("docSave");
    dom.setHtml("docModal", shell);
    // Document markup reaches the page only through the sanitiser.
    dom.setHtml(areaId, core_.ports.richText.sanitize(content));
    dom.removeAttr("#docModal", "hidden");
    modalOpen_ = true;
}

void DocumentsView::openDocView(const std::string& key, const std::string& mode) {
    const auto e = docByFile(core_.state, key);
    if (!e) return;
    if (editorKey_) saveDocEditor(true);
    editorKey_.reset();
    const bool example = mode == "beispiel";
    const bool work = getDocWork(core_.state, key) != nullptr;
    Html b;
    auto btn = [&](const std::string& label, const char* act, const char* cls, const char* tip = nullptr) {
        Html::Attrs a = {{"type", "button"}, {"class", cls}, {"data-docmodal", act}, {"data-dockey", key}, {"data-docmode", example ? "beispiel" : "leer"}};
        if (tip) a.emplace_back("title", tip);
        b.el("button", label, a);
    };
    if (work) btn("Im System bearbeiten", "edit", "btn btn-small btn-primary");
    else if (!e->own) btn("In System übernehmen", "adopt", "btn btn-small btn-primary");
    if (work)
        btn("📝 Mit Stammdaten ausfüllen", "fillview", "btn btn-small",
            "Bekannte Platzhalter wie [Unternehmen], [Ansprechpartner], [Datum] aus den Stammdaten einsetzen");
    btn("PDF / Drucken", "printview", "btn btn-small");
    btn("×", "close", "doc-close");
    showModal(modalShell(*e, example ? "Ausgefülltes Beispiel" : "Leere Vorlage", b.str(), false), "docViewBody",
              std::string(example ? e->html_beispiel : e->html_leer));
    core_.ports.dom.focus("#docModal .doc-close");
}

void DocumentsView::openDocEditor(const std::string& key) {
    const auto e = docByFile(core_.state, key);
    if (!e) return;
    if (editorKey_ && *editorKey_ != key) saveDocEditor(true);
    auto& w = docEnsureWork(core_.state, key, core_.ports.clock.nowMs());
    editorKey_ = key;
    Html b;
    auto btn = [&](const std::string& label, const char* act, const char* cls) {
        b.el("button", label, {{"type", "button"}, {"class", cls}, {"data-docmodal", act}, {"data-dockey", key}});
    };
    btn("📝 Mit Stammdaten ausfüllen", "filledit", "btn btn-small");
    // The assistant's button comes and goes with the model server (kiRefreshAffordances).
    b.el("span", "", {{"id", "docAiBtn"}, {"class", "doc-ai-btn"}});
    btn("Word (.doc)", "word", "btn btn-small");
    btn("PDF", "pdf", "btn btn-small");
    btn("×", "close", "doc-close");
    showModal(modalShell(*e, "Bearbeiten", b.str(), true), "docEditArea", textOf(findKey(w, "html")));
    core_.kiInline.refreshEditorButton();
    core_.ports.dom.focus("#docEditArea");
}

void DocumentsView::closeDocModal() {
    if (!modalOpen_) return;
    if (editorKey_) saveDocEditor(true);
    editorKey_.reset();
    modalOpen_ = false;
    core_.ports.timers.cancel("docSave");
    core_.ports.dom.setAttr("#docModal", "hidden", "");
    core_.ports.dom.setHtml("docModal", "");
}

void DocumentsView::execDocCmd(const std::string& cmd) {
    if (!editorKey_) return;
    if (cmd == "save") {
        saveDocEditor(false);
        return;
    }
    auto& rt = core_.ports.richText;
    core_.ports.dom.focus("#docEditArea");
    if (cmd == "h2" || cmd == "h3" || cmd == "p") rt.exec("formatBlock", cmd);
    else if (cmd == "bold" || cmd == "italic" || cmd == "underline" || cmd == "undo" || cmd == "redo") rt.exec(cmd, "");
    else if (cmd == "ul") rt.exec("insertUnorderedList", "");
    else if (cmd == "ol") rt.exec("insertOrderedList", "");
    else if (cmd == "table") rt.exec("insertHTML", kTable);
    else if (cmd == "link") {
        const auto url = core_.ports.dialogs.prompt("Link-Adresse (URL):", "https://");
        if (!url || trim(*url).empty()) return;
        core_.ports.dom.focus("#docEditArea");
        rt.exec("createLink", trim(*url));
    } else {
        return;
    }
    scheduleDocSave();
}

void DocumentsView::scheduleDocSave() {
    core_.ports.timers.start("docSave", DOC_SAVE_MS, [this] { saveDocEditor(false); });
}

void DocumentsView::saveDocEditor(bool silent) {
    if (!editorKey_) return;
    const std::string key = *editorKey_;
    auto area = core_.ports.richText.html("#docEditArea");
    if (!area || !docByFile(core_.state, key)) return;
    core_.ports.timers.cancel("docSave");
    auto& s = core_.state;
    const auto now = core_.ports.clock.nowMs();
    docEnsureWork(s, key, now)["html"] = std::move(*area);
    docTouch(s, key, now);
    core_.audit.auditCoalesced("Dokumente", "Dokument bearbeitet", docMetaTitle(s, key));
    core_.persist.saveState();
    auto& dom = core_.ports.dom;
    dom.setText("#docStatus", statusLine(key));
    if (!silent) {
        core_.frame.toast("Dokument gespeichert");
        dom.setText("[data-doccmd=\"save\"]", "✓ Gespeichert");
        dom.setClass("#docStatus", "flash", true);
        core_.ports.timers.start("docSavedLabel", kSavedLabelMs, [this] { core_.ports.dom.setText("[data-doccmd=\"save\"]", "Speichern"); });
        core_.ports.timers.start("docStatusFlash", kStatusFlashMs, [this] { core_.ports.dom.setClass("#docStatus", "flash", false); });
    }
    refreshCardState(key);
}

void DocumentsView::flushEditor() {
    if (!editorKey_) return;
    const std::string key = *editorKey_;
    auto area = core_.ports.richText.html("#docEditArea");
    if (!area || !docByFile(core_.state, key)) return;
    core_.ports.timers.cancel("docSave");
    const auto now = core_.ports.clock.nowMs();
    docEnsureWork(core_.state, key, now)["html"] = std::move(*area);
    docTouch(core_.state, key, now);
    core_.audit.auditCoalesced("Dokumente", "Dokument bearbeitet", docMetaTitle(core_.state, key));
}

// ---- export and printing -----------------------------------------------------------------

void DocumentsView::exportDocWord(const std::string& key) {
    const auto e = docByFile(core_.state, key);
    if (!e) return;
    if (editorKey_ == key) saveDocEditor(true);
    const std::string body = core_.ports.richText.sanitize(docCurrentHTML(core_.state, key));
    downloadFile(core_, docExportFileName(*e, ".doc"), docWordFile(docTitle(*e), body), "application/msword;charset=utf-8");
    core_.frame.toast("Word-Datei exportiert");
}

void DocumentsView::exportDocPDF(const std::string& key) {
    const auto e = docByFile(core_.state, key);
    if (!e) return;
    if (editorKey_ == key) saveDocEditor(true);
    printDocHTML(docCurrentHTML(core_.state, key), docTitle(*e));
}

void DocumentsView::printDocView(const std::string& key, const std::string& mode) {
    const auto e = docByFile(core_.state, key);
    if (!e) return;
    printDocHTML(std::string(mode == "beispiel" ? e->html_beispiel : e->html_leer), docTitle(*e));
}

void DocumentsView::printDocHTML(const std::string& fragment, const std::string& title) {
    const std::string org = trim(textOf(findKey(ensureKunde(core_.state), "organisation")));
    Html h;
    h.open("div", {{"class", "doc-print"}});
    h.open("div", {{"class", "rep-head"}});
    h.open("div", {{"class", "rep-logo"}}).rawTrusted(KORVANT_LOGO_SVG).close();
    h.open("div", {{"class", "rep-cust"}});
    if (!org.empty()) h.el("strong", org, {{"class", "rep-org"}});
    h.close().close();
    // The document itself reaches the print root only through the sanitiser.
    h.open("div", {{"class", "doc-print-body"}}).rawTrusted(core_.ports.richText.sanitize(fragment)).close();
    h.close();
    printReport(core_, docPrintTitle(title), h.str());
}

// ---- jump from other tabs ----------------------------------------------------------------

void DocumentsView::jumpTo(std::string_view file) {
    const std::string key(file);
    if (!docByFile(core_.state, key)) return;
    core_.frame.switchTab("dokumente");
    core_.ports.timers.start("docJump", kJumpDelayMs, [this, key] {
        const std::string card = docKeySelector("doccard", key);
        const auto e = docByFile(core_.state, key);
        if (e && !e->own) {
            const std::string cat = docKategorie(*e);
            openGroups_.insert(cat);
            core_.ports.dom.setClass(docKeySelector("docgroup", cat), "open", true);
        }
        core_.ports.dom.scrollIntoView(card, ScrollAlign::Center, true);
        if (getDocWork(core_.state, key)) openDocEditor(key);
        else openDocView(key, "leer");
    });
}

void DocumentsView::revealCard(std::string_view file) {
    std::string key(file);
    if (!docByFile(core_.state, key)) key += ".md";
    if (!docByFile(core_.state, key)) return core_.frame.switchTab("dokumente");
    core_.frame.switchTab("dokumente");
    core_.ports.timers.start("docJump", kJumpDelayMs, [this, key] {
        const auto e = docByFile(core_.state, key);
        if (e && !e->own) {
            const std::string cat = docKategorie(*e);
            openGroups_.insert(cat);
            core_.ports.dom.setClass(docKeySelector("docgroup", cat), "open", true);
        }
        core_.ports.dom.scrollIntoView(docKeySelector("doccard", key), ScrollAlign::Center, true);
    });
}

// ---- routes ------------------------------------------------------------------------------

void DocumentsView::registerRoutes(Router& r) {
    // The dialog first: its backdrop closes it, clicks on the card itself do not.
    r.onData("click", "docmodal", [this](const Event&, const EventNode& n, EventResult&) {
        const std::string act = *n.get("docmodal");
        const std::string key = n.get("dockey") ? *n.get("dockey") : std::string();
        const std::string mode = n.get("docmode") ? *n.get("docmode") : std::string("leer");
        if (act == "close") closeDocModal();
        else if (act == "edit") openDocEditor(key);
        else if (act == "adopt") adoptDoc(key);
        else if (act == "fillview") docFillFromStammdaten(key, true);
        else if (act == "filledit") docFillFromStammdaten(key, false);
        else if (act == "printview") printDocView(key, mode);
        else if (act == "word") exportDocWord(key);
        else if (act == "pdf") exportDocPDF(key);
    });
    r.onData("click", "doccmd", [this](const Event&, const EventNode& n, EventResult&) { execDocCmd(*n.get("doccmd")); });
    r.onData("input", "docedit", [this](const Event&, const EventNode&, EventResult&) { scheduleDocSave(); });
    r.onData("click", "docdialog", [](const Event&, const EventNode&, EventResult&) {});
    r.onData("click", "docbackdrop", [this](const Event&, const EventNode&, EventResult&) { closeDocModal(); });

    // Document chips of other views (the requirement detail): viewer, or the tab.
    r.onData("click", "docopen", [this](const Event&, const EventNode& n, EventResult&) {
        if (const std::string* key = n.get("dockey")) openDocView(*key, *n.get("docopen"));
    });
    r.onData("click", "docstab", [this](const Event&, const EventNode&, EventResult&) { core_.frame.switchTab("dokumente"); });
    r.onData("click", "docact", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string* key = keyOf(e, "doccard");
        if (!key) return;
        const std::string act = *n.get("docact");
        if (act == "leer" || act == "beispiel") openDocView(*key, act);
        else if (act == "adopt") adoptDoc(*key);
        else if (act == "edit") openDocEditor(*key);
        else if (act == "word") exportDocWord(*key);
        else if (act == "pdf") exportDocPDF(*key);
        else if (act == "delete") delCustomDoc(*key);
    });
    r.onData("click", "docgrp", [this](const Event&, const EventNode& n, EventResult&) {
        const std::string cat = *n.get("docgrp");
        const bool open = !openGroups_.count(cat);
        if (open) openGroups_.insert(cat);
        else openGroups_.erase(cat);
        core_.ports.dom.setClass("[data-docgroup=\"" + cat + "\"]", "open", open);
        core_.ports.dom.setAttr("[data-docgrp=\"" + cat + "\"]", "aria-expanded", open ? "true" : "false");
    });
    r.onData("click", "docaddown", [this](const Event&, const EventNode&, EventResult&) { addCustomDoc(); });
    r.onData("click", "docbulk", [this](const Event&, const EventNode&, EventResult&) { docsAdoptAllFillConfirm(); });
    r.onData("input", "docsearch", [this](const Event& e, const EventNode&, EventResult&) { applyDocSearch(e.value.value_or("")); });
    r.onData("click", "docsearchreset", [this](const Event&, const EventNode&, EventResult&) { resetDocSearch(); });

    // Register rows.
    r.onData("click", "docregopen", [this](const Event& e, const EventNode&, EventResult&) {
        const std::string* key = keyOf(e, "docrow");
        if (!key) return;
        if (getDocWork(core_.state, *key)) openDocEditor(*key);
        else openDocView(*key, "leer");
    });
    r.onData("click", "docregdel", [this](const Event& e, const EventNode&, EventResult&) {
        if (const std::string* key = keyOf(e, "docrow")) docRegisterDelete(*key);
    });
    r.onData("focusin", "docmeta", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string* key = keyOf(e, "docrow");
        if (!key || *n.get("docmeta") == "status") return;
        metaVisit_ = MetaVisit{*key, *n.get("docmeta"), docMetaField(ensureDocMeta(core_.state, *key, core_.localTime()), *n.get("docmeta"))};
    });
    r.onData("input", "docmeta", [this](const Event& e, const EventNode& n, EventResult&) {
        if (const std::string* key = keyOf(e, "docrow")) onMetaInput(*key, *n.get("docmeta"), e.value.value_or(""));
    });
    r.onData("blur", "docmeta", [this](const Event& e, const EventNode& n, EventResult&) {
        if (const std::string* key = keyOf(e, "docrow")) onMetaBlur(*key, *n.get("docmeta"), e.value.value_or(""));
    });
    r.onData("change", "docmeta", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string* key = keyOf(e, "docrow");
        if (!key || *n.get("docmeta") != "status") return;
        docMetaSet(*key, "status", e.value.value_or(""));
        if (auto i = regIndex(*key)) core_.ports.dom.setRow("docregrows", *i, regRowHtml(*key));
    });

    // Column widths of the register: the grip at a heading's edge.
    r.onData("ptrstart", "docgrip", [this](const Event& e, const EventNode& n, EventResult& res) {
        const std::size_t col = std::size_t(std::atoi(n.get("docgrip")->c_str()));
        if (col >= 7) return;
        const double w = colWidth(col);
        widthDrag_ = WidthDrag{col, e.x, w, w};
        core_.ports.dom.setClass("body", "col-resizing", true);
        res.preventDefault = true;
    });
    r.onData("ptrmove", "docgrip", [this](const Event& e, const EventNode&, EventResult&) {
        if (!widthDrag_) return;
        widthDrag_->width = std::clamp(widthDrag_->startW + (e.x - widthDrag_->startX), double(REGCOL_MIN_W), double(REGCOL_MAX_W));
        std::string t;
        for (std::size_t c = 0; c < 7; ++c)
            t += std::to_string(c == widthDrag_->col ? int(widthDrag_->width + 0.5) : colWidth(c)) + "px ";
        core_.ports.dom.setStyle("#docRegGrid", "--docreg-cols", t + std::to_string(DOCREG_DELETE_W) + "px");
    });
    r.onData("ptrend", "docgrip", [this](const Event&, const EventNode&, EventResult&) {
        core_.ports.dom.setClass("body", "col-resizing", false);
        if (!widthDrag_) return;
        const auto d = *widthDrag_;
        widthDrag_.reset();
        if (d.width == d.startW) return;
        setColWidth(core_.state, DOCREG_KEY, d.col, d.width);
        core_.persist.saveState();
    });
    r.onData("click", "docgrip", [](const Event&, const EventNode&, EventResult& res) { res.preventDefault = true; });
}

}  // namespace meridal
