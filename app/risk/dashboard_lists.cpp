// The overview's short lists (high risks, deadlines, key figures) and its routes.
#include <algorithm>

#include "registers/rows.hpp"
#include "risk/dashboard.hpp"
#include "risk/evaluation.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

constexpr std::size_t kTopListed = 5;
constexpr std::size_t kKpiRows = 6;
constexpr int kKpiRowDelayMs = 140;

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool startsWithAny(std::string_view s, std::initializer_list<std::string_view> prefixes) {
    for (auto p : prefixes)
        if (startsWith(s, p)) return true;
    return false;
}

// First heading containing one of the needles (lower case), else the fallback.
std::optional<std::size_t> kpiCol(const RegisterDef& reg, std::initializer_list<std::string_view> needles,
                                  std::optional<std::size_t> fallback) {
    for (auto needle : needles)
        for (std::size_t c = 0; c < reg.spalten.size(); ++c)
            if (lowerDe(reg.spalten[c]).find(needle) != std::string::npos) return c;
    return fallback;
}

std::string orDash(const std::string& v) { return isBlank(v) ? "—" : trim(v); }

}  // namespace

std::string dashTopRisksHTML(State& s) {
    std::vector<RiskRecord> high;
    for (auto& r : riskUnified(s))
        if (r.band == RiskBand::Hoch) high.push_back(std::move(r));
    if (high.empty()) return {};
    std::stable_sort(high.begin(), high.end(), [](const RiskRecord& a, const RiskRecord& b) {
        if (a.value() != b.value()) return a.value() > b.value();
        return compareDe(a.bezeichnung, b.bezeichnung) < 0;
    });
    Html h;
    h.open("div", {{"class", "dash-top"}, {"role", "button"}, {"tabindex", "0"}, {"data-kpijump", "risiko"}});
    h.open("ul", {{"class", "dash-list"}});
    for (std::size_t i = 0; i < std::min(kTopListed, high.size()); ++i) {
        const auto& r = high[i];
        const std::string desc = trim(r.bezeichnung);
        h.open("li", {{"class", "dash-item"}})
            .el("span", r.id.empty() ? "—" : r.id, {{"class", "dash-item-id"}})
            .el("span", desc.empty() ? "(ohne Bezeichnung)" : cutTextAtWord(desc, 62, 60), {{"class", "dash-item-text"}})
            .close();
    }
    h.close();
    if (high.size() > kTopListed)
        h.el("span", "Weitere " + std::to_string(high.size() - kTopListed) + " hohe Risiko(en) im Risiko-Tab.", {{"class", "hint"}});
    h.close();
    return h.str();
}

std::string dashTopFristenHTML(const std::vector<DashFrist>& fristen) {
    if (fristen.empty()) return {};
    Html h;
    h.open("div", {{"class", "dash-top"}, {"role", "button"}, {"tabindex", "0"}, {"data-kpijump", "fristen"}});
    h.open("ul", {{"class", "dash-list"}});
    for (std::size_t i = 0; i < std::min(kTopListed, fristen.size()); ++i) {
        const auto& f = fristen[i];
        const std::string desc = trim(!isBlank(f.bezeichnung) ? f.bezeichnung : f.eintrag);
        const std::string source = f.regNr == "DOC"   ? "Dokumentenregister"
                                   : f.regNr == "BIA" ? "BIA"
                                   : f.regNr == "ANF" ? "Anforderung"
                                                      : "R" + f.regNr;
        h.open("li", {{"class", "dash-item"}})
            .el("span", f.datum, {{"class", f.stKey == "overdue" ? "dash-item-id is-overdue" : "dash-item-id"}})
            .el("span", desc.empty() ? "(ohne Bezeichnung)" : cutTextAtWord(desc, 46, 44), {{"class", "dash-item-text"}})
            .el("span", source, {{"class", "dash-item-src"}})
            .close();
    }
    h.close();
    if (fristen.size() > kTopListed)
        h.el("span", "Weitere " + std::to_string(fristen.size() - kTopListed) + " Frist(en) im Fristen-Tab.", {{"class", "hint"}});
    h.close();
    return h.str();
}

const RegisterDef* kpiRegister() {
    for (const auto& reg : registerCatalogue()) {
        const std::string n = lowerDe(reg.name);
        if (n.find("kennzahl") != std::string::npos || n.find("kpi") != std::string::npos) return &reg;
    }
    return registerByNr(24);
}

KpiClass kpiClass(std::string_view bewertung) {
    const std::string t = lowerDe(trim(bewertung));
    if (startsWithAny(t, {"ja", "wirksam", "ok", "grün", "grun", "gruen", "erfüllt", "erfullt", "erfuellt"})) return KpiClass::Wirksam;
    if (startsWithAny(t, {"nein", "unwirksam", "nicht", "rot"})) return KpiClass::Unwirksam;
    return KpiClass::Offen;
}

std::string kpiDashWidgetHTML(State& s) {
    const RegisterDef* reg = kpiRegister();
    if (!reg) return {};
    const std::string nr = std::to_string(reg->nr);
    std::vector<const json::value*> rows;
    for (const auto& row : getRegRows(s, *reg))
        if (!regRowEmpty(row)) rows.push_back(&row);
    Html h;
    h.open("section", {{"class", "card dash-card"}, {"data-dash", "kpi"}});
    h.el("h3", "Kennzahlen / KPIs");
    if (rows.empty()) {
        h.el("p", "Im Kennzahlen-/KPI-Register (R" + nr + ") sind noch keine Kennzahlen erfasst. Im Register-Tab unter „" +
                      std::string(reg->name) + "“ pflegen.",
             {{"class", "hint"}});
        return h.str();
    }
    const std::size_t idCol = *kpiCol(*reg, {"kennzahl-id", "id"}, 0);
    const std::size_t descCol = *kpiCol(*reg, {"bezeichnung"}, 1);
    const auto istCol = kpiCol(*reg, {"istwert"}, std::nullopt);
    const auto bewCol = kpiCol(*reg, {"bewertung"}, std::nullopt);
    int wirksam = 0, unwirksam = 0;
    if (bewCol)
        for (const auto* row : rows) {
            const KpiClass k = kpiClass(regCell(*row, *bewCol));
            wirksam += k == KpiClass::Wirksam;
            unwirksam += k == KpiClass::Unwirksam;
        }
    h.open("button", {{"type", "button"}, {"class", "dash-kpi-sum"}, {"data-regjump", nr}});
    h.el("span", std::to_string(rows.size()) + " Kennzahl(en)", {{"class", "dash-line"}});
    if (bewCol) {
        h.el("span", std::to_string(wirksam) + " wirksam", {{"class", "kpi-ok"}});
        h.el("span", std::to_string(unwirksam) + " unwirksam", {{"class", "kpi-bad"}});
    }
    h.close();
    h.open("table", {{"class", "dash-kpi-table"}});
    for (std::size_t i = 0; i < std::min(kKpiRows, rows.size()); ++i) {
        const auto& row = *rows[i];
        const std::string id = trim(regCell(row, idCol));
        h.open("tr", {{"data-kpirow", id}, {"title", "Im Register anzeigen"}});
        h.el("td", orDash(id), {{"class", "kpi-id"}});
        h.el("td", orDash(regCell(row, descCol)));
        if (istCol) h.el("td", orDash(regCell(row, *istCol)));
        if (bewCol) {
            const std::string b = regCell(row, *bewCol);
            const KpiClass k = kpiClass(b);
            h.el("td", orDash(b), {{"class", k == KpiClass::Wirksam ? "kpi-ok" : k == KpiClass::Unwirksam ? "kpi-bad" : ""}});
        }
        h.close();
    }
    h.close();
    if (rows.size() > kKpiRows)
        h.el("p", "Weitere " + std::to_string(rows.size() - kKpiRows) + " Kennzahl(en) im Register-Tab (R" + nr + ").", {{"class", "hint"}});
    else
        h.el("p", "Quelle: Kennzahlen-/KPI-Register R" + nr + ". Kachel anklicken → Register-Tab.", {{"class", "hint"}});
    h.close();
    return h.str();
}

void DashboardView::kpiJumpToRow(const std::string& id) {
    const RegisterDef* reg = kpiRegister();
    if (!reg) return;
    core_.registers.fristJumpToRegister(std::to_string(reg->nr));
    if (isBlank(id)) return;
    // The first row holding the id in one of its cells.
    const auto& rows = getRegRows(core_.state, *reg);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto* cells = rows[r].if_array();
        if (!cells) continue;
        for (std::size_t c = 0; c < cells->size(); ++c) {
            if (trim(regCell(rows[r], c)) != trim(id)) continue;
            const std::string sel = "#regrows-" + std::to_string(reg->nr) + " [data-row=\"" + std::to_string(r) + "\"]";
            core_.ports.timers.start("kpiJump", kKpiRowDelayMs,
                                     [this, sel] { core_.ports.dom.scrollIntoView(sel, ScrollAlign::Center, true); });
            return;
        }
    }
}

void DashboardView::registerRoutes(Router& r) {
    r.onData("click", "dashstatus", [this](const Event&, const EventNode& n, EventResult&) {
        core_.requirements.dashFilterByStatus(*n.get("dashstatus"));
    });
    r.onData("click", "dashevidence", [this](const Event&, const EventNode& n, EventResult&) {
        core_.requirements.dashFilterByEvidence(*n.get("dashevidence"));
    });
    r.onData("click", "dashclause", [this](const Event&, const EventNode& n, EventResult&) {
        core_.requirements.dashJumpToClause(*n.get("dashclause"));
    });
    r.onData("click", "kpirow", [this](const Event&, const EventNode& n, EventResult&) { kpiJumpToRow(*n.get("kpirow")); });
}

}  // namespace meridal
