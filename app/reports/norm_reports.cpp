// The conformity reports: ISO/IEC 27001 and ISO 22301 (norm-first), DSGVO Art. 32 TOM and
// ISO/IEC 42001 / EU AI Act.
#include "reports/norms.hpp"
#include "reports/reports.hpp"
#include "reports/shell.hpp"
#include "requirements/assessment.hpp"
#include "risk/evaluation.hpp"
#include "shell/dates.hpp"
#include "shell/html.hpp"

namespace meridal {

namespace {

struct NormFirst {
    std::string_view title, label, printTag, subtitle;
    const std::vector<NormMapping>& mapping;
    NormText (*text)(std::string_view);
    const std::vector<std::string>* all;  // the full control list, or none
};

std::string n(long v) { return std::to_string(v); }

void openCompact(Html& h, std::initializer_list<std::pair<std::string_view, std::string_view>> cols) {
    h.open("table", {{"class", "rep rep-compact"}}).open("thead").open("tr");
    for (const auto& [name, width] : cols) {
        if (width.empty()) h.el("th", name);
        else h.el("th", name, {{"style", "width:" + std::string(width)}});
    }
    h.close().close().open("tbody");
}

ReportDoc buildNormFirstReport(ReportContext& c, const NormFirst& r) {
    auto& s = c.state;
    const auto mapped = invertNormMap(r.mapping);
    const auto cov = art21Coverage(s);
    std::vector<std::string> rows;
    if (r.all) rows = *r.all;
    else
        for (const auto& m : mapped) rows.push_back(m.id);
    auto findMapped = [&](const std::string& id) -> const NormControl* {
        for (const auto& m : mapped)
            if (m.id == id) return &m;
        return nullptr;
    };
    int umgesetzt = 0;
    std::vector<const NormControl*> gaps;
    for (const auto& m : mapped) {
        if (!controlHasVdsMapping(m.letters)) gaps.push_back(&m);
        const auto k = kundenstandFor(m.letters, cov);
        umgesetzt += k.hasData && k.status == "erfüllt";
    }
    const int total = int(mapped.size());
    const int p = pct(umgesetzt, total);

    Html h;
    h.open("div", {{"class", "rep-doc-root"}});
    h.rawTrusted(repHeadHTML(s, r.title));
    h.el("div", r.subtitle, {{"class", "rep-sub"}});
    h.rawTrusted(repMetaBoxHTML(s, c.now));
    h.rawTrusted(mappingDisclaimerHTML(r.label));

    h.rawTrusted(repSecTitle("Abdeckung (NIS-2-relevante Norm-Controls)"));
    std::vector<RepKpi> tiles;
    if (r.all) tiles.push_back({"Annex-A-Controls gesamt", n(long(rows.size())), std::string(r.label) + " (alle gelistet)"});
    else tiles.push_back({"Controls gesamt", n(total), std::string(r.label)});
    tiles.push_back({"NIS-2-relevant (bewertet)", n(total), "im Tool bewertete Controls"});
    tiles.push_back({"Umsetzungsstand", n(umgesetzt) + " / " + n(total), n(p) + "% erfüllt", p});
    tiles.push_back({"Ohne Tool-Zuordnung", n(long(gaps.size())), "fachlich zu prüfen"});
    h.rawTrusted(repKpiGrid(tiles));

    h.rawTrusted(repSecTitle("Norm-Anforderung → NIS-2 · Nachweise · Umsetzungsstand"));
    openCompact(h, {{"Norm-Anforderung", "26%"}, {"NIS-2 Art. 21", "14%"}, {"Nachweise", ""}, {"Umsetzungsstand", "96px"}});
    for (const auto& id : rows) {
        const auto t = r.text(id);
        const auto* m = findMapped(id);
        if (!m) {
            h.open("tr", {{"class", "rep-row-muted"}}).open("td").rawTrusted(normAnfCellHTML(id, t.title, t.desc)).close();
            h.el("td", "—").el("td", "—").el("td", "—").close();
            continue;
        }
        h.open("tr").open("td").rawTrusted(normAnfCellHTML(id, t.title, t.desc)).close();
        h.open("td").rawTrusted(nis2LettersCell(m->letters)).close();
        h.open("td").rawTrusted(isoVdsNachweisHTML(s, m->letters)).close();
        h.open("td").rawTrusted(umsetzungsstandCell(kundenstandFor(m->letters, cov))).close();
        h.close();
    }
    h.close().close();

    if (r.all) {
        const std::size_t nAll = rows.size();
        h.open("div", {{"class", "rep-note"}});
        if (std::size_t(total) == nAll) {
            h.el("strong", "Alle " + n(long(nAll)) + " Annex-A-Controls der ISO/IEC 27001:2022");
            h.text(" sind NIS-2-relevant zugeordnet und werden im Tool bewertet (mit Nachweisen und Umsetzungsstand) — keine "
                   "ungemappten („—\") Zeilen. Die Zuordnung bleibt fachlich zu prüfen.");
        } else {
            h.text("Die " + n(total) +
                   " NIS-2-relevanten Controls werden im Tool bewertet (mit Nachweisen und Umsetzungsstand). Die übrigen "
                   "Annex-A-Controls sind zur Vollständigkeit (alle " +
                   n(long(nAll)) +
                   " Controls der ISO/IEC 27001:2022) gelistet und mit „—\" gekennzeichnet; sie sind separat zu bewerten. Die "
                   "Zuordnung bleibt fachlich zu prüfen.");
        }
        h.close();
    }

    h.rawTrusted(repSecTitle("Lückenliste (ohne Tool-Zuordnung)"));
    if (!gaps.empty()) {
        h.open("div", {{"class", "rep-note rep-note-danger"}})
            .el("strong", n(long(gaps.size())) + " von " + n(total) + " NIS-2-relevanten Control(s) ohne App-Artefakt")
            .text(" — fachlich zu prüfen:")
            .close();
        h.open("ul", {{"class", "rep-list"}});
        for (const auto* g : gaps) h.el("li", g->id + " " + std::string(r.text(g->id).title));
        h.close();
    } else {
        h.el("div",
             "Für alle " + n(total) + " in " + std::string(r.label) +
                 " als NIS-2-relevant zugeordneten Controls stellt das Tool mindestens ein Artefakt bzw. eine zugeordnete "
                 "VdS-10100-Anforderung bereit. Der Umsetzungsstand (erfüllt/teilweise/offen) ist je Zeile ausgewiesen; die "
                 "Zuordnung bleibt fachlich zu prüfen.",
             {{"class", "rep-note"}});
    }
    h.el("div",
         "Der „Umsetzungsstand\" je Control wird aus dem Anteil der zugeordneten NIS-2-/VdS-Anforderungen mit Bewertung "
         "„Erfüllt\"/„N.A.\" abgeleitet. Die „Nachweise\" benennen die im Tool geführten Dokumente und Register (Registername "
         "ausgeschrieben). Alle Daten bleiben ausschließlich lokal.",
         {{"class", "rep-note"}});
    h.rawTrusted(repFootHTML(r.title, c.now));
    h.close();
    return {std::string(r.printTag) + "_" + isoDate(civilFromEpochMs(c.now.nowMs)), h.str()};
}

}  // namespace

ReportDoc buildIso27001Report(ReportContext& c) {
    return buildNormFirstReport(
        c, {"ISO/IEC 27001 – Konformitätsreport", "ISO/IEC 27001:2022 Annex A", "VdS10100_ISO27001-Konformitaet",
            "Norm-first: alle 93 ISO/IEC-27001:2022-Annex-A-Controls in Norm-Reihenfolge — jeder Control ist NIS-2-relevant "
            "zugeordnet und wird mit Nachweisen und Umsetzungsstand bewertet (keine ungemappten Zeilen).",
            DATA_NIS2_ISO27001(), iso27001Text, &ISO27001_ALL()});
}

ReportDoc buildIso22301Report(ReportContext& c) {
    return buildNormFirstReport(
        c, {"ISO 22301 – Konformitätsreport (BCM)", "ISO 22301:2019", "VdS10100_ISO22301-Konformitaet",
            "Norm-first: ISO-22301:2019-Klauseln (Business Continuity, Schwerpunkt Klausel 8) mit zugeordneten "
            "NIS-2-Art.-21-Bereichen und IT-ACT/BSIG-Bezügen. NIS-2-relevante Klauseln werden mit Nachweisen und "
            "Umsetzungsstand bewertet.",
            DATA_NIS2_ISO22301(), iso22301Text, nullptr});
}

ReportDoc buildDsgvoTomReport(ReportContext& c) {
    auto& s = c.state;
    const std::string title = "DSGVO Art. 32 – TOM-Konformitätsreport";
    const auto cov = art21Coverage(s);
    const auto& toms = DATA_DSGVO_TOM();
    int withNw = 0, umgesetzt = 0;
    std::vector<const DsgvoTom*> gaps;
    for (const auto& t : toms) {
        if (art21NachweisArtifacts(s, t.letters).n() > 0) ++withNw;
        else gaps.push_back(&t);
        const auto k = kundenstandFor(t.letters, cov);
        umgesetzt += k.hasData && k.status == "erfüllt";
    }
    const int all = int(toms.size());
    Html h;
    h.open("div", {{"class", "rep-doc-root"}});
    h.rawTrusted(repHeadHTML(s, title));
    h.el("div",
         "Kuratierte Zuordnung der technischen und organisatorischen Maßnahmen (TOM) nach Art. 32 Abs. 1 DSGVO zu NIS-2 "
         "Art. 21 Abs. 2. Je Kategorie sind die im Tool geführten Nachweise (Dokumente/Register) und der Umsetzungsstand "
         "(erfüllt/teilweise/offen) ausgewiesen.",
         {{"class", "rep-sub"}});
    h.rawTrusted(repMetaBoxHTML(s, c.now));
    h.rawTrusted(mappingDisclaimerHTML("Art. 32 DSGVO (TOM)"));
    h.rawTrusted(repSecTitle("Abdeckung der TOM-Kategorien (Art. 32 Abs. 1 lit. a–d)"));
    const int p = pct(withNw, all);
    h.rawTrusted(repKpiGrid({
        {"TOM-Kategorien", n(all), "Art. 32 Abs. 1 lit. a–d"},
        {"Mit Nachweis im Tool", n(withNw) + " / " + n(all), n(p) + "% mit App-Artefakt", p},
        {"Umsetzungsstand", n(umgesetzt) + " / " + n(all), "erfüllt"},
        {"Ohne Tool-Zuordnung", n(long(gaps.size())), "fachlich zu prüfen"},
    }));
    h.rawTrusted(repSecTitle("TOM-Kategorie ↔ NIS-2 Art. 21 · Nachweise · Umsetzungsstand"));
    openCompact(h, {{"TOM-Kategorie (Art. 32 DSGVO)", ""}, {"Art. 21", "80px"}, {"Nachweise", ""}, {"Umsetzungsstand", "96px"}});
    for (const auto& t : toms) {
        std::string letters;
        for (char l : t.letters) letters += (letters.empty() ? "" : " ") + std::string(1, l) + ")";
        h.open("tr").open("td").el("strong", t.name).close().el("td", letters);
        h.open("td").rawTrusted(nachweisInlineHTML(art21NachweisArtifacts(s, t.letters))).close();
        h.open("td").rawTrusted(umsetzungsstandCell(kundenstandFor(t.letters, cov))).close();
        h.close();
    }
    h.close().close();
    h.el("div",
         "Die Spalte „Nachweise\" benennt die real im Tool geführten Dokumente/Register, die als Beleg der jeweiligen "
         "TOM-Kategorie dienen (z. B. Kryptokonzept, Richtlinie zur Datensicherung, Wiederanlaufplan, Berechtigungsregister; "
         "Registername ausgeschrieben). Der „Umsetzungsstand\" (erfüllt/teilweise/offen) ist je Zeile in der letzten Spalte "
         "ausgewiesen.",
         {{"class", "rep-note"}});
    if (!gaps.empty()) {
        h.rawTrusted(repSecTitle("Lückenliste (ohne Tool-Zuordnung)"));
        h.open("div", {{"class", "rep-note rep-note-danger"}})
            .el("strong", n(long(gaps.size())) + " von " + n(all) + " TOM-Kategorie(n) ohne App-Artefakt")
            .text(" — fachlich zu prüfen:")
            .close();
        h.open("ul", {{"class", "rep-list"}});
        for (const auto* g : gaps) h.el("li", g->name);
        h.close();
    }
    h.rawTrusted(repFootHTML(title, c.now));
    h.close();
    return {reportPrintTitle("DSGVO-Art32-TOM", c.now.nowMs), h.str()};
}

ReportDoc buildIso42001Report(ReportContext& c) {
    auto& s = c.state;
    const std::string title = "ISO/IEC 42001 / EU-AI-Act – Konformitäts-/Readiness-Report";
    const auto ki = kiRisksUnified(s);
    const auto& areas = DATA_NIS2_ISO42001();
    std::vector<KbStatus> st;
    int avail = 0, erfuellt = 0;
    for (const auto& a : areas) {
        st.push_back(iso42001KbStatus(s, a, ki));
        avail += st.back().available;
        erfuellt += st.back().umsetzung == "erfüllt";
    }
    const int all = int(areas.size());
    Html h;
    h.open("div", {{"class", "rep-doc-root"}});
    h.rawTrusted(repHeadHTML(s, title));
    h.el("div",
         "Readiness je ISO/IEC-42001-Kernbereich (KI-Managementsystem). Der „Umsetzungsstand\" (Vorlage übernommen? "
         "KI-Risiken behandelt?) ist je Kernbereich ausgewiesen; Kernbereiche ohne bereitgestellte App-Vorlage erscheinen mit "
         "„—\". Inkl. EU-AI-Act-Risikoklassen-Hinweis, Lückenliste und Kennzahl.",
         {{"class", "rep-sub"}});
    h.rawTrusted(repMetaBoxHTML(s, c.now));
    h.rawTrusted(mappingDisclaimerHTML("ISO/IEC 42001:2023 (KI-Managementsystem) / EU-KI-Verordnung"));
    h.rawTrusted(repSecTitle("Abdeckung (ISO/IEC 42001 Kernbereiche mit App-Vorlage)"));
    const int p = pct(avail, all);
    h.rawTrusted(repKpiGrid({
        {"Kernbereiche", n(all), "ISO/IEC 42001 AIMS"},
        {"Vorlage im Tool", n(avail) + " / " + n(all), n(p) + "% mit App-Vorlage", p},
        {"Umsetzungsstand", n(erfuellt) + " / " + n(all), "übernommen/behandelt"},
        {"Ohne Tool-Zuordnung", n(all - avail), "fachlich zu prüfen"},
    }));
    h.rawTrusted(repSecTitle("EU-AI-Act-Risikoklasse (Hinweis)"));
    h.el("div", euAiActRiskHint(ki) + " Es wurden " + n(long(ki.size())) + " KI-bezogene(s) Risiko(en) im Risikoregister erkannt.",
         {{"class", "rep-note"}});
    h.rawTrusted(repSecTitle("Status je ISO/IEC-42001-Kernbereich"));
    openCompact(h, {{"Kernbereich", ""}, {"ISO/IEC 42001 (Kap./Annex)", ""}, {"EU-AI-Act-Bezug", ""}, {"Umsetzungsstand", "120px"}});
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const auto& a = areas[i];
        const auto& k = st[i];
        h.open("tr").open("td").el("strong", a.name).close().el("td", a.normRef).el("td", a.aiAct).open("td");
        if (!k.available) {
            h.el("span", "—", {{"class", "rep-muted"}}).el("div", "keine Tool-Zuordnung", {{"class", "rep-ctrl-desc"}});
        } else {
            const std::string_view col = k.umsetzung == "erfüllt" ? "#158463" : k.umsetzung == "teilweise" ? "#d69e2e" : "#c53030";
            h.rawTrusted(repDot(col)).text(k.umsetzung);
            std::string sub = n(k.docsCreated) + "/" + n(k.docsListed) + " Doku übernommen";
            if (k.countsRisks) sub += " · " + n(k.risksTreated) + "/" + n(k.risksAll) + " KI-Risiken";
            h.el("div", sub, {{"class", "rep-ctrl-desc"}});
        }
        h.close().close();
    }
    h.close().close();
    h.rawTrusted(repSecTitle("Belegende KI-Dokumente im Tool"));
    h.open("table", {{"class", "rep"}}).open("thead").open("tr").el("th", "Dokument");
    h.el("th", "Umsetzungsstand", {{"style", "width:160px"}}).close().close().open("tbody");
    for (const auto& d : KI_DOC_KEYS()) {
        h.open("tr").el("td", d.name).open("td");
        if (!kiDocAvailable(d.key)) h.el("span", "—", {{"class", "rep-muted"}}).text(" nicht im Tool");
        else if (kiDocCreated(s, d.key)) h.rawTrusted(repDot("#158463")).text("übernommen");
        else h.rawTrusted(repDot("#a0aec0")).text("noch nicht übernommen");
        h.close().close();
    }
    h.close().close();
    h.rawTrusted(repSecTitle("Lückenliste (ohne Tool-Zuordnung)"));
    if (avail < all) {
        h.open("div", {{"class", "rep-note rep-note-danger"}})
            .el("strong", n(all - avail) + " von " + n(all) + " ISO/IEC-42001-Kernbereich(en) ohne bereitgestellte App-Vorlage")
            .text(" — fachlich zu prüfen:")
            .close();
        h.open("ul", {{"class", "rep-list"}});
        for (std::size_t i = 0; i < areas.size(); ++i)
            if (!st[i].available) h.el("li", areas[i].name);
        h.close();
    } else {
        h.el("div",
             "Für alle ISO/IEC-42001-Kernbereiche stellt das Tool mindestens eine Vorlage/Artefakt bereit. Der Umsetzungsstand "
             "(übernommen/behandelt) ist je Zeile ausgewiesen; Zuordnung und Reife bleiben fachlich zu prüfen.",
             {{"class", "rep-note"}});
    }
    h.open("div", {{"class", "rep-note"}})
        .text("Dieser Report leitet die Readiness aus den im Tool geführten KI-Dokumenten (KI-Richtlinie, KI-Merkblatt, "
              "KI-Einsatz-Checkliste) und KI-bezogenen Risiken ab. ISO/IEC 42001 ist ein eigenständiges KI-Managementsystem; "
              "die Zuordnung ist eine ")
        .el("strong", "fachlich zu prüfende")
        .text(" Einschätzung und ")
        .el("strong", "kein Zertifizierungsnachweis")
        .text(". Die EU-AI-Act-Risikoklasse je System ist über die KI-Einsatz-Checkliste zu bestimmen. Alle Daten bleiben "
              "ausschließlich lokal.")
        .close();
    h.rawTrusted(repFootHTML(title, c.now));
    h.close();
    return {reportPrintTitle("ISO42001-EU-AI-Act-Konformitaet", c.now.nowMs), h.str()};
}

}  // namespace meridal
