// Management reports: the management report, the combined annual review and the project
// progress report. Plan and supplier figures come through ReportProviders.
#include <algorithm>
#include <cmath>
#include <regex>

#include "bia/bia.hpp"
#include "deadlines/deadlines.hpp"
#include "emergency/schulung.hpp"
#include "registers/rows.hpp"
#include "reports/management.hpp"
#include "reports/norms.hpp"
#include "reports/reports.hpp"
#include "reports/shell.hpp"
#include "requirements/assessment.hpp"
#include "risk/dashboard.hpp"
#include "risk/evaluation.hpp"
#include "risk/links.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace {

void dashCell(Html& h, std::string_view v, Html::Attrs attrs = {}) {
    if (isBlank(v)) {
        attrs.emplace_back("class", "rep-muted");
        h.el("td", "—", attrs);
    } else {
        h.el("td", trim(v), attrs);
    }
}


std::vector<const json::value*> nonEmptyRows(State& s, int nr) {
    std::vector<const json::value*> out;
    const auto* reg = registerByNr(nr);
    if (!reg) return out;
    for (const auto& r : getRegRows(s, *reg))
        if (!regRowEmpty(r)) out.push_back(&r);
    return out;
}

std::vector<ReportSupplier> suppliersOf(ReportContext& c) {
    if (c.providers && c.providers->suppliers) return c.providers->suppliers(c.state);
    return {};
}

std::string bulletWithLeadImpl(std::string_view text) {
    // The lead-in up to the dash is bold.
    Html h;
    const auto p = text.find(" — ");
    // The incidents line of the management report carries no bold lead-in.
    if (p == std::string_view::npos || text.rfind("Keine Vorfälle erfasst — Vorfallsregister", 0) == 0) h.text(text);
    else h.el("strong", text.substr(0, p)).text(text.substr(p));
    return h.str();
}

}  // namespace

namespace management_detail {
std::string n(long v) { return std::to_string(v); }

void tableHead(Html& h, std::initializer_list<std::string_view> cols, std::string_view cls) {
    h.open("table", {{"class", cls}}).open("thead").open("tr");
    for (auto c : cols) h.el("th", c);
    h.close().close().open("tbody");
}

std::string today(const ReportContext& c) { return reportToday(c.now); }

ReportPlan planOf(ReportContext& c) {
    if (c.providers && c.providers->plan) return c.providers->plan(c.state);
    return {};
}

void recommendationList(Html& h, const std::vector<std::string>& recs) {
    h.open("ol", {{"class", "rep-list"}});
    for (const auto& r : recs) h.open("li").rawTrusted(bulletWithLeadImpl(r)).close();
    h.close();
}
}  // namespace management_detail

using namespace management_detail;

std::size_t gfNonEmptyRows(State& s, int nr) { return nonEmptyRows(s, nr).size(); }

bool gfStatusErledigt(std::string_view text) {
    const std::string t = lowerDe(trim(text));
    if (t.empty()) return false;
    for (std::string_view w : {"erledigt", "abgeschlossen", "abgeschl", "geschlossen", "umgesetzt", "done", "closed", "fertig"})
        if (t.find(w) != std::string::npos) return true;
    return false;
}

int gfRiskValue(const json::value& row) {
    const std::string v = trim(regCell(row, 6));
    if (!v.empty() && std::all_of(v.begin(), v.end(), [](unsigned char ch) { return std::isdigit(ch); }) && v.size() < 9) {
        const int x = std::stoi(v);
        if (x > 0) return x;
    }
    const int w = riskScale(regCell(row, 4)), a = riskScale(regCell(row, 5));
    return w > 0 && a > 0 ? w * a : 0;
}

std::string fristRegLabel(const FristItem& f) {
    // Document and BIA deadlines have no register number: their source name, as in the Fristen tab.
    if (f.regNr == "DOC") return "Dokumente";
    if (f.regNr == "BIA") return "BIA";
    return "R" + f.regNr;
}

GfFigures gfFigures(ReportContext& c) {
    auto& s = c.state;
    GfFigures g;
    g.stats = computeReportStats(s);
    g.risk = computeRiskStats(s);
    for (const auto* r : nonEmptyRows(s, 10))
        if (!gfStatusErledigt(regCell(*r, 5))) g.openR10.push_back(r);
    for (const auto* r : nonEmptyRows(s, 12))
        if (!gfStatusErledigt(regCell(*r, 6))) g.openR12.push_back(r);
    for (const auto* r : nonEmptyRows(s, 9)) {
        const int w = riskScale(regCell(*r, 4)), a = riskScale(regCell(*r, 5));
        if (riskLevelFromWA(w, a) != RiskBand::Hoch) continue;
        const std::string opt = lowerDe(trim(regCell(*r, 8)));
        if (opt.empty() || opt.find("akzeptier") != std::string::npos || isBlank(regCell(*r, 10))) ++g.highUntreated;
    }
    const auto todayDate = localDate(c.now.nowMs, c.now.utcOffsetMinutes);
    for (auto& f : collectFristen(s, todayDate)) {
        if (f.st.key == "overdue") ++g.overdue;
        else if (f.st.key == "soon") ++g.soon;
        else continue;
        g.fristen.push_back(std::move(f));
    }
    g.procs = biaProcessList(s);
    for (const auto& p : g.procs) {
        const auto& rec = ensureBia(s, p.id);
        if (!isBlank(textOf(findKey(rec, "rto"))) || !isBlank(textOf(findKey(rec, "rpo")))) ++g.biaCovered;
        g.biaZentral += biaIsZentral(p.einstufung);
    }
    g.incidents = int(gfNonEmptyRows(s, 19));
    g.reports = int(gfNonEmptyRows(s, 20));
    g.suppliers = suppliersOf(c);
    for (const auto& sp : g.suppliers) {
        if (sp.score < 0) ++g.supNone;
        else if (sp.score >= 85) ++g.supGreen;
        else if (sp.score >= 60) ++g.supYellow;
        else ++g.supRed;
    }
    g.plan = planOf(c);
    g.planPct = pct(g.plan.stepsDone, g.plan.stepsTotal);
    g.checksDone = schulungDoneCount(s);
    g.checksTotal = schulungTotalChecks();
    g.checksPct = pct(g.checksDone, g.checksTotal);
    return g;
}

std::vector<std::string> gfRecommendations(const GfFigures& g) {
    std::vector<std::string> out;
    const int open = int(g.openR10.size() + g.openR12.size());
    if (g.highUntreated > 0)
        out.push_back(n(g.highUntreated) +
                      " Risiko(en) der Stufe „hoch\" ohne dokumentierte Behandlung — Behandlungsoption und Verantwortliche "
                      "festlegen bzw. Risikoakzeptanz durch die Leitung dokumentieren.");
    if (g.overdue > 0)
        out.push_back(n(g.overdue) + " Frist(en) überfällig — Prüf-/Review-Termine umgehend nachholen und Wiedervorlage setzen.");
    if (g.supRed > 0)
        out.push_back(n(g.supRed) +
                      " Lieferant(en) mit roter Ampel (<60) — Sicherheitsdefizite adressieren, Nachbewertung anstoßen oder Exit "
                      "prüfen.");
    if (g.supNone > 0)
        out.push_back(n(g.supNone) + " Lieferant(en) ohne Bewertung — NIS-2-Selbstbewertung der kritischen Dienstleister einholen.");
    if (open > 0)
        out.push_back(n(open) + " offene Maßnahme(n) (R10/R12) — Umsetzungsstand und Fälligkeiten im nächsten Review priorisieren.");
    if (!g.procs.empty() && g.biaCovered < int(g.procs.size()))
        out.push_back("BIA unvollständig — für " + n(long(g.procs.size()) - g.biaCovered) +
                      " Prozess(e) fehlen RTO/RPO-Vorgaben; Wiederanlaufziele festlegen.");
    if (g.procs.empty())
        out.push_back("Keine BIA hinterlegt — kritische Geschäftsprozesse identifizieren und Wiederanlaufziele (RTO/RPO) festlegen.");
    const int offen = g.stats.count("Offen");
    if (g.stats.compl_ < 100 && offen > 0)
        out.push_back(n(offen) + " Anforderung(en) noch offen — Erfüllungsgrad (" + n(g.stats.compl_) +
                      "%) durch Bearbeitung der offenen Punkte weiter steigern.");
    if (g.incidents == 0 && g.reports == 0)
        out.push_back("Keine Vorfälle erfasst — Vorfallsregister (R19) im Ernstfall konsequent führen; Meldeketten (BSI 24/72 h) "
                      "regelmäßig üben.");
    if (g.planPct < 100)
        out.push_back("ISMS-Projektfortschritt bei " + n(g.planPct) +
                      "% — offene Projektschritte (Aufbau) mit der Leitung terminieren.");
    if (g.checksTotal > 0 && g.checksPct < 100)
        out.push_back("GF-Checkliste zu " + n(g.checksPct) + "% erledigt (" + n(g.checksDone) + "/" + n(g.checksTotal) +
                      ") — offene Checkpunkte aus der NIS-2-Schulungsreihe abarbeiten.");
    if (out.empty())
        out.push_back("Keine dringenden Handlungsbedarfe aus den aktuellen Kennzahlen ableitbar. Turnusmäßige Pflege von Risiken, "
                      "Maßnahmen, Fristen und Nachweisen fortführen.");
    return out;
}

std::vector<const json::value*> gfTopRisks(State& s) {
    auto rows = nonEmptyRows(s, 9);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const json::value* a, const json::value* b) { return gfRiskValue(*a) > gfRiskValue(*b); });
    if (rows.size() > 8) rows.resize(8);
    return rows;
}

namespace {

void verbTable(Html& h, const ReportStats& st) {
    if (st.total == 0) {
        h.rawTrusted(repEmpty("— keine Daten zum Erfüllungsstand —"));
        return;
    }
    tableHead(h, {"Verbindlichkeit", "Gesamt", "Erfüllt / N.A.", "Erfüllungsgrad"});
    for (const auto& k : st.verbOrder) {
        const auto& g = st.verb.at(k);
        h.open("tr").el("td", k).el("td", n(g.total), {{"class", "num"}}).el("td", n(g.done), {{"class", "num"}});
        h.el("td", n(pct(g.done, g.total)) + "%", {{"class", "num"}}).close();
    }
    h.close().close();
    tableHead(h, {"Status", "Erfüllt", "Teilweise", "In Arbeit", "Nicht erfüllt", "Offen", "N.A."});
    h.open("tr").el("td", "Anforderungen (" + n(st.total) + ")");
    for (const char* k : {"Erfüllt", "Teilweise", "In Arbeit", "Nicht erfüllt", "Offen", "N.A."})
        h.el("td", n(st.count(k)), {{"class", "num"}});
    h.close().close().close();
}

void riskSection(Html& h, State& s, const RiskStats& rs) {
    h.rawTrusted(repSecTitle("Risikolage · Restrisiken & Top-Risiken (R9)"));
    if (!rs.hasReg) {
        h.rawTrusted(repEmpty("Kein Risikoregister (R9) vorhanden."));
        return;
    }
    const auto top = gfTopRisks(s);
    if (rs.total == 0 && top.empty()) {
        h.rawTrusted(repEmpty("Im Risikoregister (R9) sind noch keine Risiken erfasst."));
        return;
    }
    tableHead(h, {"Restrisiko-Stufe", "Anzahl", "Anteil"});
    const std::tuple<const char*, int, const char*> rows[] = {
        {"hoch", rs.hoch, "#c53030"}, {"mittel", rs.mittel, "#d69e2e"}, {"niedrig", rs.niedrig, "#158463"}};
    for (const auto& [name, cnt, col] : rows)
        h.open("tr").open("td").rawTrusted(repDot(col)).text(name).close().el("td", n(cnt), {{"class", "num"}})
            .el("td", n(pct(cnt, rs.total)) + "%", {{"class", "num"}}).close();
    if (rs.unbewertet > 0)
        h.open("tr").open("td").rawTrusted(repDot("#a0aec0")).text("unbewertet").close()
            .el("td", n(rs.unbewertet), {{"class", "num"}}).el("td", n(pct(rs.unbewertet, rs.total)) + "%", {{"class", "num"}})
            .close();
    h.close().close();
    tableHead(h, {"Risiko-ID", "Asset / Prozess · Bedrohung", "Wert", "Behandlung", "Status"});
    for (const auto* r : top) {
        std::string what;
        for (std::size_t col : {1u, 2u}) {
            const std::string v = trim(regCell(*r, col));
            if (!v.empty()) what += (what.empty() ? "" : " · ") + v;
        }
        const int v = gfRiskValue(*r);
        h.open("tr");
        dashCell(h, regCell(*r, 0));
        dashCell(h, what);
        dashCell(h, v > 0 ? n(v) : "", {{"style", "text-align:right"}});
        dashCell(h, regCell(*r, 8));
        dashCell(h, regCell(*r, 10));
        h.close();
    }
    h.close().close();
}

void measuresSection(Html& h, const GfFigures& g) {
    h.rawTrusted(repSecTitle("Offene Maßnahmen (Risikobehandlung R10 + Maßnahmenregister R12)"));
    const std::size_t total = g.openR10.size() + g.openR12.size();
    h.open("div", {{"class", "rep-note"}})
        .el("strong", n(long(total)) + " offene Maßnahmen")
        .text(" · davon " + n(long(g.openR10.size())) + " aus dem Risikobehandlungsplan (R10) und " + n(long(g.openR12.size())) +
              " aus dem Maßnahmenregister (R12).")
        .close();
    if (total == 0) {
        h.rawTrusted(repEmpty("— keine offenen Maßnahmen erfasst —"));
        return;
    }
    tableHead(h, {"Quelle", "Maßnahme", "Verantwortlich", "Fälligkeit", "Status"});
    std::size_t shown = 0;
    for (const auto* r : g.openR10) {
        if (shown++ >= 8) break;
        const std::string m = isBlank(regCell(*r, 2)) ? regCell(*r, 1) : regCell(*r, 2);
        h.open("tr").el("td", "R10");
        dashCell(h, m), dashCell(h, regCell(*r, 3)), dashCell(h, regCell(*r, 4)), dashCell(h, regCell(*r, 5));
        h.close();
    }
    for (const auto* r : g.openR12) {
        if (shown++ >= 8) break;
        const std::string m = isBlank(regCell(*r, 2)) ? regCell(*r, 0) : regCell(*r, 2);
        h.open("tr").el("td", "R12");
        dashCell(h, m), dashCell(h, regCell(*r, 3)), dashCell(h, regCell(*r, 5)), dashCell(h, regCell(*r, 6));
        h.close();
    }
    h.close().close();
}

void art21RiskSection(Html& h, State& s) {
    h.rawTrusted(repSecTitle("Risiko-Behandlung ↔ NIS-2 Art. 21"));
    int counts[10] = {};
    int assigned = 0, total = 0;
    for (const auto& r : riskUnified(s)) {
        ++total;
        const auto letters = isBlank(r.id) ? std::vector<char>{} : effRiskNis2(s, trim(r.id));
        if (!letters.empty()) ++assigned;
        for (char l : letters)
            if (l >= 'a' && l <= 'j') ++counts[l - 'a'];
    }
    int gaps = 0;
    for (int c : counts) gaps += c == 0;
    std::string note = "Abdeckung der Risikominderungsmaßnahmen je NIS-2-Bereich (Art. 21 Abs. 2). " + n(assigned) + " von " +
                       n(total) + " Risiken sind mindestens einem Bereich zugeordnet";
    note += gaps > 0 ? " · " + n(gaps) + " Bereich(e) ohne behandeltes Risiko (Lücke)" : " · alle Bereiche abgedeckt";
    h.el("div", note + ".", {{"class", "rep-note"}});
    tableHead(h, {"Art. 21", "Maßnahmenbereich", "Risiken", "Status"});
    for (char l : NIS2_ART21_ORDER) {
        const int c = counts[l - 'a'];
        h.open("tr").el("td", std::string(1, l) + ")").el("td", art21Label(l)).el("td", n(c), {{"class", "num"}});
        if (c == 0) h.open("td").el("strong", "Lücke", {{"style", "color:#c53030"}}).close();
        else h.el("td", n(c) + (c == 1 ? " Risiko mit Bezug" : " Risiko(en) mit Bezug"));
        h.close();
    }
    h.close().close();
}

void fristenSection(Html& h, const GfFigures& g) {
    h.rawTrusted(repSecTitle("Anstehende & überfällige Fristen"));
    if (g.fristen.empty()) {
        h.rawTrusted(repEmpty("— keine überfälligen oder kurzfristig fälligen Fristen —"));
        return;
    }
    tableHead(h, {"Reg.", "Eintrag", "Frist-Art", "Datum", "Status"});
    for (std::size_t i = 0; i < g.fristen.size() && i < 10; ++i) {
        const auto& f = g.fristen[i];
        h.open("tr").el("td", fristRegLabel(f));
        dashCell(h, f.eintrag);
        dashCell(h, f.fristArt);
        h.el("td", fmtFristDate(f.date)).el("td", f.st.label).close();
    }
    h.close().close();
    if (g.fristen.size() > 10)
        h.el("div", "Weitere " + n(long(g.fristen.size() - 10)) + " relevante Fristen im Fristen-Tab der App.", {{"class", "rep-note"}});
}

void biaSection(Html& h, State& s, const GfFigures& g) {
    h.rawTrusted(repSecTitle("Business-Impact-Analyse & Wiederanlauf"));
    if (g.procs.empty()) {
        h.rawTrusted(repEmpty("— keine Prozesse in der BIA / im Register R5 erfasst —"));
        return;
    }
    h.open("div", {{"class", "rep-note"}})
        .el("strong", n(g.biaCovered) + " von " + n(long(g.procs.size())) +
                          " Prozessen mit hinterlegter Wiederanlauf-Vorgabe (RTO/RPO)");
    if (g.biaZentral > 0) h.text(" · " + n(g.biaZentral) + " als zentral/kritisch eingestuft");
    h.text(".").close();
    const auto order = biaRestartOrder(s, g.procs);
    tableHead(h, {"Prozess-ID", "Prozess", "Einstufung", "RTO", "RPO", "MTA/MTPD"});
    for (std::size_t i = 0; i < order.size() && i < 8; ++i) {
        const auto& p = g.procs[order[i]];
        const auto& rec = ensureBia(s, p.id);
        h.open("tr");
        dashCell(h, p.id), dashCell(h, p.name), dashCell(h, p.einstufung);
        dashCell(h, textOf(findKey(rec, "rto"))), dashCell(h, textOf(findKey(rec, "rpo"))), dashCell(h, p.mta);
        h.close();
    }
    h.close().close();
    std::vector<std::string> over;
    for (const auto& p : g.procs) {
        const double rto = biaHours(textOf(findKey(ensureBia(s, p.id), "rto"))), mta = biaHours(p.mta);
        if (std::isfinite(rto) && std::isfinite(mta) && rto > mta) over.push_back(p.id + " " + trim(p.name));
    }
    if (!over.empty()) {
        std::string list;
        for (std::size_t i = 0; i < over.size() && i < 6; ++i) list += (i ? "; " : "") + over[i];
        if (over.size() > 6) list += " …";
        h.el("div",
             n(long(over.size())) +
                 " Prozess(e) mit RTO > MTA/MTPD (Wiederanlaufziel überschreitet die maximal tolerierbare Ausfallzeit): " + list,
             {{"class", "rep-note rep-note-danger"}});
    }
}

void supplierSection(Html& h, const GfFigures& g) {
    h.rawTrusted(repSecTitle("Lieferketten-Sicherheit (SCRM)"));
    if (g.suppliers.empty()) {
        h.rawTrusted(repEmpty("— keine Lieferanten im Register R27 erfasst —"));
        return;
    }
    const long all = long(g.suppliers.size());
    tableHead(h, {"Ampel", "Anzahl", "Anteil"});
    const std::pair<const char*, int> rows[] = {
        {"Grün (≥85)", g.supGreen}, {"Gelb (60–84)", g.supYellow}, {"Rot (<60)", g.supRed}, {"ohne Bewertung", g.supNone}};
    for (const auto& [name, cnt] : rows)
        h.open("tr").el("td", name).el("td", n(cnt), {{"class", "num"}}).el("td", n(pct(cnt, all)) + "%", {{"class", "num"}}).close();
    h.close().close();
    auto sorted = g.suppliers;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ReportSupplier& a, const ReportSupplier& b) {
        if ((a.score < 0) != (b.score < 0)) return b.score < 0;
        return a.score < b.score;
    });
    tableHead(h, {"Lieferant", "Kategorie", "Score", "Ampel"});
    for (std::size_t i = 0; i < sorted.size() && i < 8; ++i) {
        const auto& sp = sorted[i];
        h.open("tr");
        dashCell(h, sp.name), dashCell(h, sp.kategorie), dashCell(h, sp.score >= 0 ? n(sp.score) : "");
        h.el("td", sp.score < 0 ? "noch nicht bewertet" : sp.score >= 85 ? "Grün" : sp.score >= 60 ? "Gelb" : "Rot");
        h.close();
    }
    h.close().close();
}

void kpiSection(Html& h, State& s) {
    const RegisterDef* reg = kpiRegister();
    const int nr = reg ? reg->nr : 24;
    h.rawTrusted(repSecTitle("Kennzahlen / KPIs (R" + n(nr) + ")"));
    const auto rows = reg ? nonEmptyRows(s, nr) : std::vector<const json::value*>{};
    if (rows.empty()) {
        h.rawTrusted(repEmpty("Im Kennzahlen-/KPI-Register (R" + n(nr) + ") sind noch keine Kennzahlen erfasst."));
        return;
    }
    auto find = [&](std::initializer_list<std::string_view> needles) -> std::optional<std::size_t> {
        for (auto nd : needles)
            for (std::size_t i = 0; i < reg->spalten.size(); ++i)
                if (lowerDe(reg->spalten[i]).find(nd) != std::string::npos) return i;
        return std::nullopt;
    };
    const std::size_t cId = find({"kennzahl-id", "id"}).value_or(0), cName = find({"bezeichnung"}).value_or(1);
    const auto cGrenz = find({"grenzwert"}), cIst = find({"istwert"}), cBew = find({"bewertung"}), cVer = find({"verantwortlich"});
    Html note;
    note.open("div", {{"class", "rep-note"}}).el("strong", n(long(rows.size())) + " Kennzahl(en) erfasst");
    if (cBew) {
        static const std::regex good("^(ja|wirksam|ok|gr[üu]n|erf[üu]llt)"), bad("^(nein|unwirksam|nicht|rot)");
        int w = 0, u = 0;
        for (const auto* r : rows) {
            const std::string t = lowerDe(trim(regCell(*r, *cBew)));
            if (std::regex_search(t, good)) ++w;
            else if (std::regex_search(t, bad)) ++u;
        }
        note.text(" · " + n(w) + " als wirksam, " + n(u) + " als unwirksam bewertet.");
    }
    note.close();
    h.rawTrusted(note.str());
    h.open("table", {{"class", "rep"}}).open("thead").open("tr").el("th", "ID").el("th", "Bezeichnung");
    const std::pair<std::optional<std::size_t>, const char*> extra[] = {
        {cGrenz, "Grenzwert"}, {cIst, "Istwert"}, {cBew, "Bewertung"}, {cVer, "Verantwortlich"}};
    for (const auto& [col, name] : extra)
        if (col) h.el("th", name);
    h.close().close().open("tbody");
    for (std::size_t i = 0; i < rows.size() && i < 10; ++i) {
        h.open("tr");
        dashCell(h, regCell(*rows[i], cId)), dashCell(h, regCell(*rows[i], cName));
        for (const auto& [col, name] : extra)
            if (col) dashCell(h, regCell(*rows[i], *col));
        h.close();
    }
    h.close().close();
    if (rows.size() > 10)
        h.el("div", "Weitere " + n(long(rows.size() - 10)) + " Kennzahl(en) im Register R" + n(nr) + " der App.", {{"class", "rep-note"}});
}


}  // namespace

ReportDoc buildGfReport(ReportContext& c) {
    auto& s = c.state;
    const std::string title = "Geschäftsführungs-Report — NIS-2 / VdS 10100";
    const auto g = gfFigures(c);
    const auto& st = g.stats;
    const int open = int(g.openR10.size() + g.openR12.size());
    const int rest = g.risk.hasReg ? g.risk.hoch + g.risk.mittel + g.risk.niedrig : 0;
    Html h;
    h.open("div", {{"class", "rep-doc-root"}});
    h.rawTrusted(repHeadHTML(s, title));
    h.el("div",
         "Management-Report: modulübergreifende Steuerungs-Kennzahlen des ISMS für die Geschäftsführung (Stichtag " + today(c) +
             "). Verdichtete Sicht auf Erfüllungsgrad, Risiken, Maßnahmen, Fristen, Wiederanlauf, Lieferkette und Vorfälle.",
         {{"class", "rep-sub"}});
    h.rawTrusted(repMetaBoxHTML(s, c.now));
    h.rawTrusted(repSecTitle("Management-Summary · Kennzahlen auf einen Blick"));
    std::string biaValue = n(g.biaCovered) + (g.procs.empty() ? "" : " / " + n(long(g.procs.size())));
    std::string biaSub = "Prozesse mit RTO/RPO" + (g.biaZentral > 0 ? " · " + n(g.biaZentral) + " zentral" : std::string());
    h.rawTrusted(repKpiGrid({
        {"Erfüllungsgrad gesamt", n(st.compl_) + "%", n(st.done) + " von " + n(st.total) + " Anforderungen erfüllt / N.A.", st.compl_},
        {"Restrisiken", n(rest),
         n(g.risk.hoch) + " hoch · " + n(g.risk.mittel) + " mittel · " + n(g.risk.niedrig) + " niedrig"},
        {"Anstehende Fristen", n(g.overdue + g.soon), n(g.overdue) + " überfällig · " + n(g.soon) + " fällig in ≤ 30 Tagen"},
        {"Offene Maßnahmen", n(open), "R10: " + n(long(g.openR10.size())) + " · R12: " + n(long(g.openR12.size()))},
        {"Lieferanten-Ampel", n(g.supGreen) + " / " + n(g.supYellow) + " / " + n(g.supRed),
         "grün / gelb / rot · " + n(g.supNone) + " ohne Bewertung", -1, true},
        {"BIA-Abdeckung", biaValue, biaSub},
        {"Vorfälle & Meldungen", n(g.incidents), n(g.reports) + " BSI-Meldungen erfasst"},
        {"ISMS-Projektfortschritt", n(g.planPct) + "%",
         n(g.plan.stepsDone) + " von " + n(g.plan.stepsTotal) + " Projektschritten (Aufbau)", g.planPct},
        {"GF-Checklisten-Fortschritt", n(g.checksPct) + "%",
         n(g.checksDone) + " von " + n(g.checksTotal) + " Checkpunkten erledigt (Schulung)", g.checksPct},
    }));
    h.rawTrusted(repSecTitle("Erfüllungsstand je Normbereich (Verbindlichkeit)"));
    verbTable(h, st);
    riskSection(h, s, g.risk);
    measuresSection(h, g);
    art21RiskSection(h, s);
    fristenSection(h, g);
    biaSection(h, s, g);
    supplierSection(h, g);
    h.rawTrusted(repSecTitle("Sicherheitsvorfälle & Behördenmeldungen"));
    tableHead(h, {"Kennzahl", "Anzahl"});
    h.open("tr").el("td", "Erfasste Vorfälle (Logbuch R19)").el("td", n(g.incidents), {{"class", "num"}}).close();
    h.open("tr").el("td", "BSI-Meldungen (R20)").el("td", n(g.reports), {{"class", "num"}}).close();
    h.close().close();
    if (g.incidents == 0 && g.reports == 0) h.rawTrusted(repEmpty("— keine Vorfälle oder Meldungen erfasst —"));
    kpiSection(h, s);
    // Title, note and chart stay on one page: the chart is scaled to fit it.
    h.open("div", {{"class", "rep-keep"}});
    h.rawTrusted(repSecTitle("Projektfortschritt (Gantt)"));
    h.open("div", {{"class", "rep-note"}})
        .text("Gesamt-Projektfortschritt (ISMS-Aufbau): ")
        .el("strong", n(g.planPct) + "%")
        .text(" · " + n(g.plan.stepsDone) + " von " + n(g.plan.stepsTotal) +
              " Schritten erledigt / N.A. Balken = geplante Dauer je Phase/Vorgang, Füllung = Erfüllungsstand; rote Linie = "
              "heute.")
        .close();
    if (g.plan.ganttSvg.empty()) h.rawTrusted(repEmpty("Projektplan-Grafik derzeit nicht verfügbar."));
    else h.open("div", {{"class", "rep-gantt"}}).rawTrusted(g.plan.ganttSvg).close();
    h.close();
    h.rawTrusted(repSecTitle("Handlungsempfehlungen & nächste GF-Entscheidungen"));
    recommendationList(h, gfRecommendations(g));
    h.el("div",
         "Dieser Report verdichtet den im Tool erfassten Stand zum " + today(c) +
             ". Die Kennzahlen ersetzen keine Rechts- oder Zertifizierungsberatung und keine vollständige Risikoanalyse. Alle "
             "Daten bleiben ausschließlich lokal.",
         {{"class", "rep-note"}});
    h.rawTrusted(repFootHTML(title, c.now));
    h.close();
    return {reportPrintTitle("GF-Report", c.now.nowMs), h.str()};
}

}  // namespace meridal
