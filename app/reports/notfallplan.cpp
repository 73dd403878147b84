// The emergency plan: immediate measures, reporting deadlines, contacts, restart order from the
// BIA, the registers that matter in an emergency and the adopted playbooks in full.
#include <algorithm>

#include "bia/bia.hpp"
#include "documents/store.hpp"
#include "emergency/addresses.hpp"
#include "emergency/notfall.hpp"
#include "registers/rows.hpp"
#include "reports/reports.hpp"
#include "reports/shell.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace {

std::string dashIfBlank(std::string_view v) { return isBlank(v) ? "—" : trim(v); }

void cell(Html& h, std::string_view v) {
    if (isBlank(v)) h.el("td", "—", {{"class", "rep-muted"}});
    else h.el("td", trim(v));
}

const std::pair<std::string_view, std::string_view> FRISTEN[] = {
    {"24 Stunden", "Erste Kurzmeldung an das BSI ab Kenntnis."},
    {"72 Stunden", "Bewertung von Schwere und Auswirkungen, ggf. Kompromittierungsindikatoren (IoCs)."},
    {"1 Monat", ""},
    {"72 Stunden", "Unverzüglich, möglichst binnen 72 h ab Kenntnis an die zuständige Datenschutz-Aufsichtsbehörde."},
    {"unverzüglich", "Benachrichtigung betroffener Personen bei voraussichtlich hohem Risiko für ihre Rechte und Freiheiten."},
};

constexpr std::string_view SOFORT[] = {
    "Ruhe bewahren, koordiniert vorgehen – kein Aktionismus, keine Eigen-Reparatur auf eigene Faust.",
    "Betroffene Systeme vom Netz isolieren – aber NICHT ausschalten oder herunterfahren (Ausschalten vernichtet flüchtige "
    "Spuren / Arbeitsspeicher). Netzwerkkabel ziehen bzw. WLAN deaktivieren.",
    "NICHT mit Administrator- bzw. privilegierten Konten an möglicherweise kompromittierten Systemen anmelden.",
    "Befallene Systeme nicht „säubern“ oder neu aufsetzen – als vollständig kompromittiert betrachten; nichts löschen.",
    "Beweise und Logs mit Zeitstempel sichern (Chronologie aufbauen).",
    "Über sichere, separate Kanäle kommunizieren – nicht über das evtl. kompromittierte System bzw. dessen E-Mail (Angreifer "
    "liest ggf. mit).",
    "Backups schützen – vom Netz trennen; Integrität vor jeder Wiederherstellung prüfen.",
    "Lage bewerten: Liegt ein erheblicher Sicherheitsvorfall (NIS2) vor? Sind personenbezogene Daten betroffen (DSGVO)?",
    "Interne Notfallkontakte alarmieren und früh externe Hilfe (Incident-Response / Forensik) holen.",
    "Meldewege und Fristen abarbeiten (BSI / Datenschutz-Aufsicht); ggf. Strafanzeige über die ZAC.",
    "Passwörter ändern – aber erst von sauberen Systemen aus, nachdem die Lage verstanden ist.",
    "Kommunikation abstimmen – intern, gegenüber Kunden/Betroffenen und ggf. Öffentlichkeit.",
};

}  // namespace

std::string repRegisterTable(State& s, int nr, std::optional<std::string_view> filter) {
    const std::string_view f = filter ? *filter : mergedRegEinstufung(nr);
    const int carrier = mergedRegCarrier(nr);
    Html h;
    const auto* reg = registerByNr(carrier);
    if (!reg) {
        h.el("div", "Register R" + std::to_string(nr) + " nicht verfügbar.", {{"class", "rep-empty"}});
        return h.str();
    }
    std::vector<const json::value*> rows;
    for (const auto* r : regRowsByEinstufung(s, *reg, f))
        if (!regRowEmpty(*r)) rows.push_back(r);
    if (rows.empty()) {
        h.open("div", {{"class", "rep-empty"}})
            .text("In ")
            .el("strong", "R" + std::to_string(carrier) + " · " + std::string(reg->name))
            .text(" sind noch keine Einträge erfasst.")
            .close();
        return h.str();
    }
    h.open("table", {{"class", "reg-rep"}}).open("thead").open("tr");
    for (auto col : reg->spalten) h.el("th", col);
    h.close().close().open("tbody");
    for (const auto* r : rows) {
        h.open("tr");
        for (std::size_t c = 0; c < reg->spalten.size(); ++c) cell(h, regCell(*r, c));
        h.close();
    }
    h.close().close();
    return h.str();
}

std::string repRegisterBlock(State& s, int nr, std::optional<std::string_view> filter) {
    const std::string_view f = filter ? *filter : mergedRegEinstufung(nr);
    const auto* reg = registerByNr(mergedRegCarrier(nr));
    std::string title = reg ? "R" + std::to_string(nr) + " · " + std::string(reg->name) : "Register R" + std::to_string(nr);
    if (!f.empty()) title += " — Einstufung: " + std::string(f);
    return repSecTitle(title) + repRegisterTable(s, nr, filter);
}

ReportDoc buildNotfallplanReport(ReportContext& c) {
    auto& s = c.state;
    const std::string title = "Notfallplan – Erste Hilfe bei einem IT-Sicherheitsvorfall";
    Html h;
    h.open("div", {{"class", "rep-doc-root"}});
    h.rawTrusted(repHeadHTML(s, title));
    h.el("div",
         "Erste-Hilfe-Bericht: Sofortmaßnahmen, gesetzliche Meldefristen (NIS2/BSIG & DSGVO), Behörden- und eigene "
         "Notfallkontakte, Wiederanlauf-Reihenfolge sowie die im Ernstfall relevanten Register.",
         {{"class", "rep-sub"}});
    h.rawTrusted(repMetaBoxHTML(s, c.now));

    h.rawTrusted(repSecTitle("1 · Sofortmaßnahmen (Erste Hilfe)"));
    h.open("div", {{"class", "rep-note rep-note-danger"}})
        .el("strong", "Schnelligkeit vor Vollständigkeit.")
        .text(" Die Meldefristen laufen ab ")
        .el("strong", "Kenntnis")
        .text(" des Vorfalls. Zeitpunkt der Kenntnisnahme und alle Schritte mit Zeitstempel dokumentieren.")
        .close();
    h.open("ol", {{"class", "rep-list"}});
    for (auto step : SOFORT) h.el("li", step);
    h.close();

    const std::string portal(NOTFALL_URL_BSI_PORTAL);
    h.rawTrusted(repSecTitle("2 · Meldefristen"));
    h.open("table", {{"class", "rep"}}).open("thead").open("tr").el("th", "Regime").el("th", "Frist").el("th", "Was");
    h.close().close().open("tbody");
    const std::pair<std::string_view, std::string_view> regimes[] = {
        {"NIS2 / BSIG", " – Frühwarnung"}, {"NIS2 / BSIG", " – Meldung"}, {"NIS2 / BSIG", " – Abschlussmeldung"},
        {"DSGVO", " – Art. 33 (Aufsichtsbehörde)"}, {"DSGVO", " – Art. 34 (Betroffene)"}};
    for (std::size_t i = 0; i < 5; ++i) {
        h.open("tr").open("td");
        if (i == 0 || i == 3) h.el("strong", regimes[i].first);
        else h.text(regimes[i].first);
        h.text(regimes[i].second).close().el("td", FRISTEN[i].first);
        if (i == 2)
            h.el("td", "Nach der 72-h-Meldung (oder früher bei Abschluss). Meldeweg: BSI-Portal " + portal + ".");
        else h.el("td", FRISTEN[i].second);
        h.close();
    }
    h.close().close();
    h.el("div",
         "Fristen beginnen ab Kenntnis des Vorfalls. NIS2-Meldungen über das BSI-Melde- und Informationsportal (MIP): " + portal +
             ".",
         {{"class", "rep-note"}});

    h.rawTrusted(repSecTitle("3 · Behörden- / Notfall-Kontakte"));
    h.open("table", {{"class", "rep"}}).open("thead").open("tr").el("th", "Stelle").el("th", "Zweck").el("th", "Kontakt / Web");
    h.close().close().open("tbody");
    h.open("tr").el("td", "BSI – Meldeportal (MIP)").el("td", "IT-Sicherheitsvorfälle, NIS2 / KRITIS – Sicherheitsvorfall melden");
    h.el("td", NOTFALL_URL_BSI_PORTAL).close();
    h.open("tr").el("td", "BfDI").el("td", "Bund + verbindliche, stets aktuelle Länderliste der Datenschutzbehörden");
    h.el("td", NOTFALL_URL_BFDI).close();
    h.open("tr").el("td", "LDI NRW").el("td", "Datenpanne melden (NRW; Zuständigkeit nach Sitz/Hauptniederlassung)");
    h.el("td", DATA_NOTFALL_LDI[0].url).close();
    h.open("tr").el("td", "ZAC / Polizei").el("td", "Zentrale Ansprechstelle Cybercrime des LKA; bei akuter Gefahr Notruf");
    h.open("td").text(NOTFALL_URL_ZAC).leaf("br").text("Notruf 110").close().close();
    h.close().close();
    h.el("div",
         "Zuständig ist i. d. R. die Datenschutz-Aufsichtsbehörde am (Haupt-)Sitz der Organisation. Verbindlich und aktuell: "
         "BfDI-Länderliste.",
         {{"class", "rep-note"}});

    h.rawTrusted(repSecTitle("4 · Eigene Notfallkontakte"));
    // Copies: creating the next role's record may move the earlier ones.
    struct Filled {
        std::string_view label;
        std::string fields[3];
    };
    std::vector<Filled> filled;
    for (const auto& r : NOTFALL_ROLLEN) {
        const auto& k = getNotfallContact(s, r.key);
        Filled f{r.label, {textOf(findKey(k, "name")), textOf(findKey(k, "tel")), textOf(findKey(k, "mail"))}};
        if (!isBlank(f.fields[0]) || !isBlank(f.fields[1]) || !isBlank(f.fields[2])) filled.push_back(std::move(f));
    }
    if (filled.empty()) {
        h.rawTrusted(repEmpty("Es sind noch keine eigenen Notfallkontakte hinterlegt. Im Notfall-Tab unter „Eigene "
                              "Notfallkontakte“ pflegen."));
    } else {
        h.open("table", {{"class", "rep"}}).open("thead").open("tr");
        h.el("th", "Rolle").el("th", "Name / Funktion").el("th", "Telefon").el("th", "E-Mail").close().close().open("tbody");
        for (const auto& f : filled) {
            h.open("tr").open("td").el("strong", f.label).close();
            for (const auto& v : f.fields) h.el("td", dashIfBlank(v));
            h.close();
        }
        h.close().close();
    }

    h.rawTrusted(repSecTitle("5 · BIA-Auszug – Wiederanlauf-Reihenfolge"));
    const auto procs = biaProcessList(s);
    if (procs.empty()) {
        h.rawTrusted(repEmpty("Es sind noch keine Prozesse erfasst (Prozessverzeichnis R5 / BIA). Ohne Prozesse kann keine "
                              "Wiederanlauf-Reihenfolge abgeleitet werden."));
    } else {
        const auto order = biaRestartOrder(s, procs);
        h.open("table", {{"class", "rep"}}).open("thead").open("tr");
        for (const char* col : {"Rang", "Prozess", "Einstufung", "RTO", "RPO", "MTA (R5)", "Eigener Rang", "Verantwortlich"})
            h.el("th", col);
        h.close().close().open("tbody");
        int rank = 0;
        for (std::size_t i : order) {
            const auto& p = procs[i];
            const auto& rec = ensureBia(s, p.id);
            h.open("tr").open("td").text(std::to_string(++rank));
            if (biaIsZentral(p.einstufung)) h.text(" ").el("strong", "(zentral)");
            h.close().open("td").el("strong", p.id);
            if (!isBlank(p.name)) h.text(" " + trim(p.name));
            h.close();
            cell(h, p.einstufung);
            cell(h, textOf(findKey(rec, "rto")));
            cell(h, textOf(findKey(rec, "rpo")));
            cell(h, p.mta);
            cell(h, textOf(findKey(rec, "prio")));
            cell(h, p.verantwortlich);
            h.close();
        }
        h.close().close();
        h.el("div",
             "Abgeleitete Reihenfolge: zentral eingestufte Prozesse zuerst, dann nach RTO bzw. MTA aufsteigend. Quelle: "
             "Prozessverzeichnis R5 + BIA-Felder.",
             {{"class", "rep-note"}});
    }

    h.rawTrusted(repSecTitle("6 · Kritische Prozesse & Systeme"));
    h.rawTrusted(repRegisterBlock(s, 5, std::nullopt));
    h.rawTrusted(repRegisterBlock(s, 6, "wichtig"));
    h.rawTrusted(repRegisterBlock(s, 8, "kritisch"));
    h.rawTrusted(repRegisterBlock(s, 3, std::nullopt));
    h.rawTrusted(repSecTitle("7 · Wiederherstellung"));
    h.rawTrusted(repRegisterBlock(s, 29, std::nullopt));
    h.rawTrusted(repRegisterBlock(s, 26, std::nullopt));
    h.rawTrusted(repSecTitle("8 · Kontakte & Dienstleister"));
    h.rawTrusted(repRegisterBlock(s, 2, std::nullopt));
    h.rawTrusted(repRegisterBlock(s, 23, std::nullopt));
    h.rawTrusted(repRegisterBlock(s, 27, std::nullopt));

    h.rawTrusted(repSecTitle("9 · Übernommene Playbooks / Reaktionspläne"));
    std::vector<DocEntry> playbooks;
    for (auto& e : docEntriesGefuehrt(s))
        if (docKategorie(e) == "Playbooks") playbooks.push_back(std::move(e));
    if (playbooks.empty()) {
        h.rawTrusted(repEmpty("Noch keine Playbooks übernommen – im Dokumente-Bereich übernehmen."));
    } else {
        const std::size_t n = playbooks.size();
        h.el("div",
             "Die folgenden Reaktionspläne wurden aus dem Dokumente-Bereich übernommen bzw. selbst erstellt und sind hier im "
             "Volltext eingebettet (" +
                 std::to_string(n) + " Playbook" + (n == 1 ? "" : "s") + "). Stand jeweils laut Arbeitskopie.",
             {{"class", "rep-note"}});
        for (std::size_t i = 0; i < n; ++i) {
            const auto& e = playbooks[i];
            h.open("div", {{"class", i == 0 ? "rep-playbook" : "rep-playbook rep-playbook-next"}});
            h.el("div", docTitle(e), {{"class", "rep-soa-chap"}});
            const std::string body = docCurrentHTML(s, e.file);
            if (isBlank(body)) {
                h.rawTrusted(repEmpty("Dieses Playbook wurde übernommen, hat aber noch keinen Inhalt."));
            } else {
                // Document markup reaches the print only through the documents' sanitiser.
                h.open("div", {{"class", "doc-print"}})
                    .rawTrusted(c.sanitize ? c.sanitize(body) : esc(body))
                    .close();
            }
            h.close();
        }
    }
    h.el("div",
         "Dieser Notfallplan ist eine Orientierungshilfe (Stand 06/2026) und ersetzt keine Rechtsberatung. Meldefristen beginnen "
         "ab Kenntnis des Vorfalls. Prüfen Sie Zuständigkeit und Fristen im Ernstfall anhand der aktuellen Gesetzestexte "
         "(BSIG/NIS2, DSGVO) und der zuständigen Behörde; im Zweifel Datenschutzbeauftragte(n) bzw. Rechtsbeistand einbinden.",
         {{"class", "rep-disclaimer"}});
    h.rawTrusted(repFootHTML(title, c.now));
    h.close();
    return {reportPrintTitle("Notfallplan", c.now.nowMs), h.str()};
}

}  // namespace meridal
