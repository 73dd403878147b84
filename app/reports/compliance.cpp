// Reports over the requirement assessments: compliance report, statement of applicability
// and the evidence report in NIS-2 order.
#include <algorithm>
#include <map>

#include "reports/reports.hpp"
#include "reports/shell.hpp"
#include "requirements/assessment.hpp"
#include "requirements/evidence.hpp"
#include "requirements/itact.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace {

// Report order of the statuses.
constexpr std::string_view STATUS_LABELS_REP[] = {"Erfüllt", "Teilweise", "In Arbeit", "Nicht erfüllt", "Offen", "N.A."};

bool chapterLess(const std::string& a, const std::string& b) {
    const bool an = !a.empty() && std::all_of(a.begin(), a.end(), ::isdigit);
    const bool bn = !b.empty() && std::all_of(b.begin(), b.end(), ::isdigit);
    if (an != bn) return an;  // numbered chapters before "A"
    if (an) return std::stoi(a) < std::stoi(b);
    return a < b;
}

std::string clauseLabel(const Anforderung& a) {
    constexpr std::string_view prefix = "VdS10100-";
    return a.id.rfind(prefix, 0) == 0 ? a.id.substr(prefix.size()) : a.id;
}

std::string chapterTitle(const std::string& kap) {
    for (const auto& a : anforderungen())
        if (a.kapitel == kap) return a.kapitel_titel;
    return {};
}

std::vector<const Anforderung*> chapterItems(const std::string& kap) {
    std::vector<const Anforderung*> out;
    for (const auto& a : anforderungen())
        if (a.kapitel == kap) out.push_back(&a);
    return out;
}

std::string pctText(long part, long total) { return std::to_string(pct(part, total)) + "%"; }

void groupTable(Html& h, std::string_view firstCol, const std::map<std::string, ReportGroupCount, std::less<>>& m,
                const std::vector<std::string>& order) {
    h.open("table", {{"class", "rep"}}).open("thead").open("tr");
    h.el("th", firstCol).el("th", "Gesamt", {{"class", "num"}}).el("th", "Erfüllt / N.A.", {{"class", "num"}});
    h.el("th", "Erfüllungsgrad", {{"class", "num"}});
    h.close().close().open("tbody");
    for (const auto& k : order) {
        const auto& g = m.at(k);
        h.open("tr").el("td", k).el("td", std::to_string(g.total), {{"class", "num"}});
        h.el("td", std::to_string(g.done), {{"class", "num"}}).el("td", pctText(g.done, g.total), {{"class", "num"}});
        h.close();
    }
    h.close().close();
}

// The evidence's validity date as the reports print it; expired ones stand out.
void evidenceDateLine(Html& h, const EvidenceValidity& v) {
    if (v.kind == EvidenceKind::None) return;
    h.el("br", "");
    const std::string line = "Nachweis gültig bis " + v.text;
    if (v.kind == EvidenceKind::Expired) h.el("strong", line + " – abgelaufen", {{"class", "rep-nodoc"}});
    else if (v.kind == EvidenceKind::Soon) h.el("strong", line + " – " + evidenceDueText(v), {{"class", "rep-soon"}});
    else h.text(line);
}

std::string linkedEvidenceCell(State& s, const Anforderung& a, const LocalTime& now) {
    const std::string t = linkedEvidenceText(s, a);
    const auto v = evidenceValidity(s, a.id, now.nowMs, now.utcOffsetMinutes);
    Html h;
    if (t.empty() && v.kind == EvidenceKind::None) h.el("span", "—", {{"class", "rep-muted"}});
    else h.text(t.empty() ? "—" : t);
    evidenceDateLine(h, v);
    return h.str();
}

// Requirements whose evidence carries a validity date: expired first, then by date.
void evidenceDatesSection(Html& h, State& s, const LocalTime& now) {
    struct Row {
        const Anforderung* a;
        EvidenceValidity v;
    };
    std::vector<Row> rows;
    for (const auto& a : anforderungen()) {
        auto v = evidenceValidity(s, a.id, now.nowMs, now.utcOffsetMinutes);
        if (v.kind != EvidenceKind::None) rows.push_back({&a, std::move(v)});
    }
    if (rows.empty()) return;
    std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.v.days < y.v.days; });
    int expired = 0;
    for (const auto& r : rows) expired += r.v.kind == EvidenceKind::Expired;
    h.rawTrusted(repSecTitle("Befristete Nachweise"));
    h.open("div", {{"class", "rep-note"}})
        .el("strong", std::to_string(rows.size()) + " Nachweis(e) mit Gültigkeitsdatum")
        .text(" · davon " + std::to_string(expired) + " abgelaufen.")
        .close();
    h.open("table", {{"class", "rep"}}).open("thead").open("tr");
    h.el("th", "Klausel", {{"style", "width:78px"}}).el("th", "Anforderung").el("th", "Status", {{"style", "width:78px"}});
    h.el("th", "Gültig bis", {{"style", "width:84px"}}).el("th", "Zustand", {{"style", "width:150px"}});
    h.close().close().open("tbody");
    for (const auto& r : rows) {
        h.open("tr").el("td", clauseLabel(*r.a), {{"class", "kls"}}).el("td", nwShortText(*r.a));
        h.el("td", reportStatus(s, r.a->id)).el("td", r.v.text);
        if (r.v.kind == EvidenceKind::Expired) h.el("td", "abgelaufen", {{"class", "rep-nodoc"}});
        else if (r.v.kind == EvidenceKind::Soon) h.el("td", evidenceDueText(r.v), {{"class", "rep-soon"}});
        else h.el("td", "gültig");
        h.close();
    }
    h.close().close();
}

}  // namespace

std::vector<std::string> reportChapterOrder() {
    std::vector<std::string> out;
    for (const auto& a : anforderungen())
        if (std::find(out.begin(), out.end(), a.kapitel) == out.end()) out.push_back(a.kapitel);
    std::stable_sort(out.begin(), out.end(), chapterLess);
    return out;
}

std::string soaShortText(const Anforderung& a) { return cutTextAtWord(collapseSpaces(a.control), 180, 177); }
std::string nwShortText(const Anforderung& a) { return cutTextAtWord(collapseSpaces(a.control), 150, 147); }

bool nwHasNachweis(const json::object& as) {
    if (!isBlank(textOf(findKey(as, "evidenz")))) return true;
    for (const char* k : {"evAttach", "evLinks"})
        if (const auto* v = findKey(as, k); v && v->is_array() && !v->get_array().empty()) return true;
    return false;
}

std::string linkedEvidenceText(State& s, const Anforderung& a) {
    const auto& as = reportAssess(s, a.id);
    std::vector<std::string> parts;
    if (!a.dokumente.empty()) {
        std::string d;
        for (const auto& x : a.dokumente) d += (d.empty() ? "" : "; ") + x;
        parts.push_back("Dok.: " + d);
    }
    const std::string ev = collapseSpaces(textOf(findKey(as, "evidenz")));
    if (!ev.empty()) parts.push_back("Evidenz: " + cutText(ev, 120, 117));
    auto count = [&](const char* k) -> std::size_t {
        const auto* v = findKey(as, k);
        return v && v->is_array() ? v->get_array().size() : 0;
    };
    if (auto n = count("evAttach")) parts.push_back(std::to_string(n) + " Bild(er)");
    if (auto n = count("evLinks")) parts.push_back(std::to_string(n) + " Link(s)");
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

ReportDoc buildComplianceReport(ReportContext& c) {
    auto& s = c.state;
    const std::string title = "VdS 10100 – Compliance-Report";
    const auto st = computeReportStats(s);
    Html h;
    h.open("div", {{"class", "rep-doc-root"}});
    h.rawTrusted(repHeadHTML(s, title));
    h.el("div", "Stand der Umsetzung der Anforderungen nach VdS 10100 (mit NIS-2-Bezug)", {{"class", "rep-sub"}});
    h.rawTrusted(repMetaBoxHTML(s, c.now));

    h.rawTrusted(repSecTitle("Compliance-Kennzahlen"));
    h.rawTrusted(repKpiGrid({
        {"Gesamt-Erfüllungsgrad", std::to_string(st.compl_) + "%",
         std::to_string(st.done) + " von " + std::to_string(st.total) + " erfüllt / N.A.", st.compl_},
        {"Anforderungen gesamt", std::to_string(st.total), std::to_string(st.bearbeitet) + " bearbeitet"},
        {"Offen", std::to_string(st.count("Offen")), "noch nicht begonnen"},
        {"Nicht erfüllt", std::to_string(st.count("Nicht erfüllt")), "Handlungsbedarf"},
    }));

    h.rawTrusted(repSecTitle("Zähler je Status"));
    h.open("table", {{"class", "rep"}}).open("thead").open("tr");
    h.el("th", "Status").el("th", "Anzahl", {{"class", "num"}}).el("th", "Anteil", {{"class", "num"}});
    h.close().close().open("tbody");
    for (auto name : STATUS_LABELS_REP) {
        const int n = st.count(name);
        h.open("tr").open("td").rawTrusted(repDot(reportStatusColor(name))).text(name).close();
        h.el("td", std::to_string(n), {{"class", "num"}}).el("td", pctText(n, st.total), {{"class", "num"}}).close();
    }
    h.close().close();

    h.rawTrusted(repSecTitle("Verteilung je Verbindlichkeit"));
    groupTable(h, "Verbindlichkeit", st.verb, st.verbOrder);
    h.rawTrusted(repSecTitle("Verteilung je Geltungsbereich / Tier"));
    groupTable(h, "Tier", st.tier, st.tierOrder);

    h.rawTrusted(repSecTitle("Status-Zusammenfassung je Kapitel"));
    h.open("table", {{"class", "rep"}}).open("thead").open("tr").el("th", "Kapitel");
    for (const char* col : {"Anf.", "Erfüllt", "Teilw.", "In Arbeit", "Nicht erf.", "Offen", "N.A.", "Erf.grad"})
        h.el("th", col, {{"class", "num"}});
    h.close().close().open("tbody");
    for (const auto& kap : reportChapterOrder()) {
        const auto items = chapterItems(kap);
        int n[6] = {0, 0, 0, 0, 0, 0};  // Erfüllt, Teilweise, In Arbeit, Nicht erfüllt, Offen, N.A.
        for (const auto* a : items) {
            const std::string sv = reportStatus(s, a->id);
            int i = 4;
            for (int k = 0; k < 6; ++k)
                if (STATUS_LABELS_REP[k] == sv) i = k;
            ++n[i];
        }
        h.open("tr").el("td", kap + ". " + chapterTitle(kap));
        h.el("td", std::to_string(items.size()), {{"class", "num"}});
        for (int k = 0; k < 6; ++k) h.el("td", std::to_string(n[k]), {{"class", "num"}});
        h.el("td", pctText(n[0] + n[5], long(items.size())), {{"class", "num"}});
        h.close();
    }
    h.close().close();
    evidenceDatesSection(h, s, c.now);
    h.rawTrusted(repFootHTML(title, c.now));
    h.close();
    return {reportPrintTitle("Compliance-Report", c.now.nowMs), h.str()};
}

ReportDoc buildSoAReport(ReportContext& c) {
    auto& s = c.state;
    const std::string title = "Anwendbarkeitserklärung (SoA) – VdS 10100";
    Html h;
    h.open("div", {{"class", "rep-doc-root"}});
    h.rawTrusted(repHeadHTML(s, title));
    h.el("div", "Statement of Applicability: Anwendbarkeit, Umsetzungsstatus und verknüpfte Dokumente / Evidenz je Anforderung",
         {{"class", "rep-sub"}});
    h.rawTrusted(repMetaBoxHTML(s, c.now));
    h.open("div", {{"class", "rep-legend"}})
        .el("strong", "Anwendbar:")
        .text(" Ja = Anforderung gilt · Nein = als „N.A.“ gekennzeichnet (nicht anwendbar)")
        .close();
    for (const auto& kap : reportChapterOrder()) {
        const auto items = chapterItems(kap);
        h.open("div", {{"class", "rep-chapblock"}});
        h.el("div", kap + ". " + chapterTitle(kap) + " · " + std::to_string(items.size()) + " Anforderungen",
             {{"class", "rep-soa-chap"}});
        h.open("table", {{"class", "soa"}}).open("thead").open("tr");
        h.el("th", "Klausel-Nr", {{"style", "width:78px"}}).el("th", "Anforderung");
        h.el("th", "Verbindl.", {{"style", "width:72px"}}).el("th", "Anwendbar", {{"style", "width:62px"}});
        h.el("th", "Umsetzung", {{"style", "width:78px"}}).el("th", "Verknüpfte Dokumente / Evidenz", {{"style", "width:30%"}});
        h.close().close().open("tbody");
        for (const auto* a : items) {
            const std::string sv = reportStatus(s, a->id);
            const bool na = sv == "N.A.";
            h.open("tr").el("td", clauseLabel(*a), {{"class", "kls"}}).el("td", soaShortText(*a)).el("td", a->verbindlichkeit);
            h.open("td").el("span", na ? "Nein" : "Ja", {{"class", na ? "nein" : "ja"}}).close();
            h.el("td", sv).open("td").rawTrusted(linkedEvidenceCell(s, *a, c.now)).close();
            h.close();
        }
        h.close().close().close();
    }
    h.rawTrusted(repFootHTML(title, c.now));
    h.close();
    return {reportPrintTitle("Anwendbarkeitserklaerung", c.now.nowMs), h.str()};
}

ReportDoc buildNachweisReport(ReportContext& c) {
    auto& s = c.state;
    const std::string title = "Dokumentations-Nachweis je Pflicht — NIS-2-sortiert";
    const auto sorted = sortRequirementsByNis2(anforderungen());
    const int total = int(sorted.size());
    int documented = 0;
    for (const auto* a : sorted) documented += nwHasNachweis(reportAssess(s, a->id));
    const int quote = pct(documented, total);
    Html h;
    h.open("div", {{"class", "rep-doc-root"}});
    h.rawTrusted(repHeadHTML(s, title));
    h.open("div", {{"class", "rep-sub"}})
        .text("Nachweis-Status je Anforderung, aufsteigend sortiert nach NIS-2-/BSIG-Bezug (Art. 21 Abs. 2 a–j bzw. "
              "§-Bezug). Leitprinzip: ")
        .el("strong", "nicht dokumentiert = nicht vorhanden")
        .text(" — als „dokumentiert\" gilt eine Anforderung nur, wenn ein Nachweis (Evidenz-Text, Bild oder Link) "
              "hinterlegt ist.")
        .close();
    h.rawTrusted(repMetaBoxHTML(s, c.now));
    h.rawTrusted(repSecTitle("Dokumentations-Quote"));
    h.rawTrusted(repKpiGrid({
        {"Dokumentiert", std::to_string(documented) + " / " + std::to_string(total), std::to_string(quote) + "% mit Nachweis",
         quote},
        {"Nicht dokumentiert", std::to_string(total - documented), "kein Nachweis = nicht vorhanden"},
        {"Anforderungen gesamt", std::to_string(total), "VdS 10100"},
        {"Sortierung", "NIS-2 aufsteigend", "Art. 21 Abs. 2 / §-Bezug", -1, true},
    }));
    h.rawTrusted(repSecTitle("Nachweis-Status je Anforderung (NIS-2-sortiert)"));
    h.open("table", {{"class", "rep"}}).open("thead").open("tr");
    h.el("th", "NIS-2-Bezug", {{"style", "width:120px"}}).el("th", "Klausel", {{"style", "width:64px"}});
    h.el("th", "Anforderung").el("th", "Status", {{"style", "width:78px"}});
    h.el("th", "Dokumentiert?", {{"style", "width:92px"}}).el("th", "Verknüpfte Dokumente / Evidenz", {{"style", "width:26%"}});
    h.close().close().open("tbody");
    for (const auto* a : sorted) {
        const auto labels = nis2ShortLabels(*a);
        std::string ref;
        for (const auto& l : labels) ref += (ref.empty() ? "" : ", ") + l;
        h.open("tr");
        if (ref.empty()) h.open("td", {{"class", "nis-ref"}}).el("span", "ohne direkten NIS-2-Bezug", {{"class", "rep-muted"}}).close();
        else h.el("td", ref, {{"class", "nis-ref"}});
        h.el("td", clauseLabel(*a), {{"class", "kls"}}).el("td", nwShortText(*a)).el("td", reportStatus(s, a->id));
        if (nwHasNachweis(reportAssess(s, a->id))) h.el("td", "Ja", {{"class", "rep-doc"}});
        else h.el("td", "Nein — nicht dokumentiert", {{"class", "rep-nodoc"}});
        h.open("td").rawTrusted(linkedEvidenceCell(s, *a, c.now)).close();
        h.close();
    }
    h.close().close();
    h.open("div", {{"class", "rep-note"}})
        .el("strong", "Lesehilfe.")
        .text(" Rot markierte Zeilen („Nein — nicht dokumentiert\") besitzen keinen hinterlegten Nachweis. Nach dem "
              "Leitprinzip „nicht dokumentiert = nicht vorhanden\" gelten sie im Audit als nicht erbracht — unabhängig vom "
              "gesetzten Bearbeitungs-Status.")
        .close();
    h.rawTrusted(repFootHTML(title, c.now));
    h.close();
    return {reportPrintTitle("Nachweis-NIS2", c.now.nowMs), h.str()};
}

}  // namespace meridal
