#include "reports/view.hpp"

#include "reports/print.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {

const std::vector<ReportCard>& REPORTING_CARDS() {
    static const std::vector<ReportCard> cards = {
        {"projekt", "📊", "Projekt-Fortschrittsbericht (ISMS-Aufbau)",
         "Gesamt-Projektfortschritt und Phasen-Status (erledigt/laufend/offen) des ISMS-Aufbaus als Gantt-Grafik plus "
         "Phasen-Tabelle (Dauer, Start/Ende, Fortschritt %, offene Schritte) und Handlungsempfehlungen.",
         true},
        {"compliance", "📊", "Compliance-Report (VdS 10100)",
         "Umsetzungsstand aller Anforderungen mit Kennzahlen, Status-Verteilung je Verbindlichkeit, Tier und Kapitel — inkl. "
         "NIS-2-Bezug.",
         false},
        {"gf", "📈", "Geschäftsführungs-/Management-Report",
         "Verdichtete Steuerungssicht für die Leitung: Erfüllungsgrad, Restrisiken, Fristen, Lieferanten-Ampel, offene "
         "Maßnahmen, Vorfälle, Handlungsempfehlungen.",
         false},
        {"soa", "📋", "Anwendbarkeitserklärung (SoA)",
         "Statement of Applicability: Anwendbarkeit, Umsetzungsstatus und Begründung je Anforderung, gruppiert nach Kapitel.",
         false},
        {"notfallplan", "🚑", "Notfallplan / Erste-Hilfe-Bericht",
         "Sofortmaßnahmen, gesetzliche Meldefristen (NIS2/BSIG & DSGVO), Behörden- und eigene Notfallkontakte, "
         "Wiederanlauf-Reihenfolge.",
         false},
        {"nachweis", "✅", "Dokumentations-Nachweis je Pflicht (NIS-2-sortiert)",
         "Alle Anforderungen aufsteigend nach NIS-2-/BSIG-Bezug: Status und ob ein Nachweis vorliegt. Leitprinzip „nicht "
         "dokumentiert = nicht vorhanden“; fehlende Nachweise rot markiert.",
         true},
        {"iso27001", "📝", "ISO/IEC-27001-Konformitätsreport",
         "Kuratierte Zuordnung NIS-2 Art. 21 (a–j) → ISO/IEC 27001:2022 (Annex A): abgeleiteter Erfüllungsstatus je Bereich, "
         "Abdeckungs-Kennzahl und Lückenliste. Fachlich zu prüfende Zuordnung.",
         true},
        {"iso22301", "🔄", "ISO-22301-Konformitätsreport (BCM)",
         "Kuratierte Zuordnung NIS-2 Art. 21 (a–j) → ISO 22301:2019 (Business Continuity, Schwerpunkt Klausel 8) mit "
         "abgeleitetem Status und Lückenliste. Fachlich zu prüfende Zuordnung.",
         true},
        {"dsgvotom", "🔐", "DSGVO Art. 32 – TOM-Konformitätsreport",
         "TOM-Kategorien nach Art. 32 Abs. 1 DSGVO (Pseudonymisierung/Verschlüsselung, "
         "Vertraulichkeit/Integrität/Verfügbarkeit/Belastbarkeit, Wiederherstellbarkeit, regelmäßige Überprüfung) ↔ Art. 21, "
         "Status und verknüpfte Nachweise.",
         true},
        {"managementbewertung", "🏆", "Managementbewertung (kombinierte Jahresbewertung)",
         "Jährliche Managementbewertung in EINEM Dokument: Management-Summary, ISO/IEC-27001- UND ISO-22301-Abdeckung sowie "
         "NIS-2-Statusbericht (Art. 21 Abs. 2) inkl. Beschlüssen der Leitung.",
         true},
        {"iso42001", "🤖", "ISO/IEC-42001 / EU-AI-Act-Konformitätsreport",
         "Readiness je ISO/IEC-42001-Kernbereich (KI-Managementsystem: KI-Politik/Governance, Rollen, "
         "KI-Risiko-/Impact-Assessment, Daten & Datenqualität, Lebenszyklus, menschliche Aufsicht, Transparenz, Monitoring) — "
         "abgeleitet aus KI-Risiken und KI-Dokumenten (KI-Richtlinie, KI-Merkblatt, KI-Einsatz-Checkliste), inkl. "
         "EU-AI-Act-Risikoklassen-Hinweis und Lückenliste. Fachlich zu prüfende Zuordnung.",
         true},
    };
    return cards;
}

ReportBuilder reportBuilderFor(std::string_view key) {
    struct Entry {
        std::string_view key;
        ReportBuilder fn;
    };
    static constexpr Entry table[] = {
        {"projekt", buildProjektberichtReport},   {"compliance", buildComplianceReport},
        {"gf", buildGfReport},                    {"soa", buildSoAReport},
        {"notfallplan", buildNotfallplanReport},  {"nachweis", buildNachweisReport},
        {"iso27001", buildIso27001Report},        {"iso22301", buildIso22301Report},
        {"dsgvotom", buildDsgvoTomReport},        {"iso42001", buildIso42001Report},
        {"managementbewertung", buildManagementbewertungReport},
    };
    for (const auto& e : table)
        if (e.key == key) return e.fn;
    return nullptr;
}

std::string ReportsView::renderReporting() {
    Html h;
    h.open("div", {{"class", "reporting-view"}});
    h.el("h2", "📊 Berichte");
    h.el("p",
         "Zentrale Sammelstelle aller Berichte. Jeder Bericht wird druckfertig (PDF über „Drucken\") im KORVANT-Layout "
         "erzeugt; die Stammdaten erscheinen automatisch im Kopf. Alle Berichte werden ausschließlich hier erzeugt.",
         {{"class", "reporting-intro"}});
    h.open("div", {{"class", "reporting-grid"}});
    for (const auto& c : REPORTING_CARDS()) {
        h.open("div", {{"class", "reporting-card"}, {"data-repcard", c.key}});
        h.open("h3").el("span", c.icon, {{"aria-hidden", "true"}}).el("span", c.title);
        if (c.neu) h.el("span", "neu", {{"class", "rep-badge-neu"}});
        h.close();
        h.el("p", c.desc);
        h.el("button", "Bericht erzeugen", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-report", c.key}});
        h.close();
    }
    h.close().close();
    return h.str();
}

ReportDoc ReportsView::build(std::string_view key) {
    const auto fn = reportBuilderFor(key);
    if (!fn) return {};
    ReportContext ctx{core_.state, core_.localTime(),
                      [this](std::string_view html) { return core_.ports.richText.sanitize(html); }, &providers};
    return fn(ctx);
}

void ReportsView::buildReportByAction(std::string_view key) {
    if (!reportBuilderFor(key)) return;
    if (!core_.ports.printer.hasPrintRoot()) {
        core_.frame.toast("Druckausgabe nicht verfügbar");
        return;
    }
    auto doc = build(key);
    printReport(core_, doc.printTitle, doc.html);
}

void ReportsView::registerRoutes(Router& r) {
    r.onData("click", "report", [this](const Event&, const EventNode& n, EventResult&) {
        auto it = n.data.find("report");
        if (it != n.data.end()) buildReportByAction(it->second);
    });
}

}  // namespace meridal
