// The supplier tab's dispatcher and the list view.
#include "suppliers/view.hpp"

#include "registers/view.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"
#include "suppliers/view_parts.hpp"

namespace meridal {

CivilDate SuppliersView::today() const {
    const auto now = core_.ports.clock.nowMs();
    return localDate(now, core_.ports.clock.utcOffsetMinutes(now));
}

void SuppliersView::redraw() { core_.frame.renderView("lieferanten"); }

void SuppliersView::message(const std::string& text) {
    lastMessage = text;
    core_.frame.toast(text);
    core_.ports.dom.setText("#lfMsg", text);
}

std::string SuppliersView::render() {
    auto& s = core_.state;
    std::optional<LfSupplier> sup;
    if (mode != "list") {
        sup = lfByName(s, openKey);
        if (!sup) mode = "list";  // the row was deleted or renamed in R27
    }
    Html h;
    h.open("div", {{"id", "lieferantenWrap"}, {"class", "lf-view"}});
    if (mode == "assess" && sup && draft && draft->key == sup->key) h.rawTrusted(renderAssess(*sup));
    else if (mode != "list" && sup) {
        mode = "detail";
        h.rawTrusted(renderDetail(*sup));
    } else h.rawTrusted(renderList());
    h.close();
    return h.str();
}

void SuppliersView::mounted() {
    if (mode == "list") core_.registers.showRows(LF_REG_NR);
}

void SuppliersView::openDetail(const std::string& key) {
    if (key != openKey) lastMessage.clear();  // a message about another supplier
    mode = "detail";
    openKey = key;
    redraw();
    core_.ports.dom.scrollToTop();
}

void SuppliersView::backToList() {
    mode = "list";
    redraw();
}

void SuppliersView::addSupplierHint() {
    core_.ports.dom.scrollIntoView("#reg-27", ScrollAlign::Start, false);
    core_.ports.dom.setClass("#reg-27 [data-regadd]", "lf-flash", true);
    core_.ports.timers.start("lfFlashAdd", 1600, [this] { core_.ports.dom.setClass("#reg-27 [data-regadd]", "lf-flash", false); });
    core_.frame.toast("Neuen Lieferanten als Zeile im R27-Register oben hinzufügen (Name in Spalte 1).");
}

std::string SuppliersView::renderList() {
    auto& s = core_.state;
    const auto list = lfSuppliers(s);
    Html h;
    h.open("div", {{"class", "lf-head"}})
        .el("h2", "Lieferantenmanagement")
        .el("button", "+ Lieferant", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-lfadd", "1"}})
        .close();
    h.el("p",
         "Selbstbewertung der Informationssicherheit Ihrer Lieferanten und Dienstleister entlang der zehn "
         "Maßnahmenbereiche nach Art. 21 Abs. 2 a–j NIS-2. Den Fragebogen füllen Sie im Programm aus — selbst oder "
         "gemeinsam mit dem Lieferanten an diesem Rechner; daraus entstehen ein gewichteter Score, eine Ampel und ein "
         "Audit-Nachweis als PDF. Alternativ senden Sie dem Lieferanten ein ausfüllbares Fragebogen-PDF und "
         "importieren die ausgefüllte Datei.",
         {{"class", "lf-intro"}});
    h.open("div", {{"class", "lf-import"}})
        .el("button", "Antwort-PDF importieren", {{"type", "button"}, {"class", "btn"}, {"data-lfimport", ""}})
        .el("span",
            "Importiert ein ausgefülltes Fragebogen-PDF und ordnet es automatisch dem passenden Lieferanten zu "
            "(sonst Auswahl).",
            {{"class", "lf-hint"}})
        .close();
    h.el("div", lastMessage, {{"id", "lfMsg"}, {"class", "lf-msg"}, {"role", "status"}});

    int gruen = 0, gelb = 0, rot = 0, ohne = 0;
    for (const auto& e : list) {
        const auto l = lfLatest(e);
        if (!l) ++ohne;
        else if (l->ampel == "gruen") ++gruen;
        else if (l->ampel == "gelb") ++gelb;
        else ++rot;
    }
    h.el("h3", "Bewertungsübersicht");
    h.open("div", {{"class", "lf-kpis"}});
    auto kpi = [&](const std::string& n, const char* label, const char* cls) {
        h.open("div", {{"class", std::string("lf-kpi ") + cls}}).el("b", n).el("span", label).close();
    };
    kpi(std::to_string(list.size()), "Lieferanten gesamt", "");
    kpi(std::to_string(gruen), "Ampel grün (≥85)", "gruen");
    kpi(std::to_string(gelb), "Ampel gelb (60–84)", "gelb");
    kpi(std::to_string(rot), "Ampel rot (<60)", "rot");
    kpi(std::to_string(ohne), "ohne Assessment", "grau");
    h.close();

    if (list.empty()) {
        h.el("p",
             "Noch keine Lieferanten erfasst. Legen Sie unten im R27-Register mit „+ Zeile hinzufügen“ den ersten "
             "Eintrag an (Name in Spalte 1) und starten Sie anschließend hier die NIS-2-Selbstbewertung.",
             {{"class", "lf-empty"}});
    } else {
        h.open("div", {{"class", "lf-filters"}});
        h.open("label").text("Kategorie ").open("select", {{"data-lffilter", "kat"}});
        auto opt = [&](const std::string& v, const std::string& label, const std::string& cur) {
            if (v == cur) h.el("option", label, {{"value", v}, {"selected", "selected"}});
            else h.el("option", label, {{"value", v}});
        };
        opt("alle", "alle", filterKat);
        for (const char* k : LF_KATEGORIEN) opt(k, k, filterKat);
        h.close().close();
        h.open("label").text("Ampel ").open("select", {{"data-lffilter", "ampel"}});
        opt("alle", "alle", filterAmpel);
        opt("gruen", "grün", filterAmpel);
        opt("gelb", "gelb", filterAmpel);
        opt("rot", "rot", filterAmpel);
        opt("offen", "ohne Assessment", filterAmpel);
        h.close().close();
        h.close();

        int shown = 0;
        Html rows;
        for (const auto& e : list) {
            if (filterKat != "alle" && e.kategorie != filterKat) continue;
            const auto l = lfLatest(e);
            if (filterAmpel == "offen" ? l.has_value() : filterAmpel != "alle" && (!l || l->ampel != filterAmpel)) continue;
            ++shown;
            rows.open("tr", {{"class", "lf-row"}, {"data-lfopen", e.key}});
            rows.open("td").el("div", e.name, {{"class", "lf-name"}});
            const std::string ap = e.row ? trim(regCell(*e.row, LfCol::ansprechpartner)) : "";
            if (!ap.empty()) rows.el("div", ap, {{"class", "lf-sub"}});
            rows.el("span", e.kategorie, {{"class", "lf-chip " + lfKategorieClass(e.kategorie)}});
            rows.close();
            const std::string krit = e.row ? trim(regCell(*e.row, LfCol::kritikalitaet)) : "";
            rows.el("td", krit.empty() ? "—" : krit);
            rows.el("td", l ? lfDateDE(l->datum, core_.ports.clock.utcOffsetMinutes(core_.ports.clock.nowMs())) : "—");
            rows.el("td", l ? std::to_string(l->score) : "—");
            rows.open("td");
            lfAmpelDot(rows, l ? l->ampel : "grau", l ? lfAmpelLabel(l->ampel) : "kein Assessment");
            rows.close();
            rows.open("td", {{"class", "lf-actions"}})
                .el("button", "NIS-2-Selbstbewertung", {{"type", "button"}, {"class", "btn btn-small btn-primary"}, {"data-lfstart", e.key}})
                .el("button", "Fragebogen-Versand",
                    {{"type", "button"}, {"class", "btn btn-small"}, {"data-lfmail", e.key},
                     {"title", "Erzeugt das Fragebogen-PDF und öffnet einen E-Mail-Entwurf mit Anhang an den Lieferanten"}});
            if (l) rows.el("button", "Audit-PDF", {{"type", "button"}, {"class", "btn btn-small"}, {"data-lfreport", e.key}});
            rows.close().close();
        }
        if (shown == 0) {
            h.el("p", "Keine Lieferanten passen zum aktuellen Filter.", {{"class", "lf-empty"}});
        } else {
            h.open("table", {{"class", "lf-table"}}).open("thead").open("tr");
            for (const char* c : {"Name / Kategorie", "Kritikalität", "Letztes Assessment", "Score", "Ampel", "Aktionen"}) h.el("th", c);
            h.close().close().open("tbody").rawTrusted(rows.str()).close().close();
            h.el("p",
                 "Ein Klick auf eine Zeile öffnet die Detailansicht. Die Stammdaten der Lieferanten pflegen Sie im "
                 "R27-Register unten.",
                 {{"class", "lf-hint"}});
        }
    }

    h.open("div", {{"class", "lf-r27"}});
    if (const RegisterDef* reg = registerByNr(LF_REG_NR)) {
        h.open("div", {{"class", "lf-r27-head"}})
            .rawTrusted(regZoomHtml(core_.registers.regZoom()))
            .el("span", "Lieferantenstammdaten — dies ist die Datenbasis; neue Lieferanten hier als Zeile anlegen.",
                {{"class", "lf-hint"}})
            .close();
        (void)reg;
        h.rawTrusted(core_.registers.cardsHtml({LF_REG_NR}));
    } else {
        h.el("p", "Register R27 (Lieferanten-/Dienstleisterverzeichnis) nicht gefunden.", {{"class", "lf-empty"}});
    }
    h.close();
    return h.str();
}

}  // namespace meridal
