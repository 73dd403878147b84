// The documents tab: catalogue groups, own documents, the dynamic register and the search.
#include "documents/view.hpp"

#include <algorithm>
#include <map>

#include "registers/view.hpp"
#include "shell/core.hpp"
#include "shell/dates.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

constexpr const char* kOwnGroup = "Eigene Dokumente";
constexpr const char* kColNames[] = {"Dokument", "Kategorie", "Version", "Status", "Letzte Prüfung", "Nächste Prüfung",
                                     "Verantwortlich"};
constexpr const char* kMetaFields[] = {"", "", "version", "status", "letztePruefung", "naechstePruefung", "verantwortlich"};

std::string stampOf(const Core& core, std::string_view iso) {
    const auto ms = parseIsoTimestamp(iso);
    if (!ms) return {};
    return fmtDateTimeShort(localCivil(*ms, core.ports.clock.utcOffsetMinutes(*ms)));
}

}  // namespace

int DocumentsView::colWidth(std::size_t col) const {
    return getColWidth(core_.state, DOCREG_KEY, col).value_or(DOCREG_DEFAULT_W[col]);
}

std::string DocumentsView::colTemplate() const {
    std::string t = "--docreg-cols:";
    for (std::size_t c = 0; c < 7; ++c) t += std::to_string(colWidth(c)) + "px ";
    return t + std::to_string(DOCREG_DELETE_W) + "px";
}

std::string DocumentsView::cardStateText(const std::string& key, bool own) {
    const auto* w = getDocWork(core_.state, key);
    if (own) {
        std::string ts = w ? textOf(findKey(*w, "updated")) : std::string();
        if (ts.empty())
            for (const auto& el : core_.state.list("customDocs"))
                if (el.is_object() && textOf(findKey(el.get_object(), "key")) == key) ts = textOf(findKey(el.get_object(), "updated"));
        const std::string stamp = stampOf(core_, ts);
        return stamp.empty() ? "neu angelegt" : "zuletzt geändert: " + stamp;
    }
    if (!w) return "nicht erstellt";
    const std::string stamp = stampOf(core_, textOf(findKey(*w, "updated")));
    return "erstellt · " + (stamp.empty() ? std::string("in Bearbeitung") : stamp);
}

std::string DocumentsView::cardHtml(const DocEntry& e, bool own) {
    const bool adopted = getDocWork(core_.state, e.file) != nullptr;
    Html h;
    h.open("div", {{"class", own || adopted ? "doc-card-item adopted" : "doc-card-item"}, {"data-doccard", e.file}});
    h.el("span", "📄", {{"class", "doc-icon"}, {"aria-hidden", "true"}});
    h.open("div", {{"class", "doc-card-main"}});
    h.el("div", docTitle(e), {{"class", "doc-card-title"}});
    h.el("div", own ? std::string("Eigenes Dokument") : std::string(e.normbezug), {{"class", "doc-card-norm"}});
    h.el("div", cardStateText(e.file, own), {{"class", "doc-card-state"}, {"data-docstate", e.file}});
    h.close();
    h.open("div", {{"class", "doc-card-actions"}});
    auto btn = [&](const char* label, const char* act, const char* cls = "btn btn-small") {
        h.el("button", label, {{"type", "button"}, {"class", cls}, {"data-docact", act}});
    };
    if (own) {
        btn("Bearbeiten", "edit");
        btn("Word", "word");
        btn("PDF", "pdf");
        btn("Löschen", "delete", "btn btn-small danger");
    } else {
        btn("Vorlage", "leer");
        btn("Beispiel", "beispiel");
        if (adopted) {
            btn("Bearbeiten", "edit");
            btn("Word", "word");
            btn("PDF", "pdf");
        } else {
            btn("In System übernehmen", "adopt", "btn btn-small btn-primary");
        }
    }
    h.close();
    h.close();
    return h.str();
}

std::string DocumentsView::regRowHtml(const std::string& key) {
    if (auto e = docByFile(core_.state, key)) return regRowHtml(*e);
    return {};
}

std::string DocumentsView::regRowHtml(const DocEntry& e) {
    auto& s = core_.state;
    const std::string& key = e.file;
    auto& meta = ensureDocMeta(s, key, core_.localTime());
    Html h;
    h.open("div", {{"class", "docreg-row docreg-gridrow"}, {"role", "row"}, {"data-docrow", key}});
    h.open("div", {{"class", "docreg-td"}})
        .el("button", docTitle(e), {{"type", "button"}, {"class", "linklike docreg-title"}, {"data-docregopen", "1"}})
        .close();
    h.el("div", docKategorie(e), {{"class", "docreg-td docreg-kat"}});
    for (std::size_t c = 2; c < 7; ++c) {
        const std::string f = kMetaFields[c];
        h.open("div", {{"class", "docreg-td"}});
        if (f == "status") {
            h.open("select", {{"class", "docreg-input"}, {"data-docmeta", f}, {"aria-label", kColNames[c]}});
            const std::string cur = docMetaField(meta, f);
            for (auto st : DOC_META_STATUS) {
                Html::Attrs a = {{"value", st}};
                if (st == cur) a.emplace_back("selected", "");
                h.el("option", st, a);
            }
            h.close();
        } else {
            // The attribute list holds views: the value must outlive it.
            const std::string value = docMetaField(meta, f);
            Html::Attrs a = {{"class", "docreg-input"}, {"type", "text"}, {"value", value},
                             {"data-docmeta", f}, {"aria-label", kColNames[c]}, {"autocomplete", "off"}};
            if (c == 4 || c == 5) a.emplace_back("placeholder", "TT.MM.JJJJ");
            h.leaf("input", a);
        }
        h.close();
    }
    h.open("div", {{"class", "docreg-td"}})
        .el("button", "✖", {{"type", "button"}, {"class", "docreg-del"}, {"data-docregdel", "1"}, {"title", "Aus Register entfernen"}})
        .close();
    h.close();
    return h.str();
}

std::string DocumentsView::registerHtml(const std::vector<std::string>& keys) {
    const std::size_t n = DATA_DOCS().size();
    Html h;
    h.open("section", {{"class", "doc-sec docreg"}, {"id", "docRegister"}});
    h.open("div", {{"class", "doc-sec-head"}})
        .el("h3", "Dokumentenregister")
        .el("span", std::to_string(keys.size()), {{"class", "count-badge"}, {"id", "docRegCount"}})
        .close();
    h.el("p",
         "Dynamisch aus allen übernommenen und eigenen Dokumenten. Version, Status, Prüf-Termine und Verantwortliche sind "
         "hier direkt bearbeitbar; „Nächste Prüfung“-Termine erscheinen im Fristenkalender.",
         {{"class", "hint"}});
    h.open("div", {{"class", "docreg-bulk"}})
        .el("button", "⚡ Alle Vorlagen übernehmen & mit Stammdaten füllen", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-docbulk", "1"}})
        .el("span", "⚠ Übernimmt alle ~" + std::to_string(n) +
                        " Vorlagen und überschreibt deren Platzhalter mit den Stammdaten. Bestehende Arbeitskopien bleiben erhalten.",
            {{"class", "hint warn"}})
        .close();
    if (keys.empty()) {
        h.el("p",
             "Noch keine Dokumente übernommen. Übernehmen Sie Vorlagen einzeln über „In System übernehmen“ oder alle auf "
             "einmal über den Button oben.",
             {{"class", "empty-note"}});
    } else {
        h.open("div", {{"class", "docreg-scroll"}});
        h.open("div", {{"class", "docreg-grid"}, {"id", "docRegGrid"}, {"style", colTemplate()}, {"role", "table"}});
        h.open("div", {{"class", "docreg-hrow docreg-gridrow"}, {"role", "row"}});
        for (std::size_t c = 0; c < 7; ++c)
            h.open("div", {{"class", "docreg-th"}, {"role", "columnheader"}})
                .text(kColNames[c])
                .el("span", "", {{"class", "reg-grip"}, {"data-drag", "docgrip"}, {"data-docgrip", std::to_string(c)}})
                .close();
        h.el("div", "Löschen", {{"class", "docreg-th"}, {"role", "columnheader"}});
        h.close();
        h.el("div", "", {{"class", "docreg-tbody"}, {"id", "docregrows"}});
        h.close().close();
    }
    h.close();
    return h.str();
}

std::string DocumentsView::render() {
    auto& s = core_.state;
    const auto& docs = DATA_DOCS();
    Html h;
    h.open("div", {{"class", "docs-view"}});
    h.el("h2", "Dokumente & Vorlagen");
    h.el("p",
         "Vorlagen für die nach VdS 10100 geforderten Leitlinien, Richtlinien, Konzepte, Verfahren und Pläne – "
         "vollständig im System hinterlegt.",
         {{"class", "view-intro"}});
    h.open("div", {{"class", "doc-search"}});
    h.leaf("input", {{"type", "search"}, {"id", "docSearch"}, {"class", "doc-search-input"}, {"value", search_},
                     {"placeholder", "Dokumente und Vorlagen durchsuchen (Titel, Kategorie) …"}, {"data-docsearch", "1"},
                     {"autocomplete", "off"}});
    h.el("span", "", {{"id", "docSearchCount"}, {"class", "doc-search-count"}});
    h.el("button", "Filter zurücksetzen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-docsearchreset", "1"}});
    h.close();
    h.open("div", {{"id", "docSearchEmpty"}, {"class", "empty-note is-hidden"}})
        .text("Keine Dokumente oder Vorlagen passen zu Ihrer Suche. ")
        .el("button", "Filter zurücksetzen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-docsearchreset", "1"}})
        .close();

    h.open("section", {{"class", "doc-sec"}});
    h.open("div", {{"class", "doc-sec-head"}})
        .el("h3", "Dokumentvorlagen")
        .el("span", std::to_string(docs.size()), {{"class", "count-badge"}})
        .close();
    std::map<std::string, std::vector<const LibraryDoc*>> byCat;
    libraryItems_.clear();
    for (const auto& d : docs) {
        const std::string cat = docKategorie(d.title, d.file);
        byCat[cat].push_back(&d);
        libraryItems_.push_back({std::string(d.file), lowerDe(std::string(d.title) + "\n" + std::string(d.normbezug) + "\n" + cat + "\n" + std::string(d.file)), {}, false});
    }
    for (auto cat : DOC_KATEGORIE_ORDER) {
        auto it = byCat.find(std::string(cat));
        if (it == byCat.end()) continue;
        const bool open = openGroups_.count(std::string(cat)) > 0;
        h.open("div", {{"class", open ? "doc-group open" : "doc-group"}, {"data-docgroup", cat}});
        h.open("button", {{"type", "button"}, {"class", "doc-group-head"}, {"data-docgrp", cat}, {"aria-expanded", open ? "true" : "false"}})
            .el("span", "▸", {{"class", "doc-group-caret"}, {"aria-hidden", "true"}})
            .el("span", cat, {{"class", "doc-group-name"}})
            .el("span", std::to_string(it->second.size()), {{"class", "count-badge"}})
            .close();
        h.open("div", {{"class", "doc-group-body"}});
        for (const auto* d : it->second)
            h.rawTrusted(cardHtml({std::string(d->file), std::string(d->title), d->normbezug, d->html_leer, d->html_beispiel, false, d}, false));
        h.close().close();
    }
    h.close();

    // Own documents: every listed key that is not a library entry.
    listed_ = docEntriesGefuehrt(s);
    std::vector<const DocEntry*> own;
    std::vector<std::string> keys;
    listedItems_.clear();
    for (const auto& e : listed_) {
        keys.push_back(e.file);
        if (e.own) own.push_back(&e);
        const std::string kat = docKategorie(e), title = lowerDe(docTitle(e)), key = lowerDe(e.file);
        listedItems_.push_back({e.file, e.own ? title + "\neigenes dokument\n" + lowerDe(kOwnGroup) + "\n" + key : std::string(),
                                title + "\n" + lowerDe(kat) + "\n" + key, e.own});
    }
    h.open("section", {{"class", "doc-sec"}});
    h.open("div", {{"class", "doc-group open doc-group-own"}, {"data-docgroup", kOwnGroup}});
    h.open("div", {{"class", "doc-sec-head"}})
        .el("h3", kOwnGroup)
        .el("span", std::to_string(own.size()), {{"class", "count-badge"}, {"id", "docOwnCount"}})
        .el("button", "+ Eigenes Dokument hinzufügen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-docaddown", "1"}})
        .close();
    h.open("div", {{"class", "doc-group-body"}});
    if (own.empty())
        h.el("p",
             "Noch keine eigenen Dokumente. Legen Sie mit „+ Eigenes Dokument hinzufügen“ eine eigene Vorlage an – sie lässt "
             "sich wie die mitgelieferten Vorlagen bearbeiten und als Word oder PDF exportieren.",
             {{"class", "empty-note"}});
    for (const auto* e : own) h.rawTrusted(cardHtml(*e, true));
    h.close().close().close();

    h.rawTrusted(registerHtml(keys));
    h.close();
    regKeys_ = keys;
    return h.str();
}

void DocumentsView::mounted() {
    std::vector<std::string> rows;
    rows.reserve(regKeys_.size());
    for (const auto& e : listed_) rows.push_back(regRowHtml(e));
    core_.ports.dom.setRows("docregrows", DOCREG_ROW_H, rows);
    if (!trim(search_).empty()) applyDocSearch(search_);
}

void DocumentsView::rerender() { core_.frame.renderView("dokumente"); }

std::optional<std::size_t> DocumentsView::regIndex(const std::string& key) const {
    auto it = std::find(regKeys_.begin(), regKeys_.end(), key);
    if (it == regKeys_.end()) return std::nullopt;
    return std::size_t(it - regKeys_.begin());
}

void DocumentsView::applyDocSearch(const std::string& query) {
    search_ = query;
    auto& dom = core_.ports.dom;
    const std::string q = lowerDe(trim(query));
    std::vector<std::pair<std::string, bool>> cards, groups;
    std::map<std::string, int> groupHits;
    int hits = 0;
    // A field separator never occurs in a query, so no hit spans two texts.
    auto match = [&](const std::string& hay) { return q.empty() || hay.find(q) != std::string::npos; };
    const auto& docs = DATA_DOCS();
    for (std::size_t i = 0; i < libraryItems_.size() && i < docs.size(); ++i) {
        const bool on = match(libraryItems_[i].card);
        cards.emplace_back(libraryItems_[i].key, !on);
        if (on) ++groupHits[docKategorie(docs[i].title, docs[i].file)], ++hits;
    }
    int ownCards = 0;
    std::vector<bool> shown;
    shown.reserve(listedItems_.size());
    for (const auto& it : listedItems_) {
        if (it.own) {
            ++ownCards;
            const bool on = match(it.card);
            cards.emplace_back(it.key, !on);
            if (on) ++groupHits[kOwnGroup], ++hits;
        }
        const bool on = match(it.row);
        shown.push_back(on);
        if (on) ++hits;
    }
    dom.setClassKeyed("#view-dokumente", "doccard", "is-hidden", cards);
    for (auto cat : DOC_KATEGORIE_ORDER) groups.emplace_back(std::string(cat), !q.empty() && groupHits[std::string(cat)] == 0);
    groups.emplace_back(kOwnGroup, !q.empty() && ownCards > 0 && groupHits[kOwnGroup] == 0);
    dom.setClassKeyed("#view-dokumente", "docgroup", "is-hidden", groups);
    if (!q.empty()) {
        std::vector<std::pair<std::string, bool>> open;
        for (auto cat : DOC_KATEGORIE_ORDER)
            if (groupHits[std::string(cat)] > 0) {
                openGroups_.insert(std::string(cat));
                open.emplace_back(std::string(cat), true);
            }
        dom.setClassKeyed("#view-dokumente", "docgroup", "open", open);
    }
    dom.setRowsShown("docregrows", shown);
    dom.setText("#docSearchCount", q.empty() ? std::string() : std::to_string(hits) + " Treffer");
    dom.setClass("#docSearchEmpty", "is-hidden", q.empty() || hits > 0);
}

void DocumentsView::resetDocSearch() {
    core_.ports.dom.setValue("#docSearch", "");
    applyDocSearch("");
}

std::string docKeySelector(std::string_view attr, std::string_view key) {
    std::string sel = "[data-" + std::string(attr) + "=\"";
    for (char ch : key) {
        if (ch == '"' || ch == '\\') sel += '\\';
        sel += ch;
    }
    return sel + "\"]";
}

void DocumentsView::refreshCardState(const std::string& key) {
    core_.ports.dom.setText(docKeySelector("docstate", key), cardStateText(key, isOwnDocKey(core_.state, key)));
}

}  // namespace meridal
