// The management review and the project progress report.
#include <algorithm>

#include "reports/management.hpp"
#include "requirements/assessment.hpp"
#include "reports/norms.hpp"
#include "risk/links.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {

using namespace management_detail;

std::vector<std::string> reviewDecisions(const GfFigures& g, std::size_t r26Rows, std::size_t auditEntries) {
    std::vector<std::string> out;
    const int offen = g.stats.count("Offen");
    if (g.stats.compl_ < 100 && offen > 0)
        out.push_back(n(offen) + " Anforderung(en) offen (" + n(g.stats.compl_) + "% erfüllt) — Bearbeitung priorisieren.");
    if (g.risk.hasReg && g.risk.hoch > 0)
        out.push_back(n(g.risk.hoch) + " Risiko(en) der Stufe „hoch\" — Behandlung bzw. dokumentierte Risikoakzeptanz durch die Leitung.");
    if (g.overdue > 0) out.push_back(n(g.overdue) + " Frist(en) überfällig — Prüf-/Review-Termine nachholen.");
    const int open = int(g.openR10.size() + g.openR12.size());
    if (open > 0) out.push_back(n(open) + " offene Maßnahme(n) (R10/R12) — Umsetzungsstand und Fälligkeiten festlegen.");
    if (g.incidents == 0 && g.reports == 0)
        out.push_back("Keine Vorfälle erfasst — Meldeketten (BSI 24/72 h) regelmäßig üben und Vorfallsregister konsequent führen.");
    if (r26Rows == 0 && auditEntries == 0)
        out.push_back("Kein interner Audit dokumentiert — Audit-Programm aufsetzen und mindestens einmal jährlich durchführen.");
    out.push_back("Eignung, Angemessenheit und Wirksamkeit des ISMS/BCMS wurden zum Stichtag bewertet; nächste turnusmäßige "
                  "Managementbewertung spätestens in 12 Monaten.");
    return out;
}

ReportDoc buildManagementbewertungReport(ReportContext& c) {
    auto& s = c.state;
    const std::string title = "Managementbewertung – kombinierte Jahresbewertung (NIS-2 / ISO 27001 / ISO 22301)";
    const auto g = gfFigures(c);
    const auto& st = g.stats;
    const int open = int(g.openR10.size() + g.openR12.size());
    const int rest = g.risk.hasReg ? g.risk.hoch + g.risk.mittel + g.risk.niedrig : 0;
    const std::size_t r26 = gfNonEmptyRows(s, 26);
    const auto* log = findKey(s.root, "auditLog");
    const std::size_t auditEntries = log && log->is_array() ? log->get_array().size() : 0;
    Html h;
    h.open("div", {{"class", "rep-doc-root"}});
    h.rawTrusted(repHeadHTML(s, title));
    h.el("div",
         "Kombinierte jährliche Managementbewertung (Management-Review) zum Stichtag " + today(c) +
             ": verdichtetes Management-Summary, ISO/IEC-27001- und ISO-22301-Abdeckung sowie NIS-2-Statusbericht (Art. 21 "
             "Abs. 2) in einem Dokument.",
         {{"class", "rep-sub"}});
    h.rawTrusted(repMetaBoxHTML(s, c.now));
    h.rawTrusted(mappingDisclaimerHTML("ISO/IEC 27001:2022 Annex A bzw. ISO 22301:2019"));
    h.rawTrusted(repSecTitle("1 · Management-Summary"));
    h.rawTrusted(repKpiGrid({
        {"Erfüllungsgrad gesamt", n(st.compl_) + "%", n(st.done) + " von " + n(st.total) + " Anforderungen erfüllt / N.A.", st.compl_},
        {"Restrisiken", n(rest), n(g.risk.hoch) + " hoch · " + n(g.risk.mittel) + " mittel · " + n(g.risk.niedrig) + " niedrig"},
        {"Offene Maßnahmen", n(open), "R10 + R12"},
        {"Anstehende Fristen", n(g.overdue + g.soon), n(g.overdue) + " überfällig · " + n(g.soon) + " fällig ≤ 30 Tagen"},
        {"Vorfälle & Meldungen", n(g.incidents), n(g.reports) + " BSI-Meldungen"},
        {"Audit-Status", n(long(r26)), "interne Audits (R26) · " + n(long(auditEntries)) + " Log-Einträge"},
    }));
    h.rawTrusted(repSecTitle("2 · Norm-Abdeckung (norm-first, kuratiertes Mapping, fachlich zu prüfen)"));
    const auto cov = art21Coverage(s);
    const std::tuple<std::string_view, const std::vector<NormMapping>*, NormText (*)(std::string_view)> blocks[] = {
        {"ISO/IEC 27001:2022 Annex A", &DATA_NIS2_ISO27001(), iso27001Text},
        {"ISO 22301:2019", &DATA_NIS2_ISO22301(), iso22301Text}};
    for (const auto& [label, mapping, text] : blocks) {
        const auto controls = invertNormMap(*mapping);
        int withArt = 0, erf = 0;
        for (const auto& ctl : controls) {
            withArt += controlHasAppArtifact(s, ctl.letters);
            const auto k = kundenstandFor(ctl.letters, cov);
            erf += k.hasData && k.status == "erfüllt";
        }
        h.rawTrusted(repSecTitle(std::string(label) + " — Abdeckung je Norm-Control"));
        h.el("div",
             n(withArt) + " von " + n(long(controls.size())) +
                 " NIS-2-relevanten Controls mit Nachweis im Tool · davon im Umsetzungsstand erfüllt: " + n(erf) + ".",
             {{"class", "rep-note"}});
        h.open("table", {{"class", "rep rep-compact"}}).open("thead").open("tr");
        h.el("th", "Norm-Anforderung", {{"style", "width:30%"}}).el("th", "NIS-2 Art. 21").el("th", "Nachweise");
        h.el("th", "Umsetzungsstand").close().close().open("tbody");
        for (const auto& ctl : controls) {
            const auto t = text(ctl.id);
            h.open("tr").open("td").rawTrusted(normAnfCellHTML(ctl.id, t.title, t.desc)).close();
            h.open("td").rawTrusted(nis2LettersBold(ctl.letters)).close();
            h.open("td").rawTrusted(nachweisInlineHTML(art21NachweisArtifacts(s, ctl.letters))).close();
            h.open("td").rawTrusted(umsetzungsstandCell(kundenstandFor(ctl.letters, cov))).close().close();
        }
        h.close().close();
    }
    h.rawTrusted(repSecTitle("3 · NIS-2-Statusbericht (Art. 21 Abs. 2 a–j)"));
    tableHead(h, {"Art. 21", "Maßnahmenbereich", "Status (App)", "Datengrundlage"});
    for (char l : NIS2_ART21_ORDER) {
        const auto& cv = cov[l - 'a'];
        h.open("tr").el("td", std::string(1, l) + ")").el("td", art21Label(l));
        h.open("td").rawTrusted(art21StatusCell(cv.status)).close();
        if (!cv.hasData) h.open("td").el("span", "keine Daten", {{"class", "rep-muted"}}).close();
        else
            h.el("td", n(cv.reqDone) + "/" + n(cv.reqTotal) + " Anf. · " + n(cv.riskTreated) + "/" + n(cv.riskTotal) + " Risiken");
        h.close();
    }
    h.close().close();
    h.rawTrusted(repSecTitle("4 · Bewertung der Leitung & Beschlüsse"));
    recommendationList(h, reviewDecisions(g, r26, auditEntries));
    h.el("div",
         "Dieser Bericht bündelt den im Tool erfassten Stand zum " + today(c) +
             " und verweist auf die Einzelreports (ISO/IEC-27001-, ISO-22301- und DSGVO-Art.-32-TOM-Report sowie den "
             "Geschäftsführungs-Report). Die Norm-Zuordnungen sind fachlich zu prüfen und ersetzen keine Zertifizierungs- oder "
             "Rechtsberatung. Alle Daten bleiben ausschließlich lokal.",
         {{"class", "rep-note"}});
    h.open("div", {{"class", "rep-sign"}})
        .el("div", "Datum, Unterschrift Geschäftsführung")
        .el("div", "Datum, Unterschrift ISB")
        .close();
    h.rawTrusted(repFootHTML(title, c.now));
    h.close();
    return {reportPrintTitle("Managementbewertung", c.now.nowMs), h.str()};
}

std::string_view projektStatusLabel(const ReportPlanPhase& p) {
    if (p.total > 0 && p.done >= p.total) return "erledigt";
    if (p.done > 0) return "laufend";
    return "offen";
}

ReportDoc buildProjektberichtReport(ReportContext& c) {
    auto& s = c.state;
    const std::string title = "Projekt-Fortschrittsbericht — ISMS-Aufbau (NIS-2 / VdS 10100)";
    const auto plan = planOf(c);
    int erledigt = 0, laufend = 0, offen = 0;
    for (const auto& p : plan.phases) {
        const auto l = projektStatusLabel(p);
        erledigt += l == "erledigt", laufend += l == "laufend", offen += l == "offen";
    }
    const int p = pct(plan.stepsDone, plan.stepsTotal);
    Html h;
    h.open("div", {{"class", "rep-doc-root"}});
    h.rawTrusted(repHeadHTML(s, title));
    h.el("div",
         "Fortschritt des ISMS-Aufbauprojekts nach Projektplan-Phasen (Stichtag " + today(c) +
             "). Balkenlänge = geschätzte Dauer je Phase, Füllung = Erfüllungsstand. Die Dauern/Abhängigkeiten sind eine grobe "
             "Planungshilfe.",
         {{"class", "rep-sub"}});
    h.rawTrusted(repMetaBoxHTML(s, c.now));
    h.rawTrusted(repSecTitle("Management-Summary"));
    h.rawTrusted(repKpiGrid({
        {"Gesamt-Projektfortschritt", n(p) + "%", n(plan.stepsDone) + " von " + n(plan.stepsTotal) + " Schritten erledigt / N.A.", p},
        {"Phasen erledigt", n(erledigt), "von " + n(long(plan.phases.size())) + " Phasen"},
        {"Phasen laufend", n(laufend), "in Bearbeitung"},
        {"Phasen offen", n(offen), "noch nicht begonnen"},
    }));
    h.rawTrusted(repSecTitle("Geschätzte Gesamtdauer: ca. " + n(plan.totalWeeks) + " Wochen"));
    if (plan.ganttHtml.empty()) h.rawTrusted(repEmpty("Projektplan-Grafik derzeit nicht verfügbar."));
    else h.open("div", {{"class", "rep-gantt"}}).rawTrusted(plan.ganttHtml).close();
    h.rawTrusted(repSecTitle("Phasenübersicht"));
    if (plan.phases.empty()) {
        h.rawTrusted(repEmpty("Keine Projektphasen vorhanden."));
    } else {
        tableHead(h, {"Phase", "Dauer", "Start–Ende (KW)", "Fortschritt", "Status", "offene Schritte"});
        for (const auto& ph : plan.phases) {
            const auto l = projektStatusLabel(ph);
            Html::Attrs row;
            if (ph.overdue) row.emplace_back("style", "background:#fdeaea");
            h.open("tr", row).open("td").text(n(ph.no) + ". " + ph.title);
            if (ph.overdue) h.text(" ").el("strong", "(überfällig)", {{"style", "color:#c53030"}});
            h.close();
            h.el("td", n(ph.durationWeeks) + (ph.continuous ? "+" : "") + " Wo").el("td", ph.weekRange);
            h.el("td", n(pct(ph.done, ph.total)) + "% (" + n(ph.done) + "/" + n(ph.total) + ")");
            h.open("td").rawTrusted(repDot(l == "erledigt" ? "#158463" : l == "laufend" ? "#2b6cb0" : "#94a3b8")).text(l).close();
            h.el("td", n(ph.total - ph.done), {{"class", "num"}}).close();
        }
        h.close().close();
    }
    h.rawTrusted(repSecTitle("Handlungsempfehlungen"));
    std::vector<const ReportPlanPhase*> todo;
    for (const auto& ph : plan.phases)
        if (projektStatusLabel(ph) != "erledigt") todo.push_back(&ph);
    std::stable_sort(todo.begin(), todo.end(), [](const ReportPlanPhase* a, const ReportPlanPhase* b) {
        const int pa = pct(a->done, a->total), pb = pct(b->done, b->total);
        return pa != pb ? pa < pb : a->no < b->no;
    });
    if (plan.phases.empty()) {
        // Without phases nothing is "fully done": no all-clear.
        h.rawTrusted(repEmpty("Keine Projektphasen vorhanden – Empfehlungen folgen, sobald der Projektplan verfügbar ist."));
    } else if (todo.empty()) {
        h.el("p",
             "Alle Phasen sind vollständig bearbeitet. Empfehlung: turnusmäßige Wiederholung (Inventar, Risiken, Maßnahmen, "
             "Nachweise) und Management-Review beibehalten.");
    } else {
        tableHead(h, {"Prio", "Phase", "Fortschritt", "offene Schritte", "Empfehlung"});
        for (std::size_t i = 0; i < todo.size() && i < 5; ++i) {
            const auto& ph = *todo[i];
            const int pp = pct(ph.done, ph.total);
            h.open("tr").el("td", n(long(i + 1))).el("td", n(ph.no) + ". " + ph.title).el("td", n(pp) + "%");
            h.el("td", n(ph.total - ph.done), {{"class", "num"}});
            h.el("td", pp == 0 ? "Phase starten und erste Schritte umsetzen" : "Offene Schritte dieser Phase priorisiert abschließen");
            h.close();
        }
        h.close().close();
    }
    h.rawTrusted(repFootHTML(title, c.now));
    h.close();
    return {reportPrintTitle("Projekt-Fortschrittsbericht", c.now.nowMs), h.str()};
}

}  // namespace meridal
