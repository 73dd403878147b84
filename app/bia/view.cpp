#include "bia/view.hpp"

#include <algorithm>

#include "bia/view_parts.hpp"
#include "registers/rows.hpp"
#include "shell/core.hpp"
#include "shell/csv.hpp"
#include "shell/download.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

const std::string* procOf(const Event& e) { return e.data("biaproc"); }

std::size_t colWith(const RegisterDef& reg, std::initializer_list<std::string_view> words, std::size_t fallback) {
    for (std::size_t i = 0; i < reg.spalten.size(); ++i) {
        const std::string h = lowerDe(reg.spalten[i]);
        for (auto w : words)
            if (h.find(w) != std::string::npos) return i;
    }
    return fallback;
}

bool sameResource(const BiaResource& a, const BiaResource& b) { return a.reg == b.reg && a.id == b.id && a.name == b.name; }

json::object resourceJson(const BiaResource& r) {
    json::object o;
    if (r.reg) o["reg"] = r.reg;
    o["id"] = r.id;
    o["name"] = r.name;
    return o;
}

}  // namespace

// A value inside a double-quoted CSS attribute selector.
std::string biaCssQuoted(const std::string& v) {
    std::string out;
    for (char c : v) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

const BiaDim kBiaDims[4] = {{"finanz", "F", "Finanzieller Schaden"},
                            {"recht", "R", "Rechtlicher/vertraglicher Schaden"},
                            {"reputation", "Rep", "Reputationsschaden"},
                            {"betrieb", "B", "Betriebs-/Leistungsschaden"}};

bool biaIsDim(const std::string& key) {
    return std::any_of(std::begin(kBiaDims), std::end(kBiaDims), [&](const BiaDim& d) { return key == d.key; });
}

// The levels of an impact selector, `v` chosen; a stored value outside them shows as "–".
std::string biaImpactOptionsHtml(const std::string& v, bool selectedOnly) {
    static const char* const kLevels[] = {"", "niedrig", "mittel", "hoch"};
    const bool known = std::any_of(std::begin(kLevels), std::end(kLevels), [&](const char* o) { return v == o; });
    Html h;
    for (const char* o : kLevels) {
        const bool sel = known ? v == o : !*o;
        if (sel) h.el("option", *o ? o : "–", {{"value", o}, {"selected", ""}});
        else if (!selectedOnly) h.el("option", *o ? o : "–", {{"value", o}});
    }
    return h.str();
}

std::vector<BiaOptionGroup> biaResourceOptions(State& s) {
    std::vector<BiaOptionGroup> out;
    auto group = [&](const char* label, int nr, int recordAs, std::string_view einstufung) {
        const RegisterDef* reg = registerByNr(nr);
        if (!reg) return;
        const std::size_t cId = colWith(*reg, {"id"}, 0), cName = colWith(*reg, {"bezeichnung", "name"}, 1);
        BiaOptionGroup g{label, {}};
        for (const auto* row : regRowsByEinstufung(s, *reg, einstufung)) {
            BiaResource r{recordAs, trim(regCell(*row, cId)), trim(regCell(*row, cName))};
            if (r.id.empty() && r.name.empty()) continue;
            g.options.push_back(std::move(r));
        }
        if (!g.options.empty()) out.push_back(std::move(g));
    };
    group("Systeme (R3)", 3, 3, "");
    group("Wichtige Ressourcen (R6)", 6, 6, "wichtig");
    group("Kritische Ressourcen (R6)", 6, 8, "kritisch");
    return out;
}

void BiaView::redraw() { core_.frame.renderView("bia"); }

std::string BiaView::render() {
    auto& s = core_.state;
    const auto list = biaProcessList(s);
    const auto f = biaFigures(s, list);  // also creates the records of listed processes
    drawn_ = list;
    Html h;
    h.open("div", {{"class", "bia-view"}});
    h.open("div", {{"class", "bia-head"}})
        .el("h2", "Business Impact Analyse (BIA)")
        .el("button", "CSV exportieren", {{"type", "button"}, {"class", "btn"}, {"data-biaexport", "1"}})
        .close();
    h.el("p",
         "Die BIA bewertet je Geschäftsprozess die Folgen eines Ausfalls und leitet Wiederanlauf-Ziele (RTO/RPO) und eine "
         "Priorisierung ab — Grundlage des Notfall-/BCM-Konzepts nach NIS-2 und BSI-Standard 200-4. Prozesse stammen aus "
         "dem Prozessverzeichnis (R5); benötigte Systeme/Ressourcen werden aus R3/R6/R8 verknüpft.",
         {{"class", "bia-intro"}});
    h.open("div", {{"class", "bia-kpis"}});
    const std::pair<int, std::pair<const char*, const char*>> figs[] = {
        {f.gesamt, {"Prozesse gesamt", "#158463"}},       {f.zentral, {"zentral eingestuft", "#b7791f"}},
        {f.hoch, {"hohes Schadenpotenzial", "#b7791f"}}, {f.rtoRpo, {"mit RTO + RPO", "#158463"}},
        {f.mitRessourcen, {"mit verknüpften Ressourcen", "#158463"}}};
    int kpi = 0;
    for (const auto& [n, lc] : figs)
        h.open("div", {{"class", "kpi"}})
            .el("div", std::to_string(n),
                {{"class", "kpi-value"}, {"data-biakpi", std::to_string(kpi++)}, {"style", std::string("color:") + lc.second}})
            .el("div", lc.first, {{"class", "kpi-label"}})
            .close();
    h.close();
    const auto addBtn = [&h] {
        h.el("button", "+ Prozess (manuell)", {{"type", "button"}, {"class", "btn"}, {"data-biaadd", "1"}});
    };
    if (list.empty()) {
        h.open("p", {{"class", "bia-empty"}})
            .text("Noch keine Prozesse erfasst. Legen Sie im Register ")
            .el("strong", "R5 Prozessverzeichnis")
            .text(" Prozesse an — sie erscheinen dann automatisch hier. Alternativ unten „+ Prozess (manuell)“ nutzen.")
            .close();
        addBtn();
        h.close();
        return h.str();
    }
    h.open("details", {{"class", "bia-order"}, {"open", ""}});
    h.open("summary")
        .el("strong", "Abgeleitete Wiederanlauf-Reihenfolge")
        .el("span", " (zentral zuerst, dann nach RTO bzw. MTA aufsteigend)", {{"class", "hint"}})
        .close();
    h.open("ol", {{"class", "bia-order-list"}});
    int rank = 0;
    for (std::size_t i : biaRestartOrder(s, list)) {
        const auto& p = list[i];
        const auto& rec = ensureBia(s, p.id);
        const std::string rto = trim(textOf(findKey(rec, "rto")));
        h.open("li");
        h.el("span", std::to_string(++rank) + ".", {{"class", "bia-rank"}});
        if (biaIsZentral(p.einstufung)) h.el("span", "zentral", {{"class", "bia-badge bia-zentral"}});
        h.el("strong", p.id).text(" " + (p.name.empty() ? p.id : p.name) + " · ");
        h.el("span", "RTO/MTA: " + (!rto.empty() ? rto : !p.mta.empty() ? p.mta + " (MTA)" : std::string("—")), {{"class", "hint"}});
        h.close();
    }
    h.close().close();
    h.open("div", {{"class", "bia-scroll"}});
    h.open("div", {{"class", "bia-grid"}, {"role", "table"}, {"aria-label", "BIA je Prozess"}});
    h.open("div", {{"class", "bia-thead"}, {"role", "rowgroup"}}).open("div", {{"class", "bia-gridrow bia-hrow"}, {"role", "row"}});
    const std::pair<const char*, const char*> heads[] = {
        {"Prozess", "Prozess-ID und Bezeichnung aus dem Prozessverzeichnis R5"},
        {"Einstufung", "Einstufung aus R5 (zentral / hohes Schadenpotenzial)"},
        {"MTA", "MTA / MTPD = maximal tolerierbare Ausfallzeit (aus R5)"},
        {"RTO", "RTO = Recovery Time Objective: angestrebte Wiederanlaufzeit"},
        {"RPO", "RPO = Recovery Point Objective: maximal tolerierbarer Datenverlust"},
        {"Schaden (F / R / Rep / B)", "Schadenpotenzial je Dimension: F=Finanziell, R=Rechtlich/vertraglich, Rep=Reputation, B=Betrieb/Leistung"},
        {"Benötigte Ressourcen / Systeme", "Benötigte Systeme/Ressourcen aus R3/R6/R8 verknüpfen"},
        {"Rang", "Manueller Wiederanlauf-Rang (optional)"},
        {"Verantwortlich", "Prozessverantwortlicher (aus R5)"},
        {"Nächste Prüfung", "Nächster BIA-Prüftermin (TT.MM.JJJJ)"}};
    for (const auto& [t, tip] : heads) h.el("div", t, {{"class", "bia-th"}, {"role", "columnheader"}, {"title", tip}});
    h.close().close();
    // The rows arrive as a windowed list once the markup is in the document (showRows).
    // Each row holds eleven controls: only three rows beyond the viewport on either side.
    h.el("div", "", {{"id", "biarows"}, {"class", "bia-tbody wl"}, {"role", "rowgroup"}, {"data-wl-overscan", "3"}});
    h.close().close();
    h.open("div", {{"class", "bia-foot"}});
    addBtn();
    h.el("span", "Rot markierte Zeilen sind unvollständig (RTO/RPO oder Ressourcen fehlen).", {{"class", "hint"}});
    h.close();
    h.close();
    return h.str();
}

std::string biaResourceOptionsHtml(const std::vector<BiaOptionGroup>& options) {
    Html h;
    h.el("option", "+ Ressource verknüpfen …", {{"value", ""}});
    for (const auto& g : options) {
        h.open("optgroup", {{"label", g.label}});
        for (const auto& o : g.options) {
            const std::string label = o.id.empty() ? o.name : o.name.empty() ? o.id : o.id + " – " + o.name;
            h.el("option", label, {{"value", json::serialize(resourceJson(o))}});
        }
        h.close();
    }
    return h.str();
}

void BiaView::fillResourceOptions(const std::string& procId) {
    core_.ports.dom.setInnerHtml("[data-biaproc=\"" + biaCssQuoted(procId) + "\"] [data-biaresadd]",
                                 biaResourceOptionsHtml(biaResourceOptions(core_.state)));
}

void BiaView::fillImpactOptions(const std::string& procId, const std::string& dim) {
    if (!biaIsDim(dim)) return;
    const auto& imp = ensureBia(core_.state, procId).at("impact").get_object();
    core_.ports.dom.setInnerHtml("[data-biaproc=\"" + biaCssQuoted(procId) + "\"] [data-biaimpact=\"" + dim + "\"]",
                                 biaImpactOptionsHtml(textOf(findKey(imp, dim)), false));
}

void BiaView::setField(const std::string& procId, const std::string& field, const std::string& value) {
    static const char* kFields[] = {"name", "rto", "rpo", "prio", "verantwortlich", "review"};
    if (std::none_of(std::begin(kFields), std::end(kFields), [&](const char* f) { return field == f; })) return;
    ensureBia(core_.state, procId)[field] = value;
    core_.persist.debounceSave();
    // The field shows the value already; the list keeps it for when the row comes back into view.
    keepRow(procId, false);
}

void BiaView::setImpact(const std::string& procId, const std::string& dim, const std::string& value) {
    if (!biaIsDim(dim)) return;
    const bool known = value.empty() || value == "niedrig" || value == "mittel" || value == "hoch";
    const std::string v = known ? value : "";
    ensureBia(core_.state, procId)["impact"].as_object()[dim] = v;
    core_.persist.saveState();
    // No figure, order or row mark depends on a rating: only its selector changes, and it keeps
    // the focus, so the arrow keys go on rating.
    const std::string sel = "[data-biaproc=\"" + biaCssQuoted(procId) + "\"] [data-biaimpact=\"" + dim + "\"]";
    core_.ports.dom.setAttr(sel, "class", v.empty() ? "bia-sel" : "bia-sel bia-" + v);
    if (!known) core_.ports.dom.setInnerHtml(sel, biaImpactOptionsHtml(v, false));
    keepRow(procId, false);
}

void BiaView::addResource(const std::string& procId, const std::string& optionJson) {
    if (optionJson.empty()) return;
    json::error_code ec;
    json::value v = json::parse(optionJson, ec);
    if (ec || !v.is_object()) return;
    json::object wrap{{"ressourcen", json::array{v}}};
    const auto parsed = biaResources(wrap);
    if (parsed.empty()) return;
    auto& rec = ensureBia(core_.state, procId);
    for (const auto& r : biaResources(rec))
        if (sameResource(r, parsed[0])) {
            patchRow(procId);  // the selector back at its first option
            core_.frame.toast("Ressource bereits verknüpft");
            return;
        }
    rec["ressourcen"].as_array().push_back(resourceJson(parsed[0]));
    core_.persist.saveState();
    patchRow(procId);
}

void BiaView::removeResource(const std::string& procId, std::size_t index) {
    auto& res = ensureBia(core_.state, procId)["ressourcen"].as_array();
    if (index >= res.size()) return;
    res.erase(res.begin() + std::ptrdiff_t(index));
    core_.persist.saveState();
    patchRow(procId);
}

void BiaView::biaImportFromR5(const std::string& procId) {
    const auto list = biaProcessList(core_.state);
    auto p = std::find_if(list.begin(), list.end(), [&](const BiaProcess& x) { return x.id == procId; });
    if (p == list.end() || isBlank(p->depText)) return core_.frame.toast("Keine R5-Ressourcen für diesen Prozess");
    auto& rec = ensureBia(core_.state, procId);
    auto have = biaResources(rec);
    int n = 0;
    std::string part;
    auto take = [&] {
        const std::string t = trim(part);
        part.clear();
        if (t.empty()) return;
        const BiaResource r{0, "", t};
        if (std::any_of(have.begin(), have.end(), [&](const BiaResource& x) { return x.reg == 0 && trim(x.name) == t; })) return;
        have.push_back(r);
        rec["ressourcen"].as_array().push_back(resourceJson(r));
        ++n;
    };
    for (char c : p->depText) {
        if (c == ',' || c == ';') take();
        else part += c;
    }
    take();
    if (n == 0) return core_.frame.toast("Bereits übernommen");
    core_.persist.saveState();
    patchRow(procId);
    core_.frame.toast(std::to_string(n) + " Ressource(n) aus R5 übernommen");
}

void BiaView::biaAddProcess() {
    const std::string id = biaNextManualId(core_.state);
    auto& rec = ensureBia(core_.state, id);
    rec["manuell"] = true;
    rec["name"] = "";
    rec["verantwortlich"] = "";
    core_.persist.saveState();
    redraw();
    core_.frame.toast("Manueller Prozess " + id + " angelegt");
}

void BiaView::exportBIACSV() {
    const auto now = core_.ports.clock.nowMs();
    downloadFile(core_, biaCsvName(now), csvDocument(biaCsvRows(core_.state), CsvQuoting::AsNeeded), "text/csv;charset=utf-8");
    core_.frame.toast("BIA als CSV exportiert");
}

void BiaView::registerRoutes(Router& r) {
    r.onData("click", "biaexport", [this](const Event&, const EventNode&, EventResult&) { exportBIACSV(); });
    r.onData("click", "biaadd", [this](const Event&, const EventNode&, EventResult&) { biaAddProcess(); });
    r.onData("click", "biaimport", [this](const Event& e, const EventNode&, EventResult&) {
        if (const auto* p = procOf(e)) biaImportFromR5(*p);
    });
    r.onData("click", "biaresdel", [this](const Event& e, const EventNode& n, EventResult&) {
        if (const auto* p = procOf(e)) removeResource(*p, std::size_t(std::strtoul(n.get("biaresdel")->c_str(), nullptr, 10)));
    });
    r.onData("input", "biafield", [this](const Event& e, const EventNode& n, EventResult&) {
        if (const auto* p = procOf(e)) setField(*p, *n.get("biafield"), e.value.value_or(""));
    });
    r.onData("change", "biaimpact", [this](const Event& e, const EventNode& n, EventResult&) {
        if (const auto* p = procOf(e)) setImpact(*p, *n.get("biaimpact"), e.value.value_or(""));
    });
    r.onData("focusin", "biaimpact", [this](const Event& e, const EventNode& n, EventResult&) {
        core_.texts.pure();
        if (const auto* p = procOf(e)) fillImpactOptions(*p, *n.get("biaimpact"));
    });
    r.onData("focusin", "biaresadd", [this](const Event& e, const EventNode&, EventResult&) {
        core_.texts.pure();
        if (const auto* p = procOf(e)) fillResourceOptions(*p);
    });
    r.onData("change", "biaresadd", [this](const Event& e, const EventNode&, EventResult&) {
        if (const auto* p = procOf(e)) addResource(*p, e.value.value_or(""));
    });
}

}  // namespace meridal
