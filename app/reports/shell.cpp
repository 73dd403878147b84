#include "reports/shell.hpp"

#include <algorithm>

#include "reports/print.hpp"
#include "requirements/assessment.hpp"
#include "requirements/catalogue.hpp"
#include "shell/core.hpp"
#include "shell/dates.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace {

std::string kv(const json::object& k, std::string_view key) { return trim(textOf(findKey(k, key))); }

void countGroup(std::map<std::string, ReportGroupCount, std::less<>>& m, std::vector<std::string>& order,
                const std::string& raw, bool done) {
    const std::string key = raw.empty() ? "(ohne)" : raw;
    auto it = m.find(key);
    if (it == m.end()) {
        it = m.emplace(key, ReportGroupCount{}).first;
        order.push_back(key);
    }
    ++it->second.total;
    it->second.done += done;
}

}  // namespace

int ReportStats::count(std::string_view status) const {
    auto it = stCount.find(status);
    return it == stCount.end() ? 0 : it->second;
}

std::string reportStatus(State& s, std::string_view id) {
    std::string st = statusOf(s, id);
    for (auto known : STATUS_OPTIONS)
        if (st == known) return st;
    return "Offen";
}

const json::object& reportAssess(const State& s, std::string_view id) {
    static const json::object none;
    const json::value* all = findKey(s.root, "assessments");
    const json::value* v = all && all->is_object() ? findKey(all->get_object(), id) : nullptr;
    return v && v->is_object() ? v->get_object() : none;
}

ReportStats computeReportStats(State& s) {
    ReportStats r;
    for (auto st : STATUS_OPTIONS) r.stCount.emplace(std::string(st), 0);
    for (const auto& a : anforderungen()) {
        const std::string st = reportStatus(s, a.id);
        ++r.total;
        ++r.stCount[st];
        const bool done = statusComplete(st);
        r.done += done;
        countGroup(r.verb, r.verbOrder, a.verbindlichkeit, done);
        countGroup(r.tier, r.tierOrder, a.tier, done);
    }
    r.compl_ = pct(r.done, r.total);
    r.bearbeitet = r.total - r.count("Offen");
    return r;
}

std::vector<std::string> kundeAddrLines(const json::object& k) {
    std::vector<std::string> lines;
    if (auto v = kv(k, "strasse"); !v.empty()) lines.push_back(v);
    const std::string plz = kv(k, "plz"), ort = kv(k, "ort");
    if (!plz.empty() || !ort.empty()) lines.push_back(plz.empty() ? ort : ort.empty() ? plz : plz + " " + ort);
    if (auto v = kv(k, "land"); !v.empty()) lines.push_back(v);
    return lines;
}

std::string repHeadHTML(State& s, std::string_view title) {
    const auto& k = ensureKunde(s);
    const std::string org = kv(k, "organisation"), ap = kv(k, "ansprechpartner"), rolle = kv(k, "rolle"),
                      email = kv(k, "email"), tel = kv(k, "telefon"), logo = kv(k, "logo");
    const auto addr = kundeAddrLines(k);
    Html h;
    h.open("div", {{"class", "rep-head"}});
    h.open("div", {{"class", "rep-logo"}}).rawTrusted(KORVANT_LOGO_SVG).close();
    h.open("div", {{"class", "rep-cust"}});
    bool any = false;
    if (!org.empty()) h.el("div", org, {{"class", "rep-org"}}), any = true;
    for (const auto& l : addr) h.el("div", l), any = true;
    if (!ap.empty()) h.el("div", rolle.empty() ? ap : ap + " · " + rolle), any = true;
    if (!email.empty()) h.el("div", email), any = true;
    if (!tel.empty()) h.el("div", tel), any = true;
    // Only an image's data URL: a stored address could reach out of the page.
    if (logo.rfind("data:image/", 0) == 0) {
        h.leaf("img", {{"src", logo}, {"alt", "Kundenlogo"}, {"class", "rep-cust-logo"}});
        any = true;
    }
    if (!any) h.el("div", "Keine Stammdaten hinterlegt", {{"class", "rep-nokunde"}});
    h.close().close();
    h.el("div", title, {{"class", "rep-title"}});
    const std::string scope = kv(k, "geltungsbereich");
    h.open("div", {{"class", "rep-scope"}}).el("strong", "Geltungsbereich (Scope):").text(" ");
    h.text(!scope.empty() ? scope : org.empty() ? "(gesamtes Unternehmen)" : org + " (gesamtes Unternehmen)");
    h.close();
    return h.str();
}

std::string repMetaBoxHTML(State& s, const LocalTime& t) {
    const auto& k = ensureKunde(s);
    const std::string org = kv(k, "organisation"), ap = kv(k, "ansprechpartner"), rolle = kv(k, "rolle");
    std::string addr;
    for (const auto& l : kundeAddrLines(k)) addr += (addr.empty() ? "" : ", ") + l;
    const std::pair<std::string_view, std::string> rows[] = {
        {"Organisation", org.empty() ? "—" : org},
        {"Geltungsbereich", kv(k, "geltungsbereich")},
        {"Ansprechpartner", ap.empty() ? "" : rolle.empty() ? ap : ap + " (" + rolle + ")"},
        {"ISB", kv(k, "isb")},
        {"Anschrift", addr},
        {"Branche", kv(k, "branche")},
        {"Mitarbeiterzahl", kv(k, "mitarbeiter")},
        {"Erstellt am", reportToday(t)},
    };
    Html h;
    h.open("div", {{"class", "rep-meta-box"}});
    for (const auto& [label, value] : rows) {
        if (value.empty()) continue;
        h.el("div", label, {{"class", "rep-meta-l"}}).el("div", value, {{"class", "rep-meta-v"}});
    }
    h.close();
    return h.str();
}

std::string repFootHTML(std::string_view title, const LocalTime& t) {
    const std::string today = reportToday(t);
    Html h;
    h.open("div", {{"class", "rep-foot"}})
        .el("span", "erstellt mit KORVANT VdS-10100-Tool · " + today)
        .el("span", title)
        .close();
    h.open("div", {{"class", "rep-pagefoot"}})
        .el("span", std::string("Klassifizierung: Intern · KORVANT VdS-10100-Tool v") + APP_VERSION)
        .el("span", today)
        .close();
    return h.str();
}

std::string reportToday(const LocalTime& t) { return fmtDateDE(localDate(t.nowMs, t.utcOffsetMinutes)); }

std::string reportPrintTitle(std::string_view name, std::int64_t nowMs) {
    return "VdS10100_" + std::string(name) + "_" + isoDate(civilFromEpochMs(nowMs));
}

std::string repSecTitle(std::string_view title) {
    Html h;
    h.el("div", title, {{"class", "rep-sec-title"}});
    return h.str();
}

std::string repEmpty(std::string_view text) {
    Html h;
    h.el("div", text, {{"class", "rep-empty"}});
    return h.str();
}

std::string repKpiGrid(const std::vector<RepKpi>& tiles) {
    Html h;
    h.open("div", {{"class", "rep-kpi-grid"}});
    for (const auto& k : tiles) {
        h.open("div", {{"class", "rep-kpi"}});
        h.el("div", k.label, {{"class", "rep-kpi-l"}});
        h.el("div", k.value, {{"class", k.small ? "rep-kpi-v rep-kpi-v-small" : "rep-kpi-v"}});
        if (k.bar >= 0) {
            const std::string w = "width:" + std::to_string(std::clamp(k.bar, 0, 100)) + "%";
            h.open("div", {{"class", "rep-bar"}}).open("span", {{"style", w}}).close().close();
        }
        if (!k.sub.empty()) h.el("div", k.sub, {{"class", "rep-kpi-s"}});
        h.close();
    }
    h.close();
    return h.str();
}

std::string repDot(std::string_view colour) {
    Html h;
    h.open("span", {{"class", "dot"}, {"style", "background:" + std::string(colour)}}).close();
    return h.str();
}

std::string_view reportStatusColor(std::string_view s) {
    if (s == "In Arbeit") return "#2b6cb0";
    if (s == "Erfüllt") return "#158463";
    if (s == "Teilweise") return "#b7791f";
    if (s == "Nicht erfüllt") return "#c53030";
    if (s == "N.A.") return "#6b7280";
    return "#94a3b8";
}

}  // namespace meridal
