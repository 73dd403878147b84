// The rows of the BIA table: markup for the windowed list and the patches of single rows.
#include <algorithm>

#include "bia/view.hpp"
#include "bia/view_parts.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {

// Every row is one height (kBiaRowH): two lines of controls, longer texts cut with their full
// text as tooltip, and the resource chips on one line that opens over the rows below while the
// cell holds the focus. Only the rows near the viewport are in the document.
void BiaView::showRows() {
    if (drawn_.empty()) return;
    const bool full = !biaResourceOptions(core_.state).empty();
    std::vector<std::string> rows;
    rows.reserve(drawn_.size());
    for (const auto& p : drawn_) rows.push_back(rowHtml(p, full));
    core_.ports.dom.setRows("biarows", kBiaRowH, rows);
}

std::string BiaView::rowHtml(const BiaProcess& p, bool full) {
    Html h;
    h.open("div", {{"class", rowClass(p)}, {"role", "row"}, {"data-biaproc", p.id}}).rawTrusted(rowCells(p, full)).close();
    return h.str();
}

std::string BiaView::rowClass(const BiaProcess& p) {
    return biaIncomplete(ensureBia(core_.state, p.id), p) ? "bia-row bia-gridrow bia-gap" : "bia-row bia-gridrow";
}

std::string BiaView::rowCells(const BiaProcess& p, bool full) {
    auto& rec = ensureBia(core_.state, p.id);
    const auto& imp = rec.at("impact").get_object();
    Html h;
    const auto field = [&](const char* name, const std::string& value, const char* placeholder, const char* cls) {
        h.leaf("input", {{"type", "text"}, {"class", cls}, {"data-biafield", name}, {"value", value}, {"placeholder", placeholder},
                         {"aria-label", std::string(placeholder) + " " + p.id}});
    };
    const auto cell = [&](const char* cls) { h.open("div", {{"class", cls}, {"role", "cell"}}); };
    const auto cut = [&](const std::string& t, const char* cls) {
        if (t.empty()) h.el("span", "—", {{"class", cls}});
        else h.el("span", t, {{"class", cls}, {"title", t}});
    };
    cell("bia-td bia-proc");
    if (p.manuell) {
        field("name", textOf(findKey(rec, "name")), "Prozessbezeichnung", "bia-in bia-name");
        h.open("div", {{"class", "bia-procline"}})
            .el("button", p.id, {{"type", "button"}, {"class", "linklike"}, {"data-regjump", "5"}, {"title", "Im Prozessverzeichnis (R5) anzeigen"}})
            .el("span", "manuell", {{"class", "bia-badge bia-manuell"}})
            .close();
    } else {
        h.el("button", p.id, {{"type", "button"}, {"class", "linklike bia-id"}, {"data-regjump", "5"}, {"title", "Im Prozessverzeichnis (R5) anzeigen"}});
        if (!p.name.empty()) h.el("div", p.name, {{"class", "bia-pname bia-cut"}, {"title", p.name}});
    }
    h.close();
    cell("bia-td");
    if (p.einstufung.empty()) h.text("—");
    else
        h.el("span", p.einstufung,
             {{"class", biaIsZentral(p.einstufung) ? "bia-badge bia-zentral" : biaIsHoch(p.einstufung) ? "bia-badge bia-hoch" : "bia-badge"},
              {"title", p.einstufung}});
    h.close();
    cell("bia-td");
    cut(p.mta, "bia-clamp");
    h.close();
    cell("bia-td");
    field("rto", textOf(findKey(rec, "rto")), "z. B. 4 h", "bia-in bia-short");
    h.close();
    cell("bia-td");
    field("rpo", textOf(findKey(rec, "rpo")), "z. B. 24 h", "bia-in bia-short");
    h.close();
    cell("bia-td");
    h.open("div", {{"class", "bia-impact-grid"}});
    for (const auto& d : kBiaDims) {
        const std::string v = textOf(findKey(imp, d.key));
        h.open("label", {{"class", "bia-dim"}, {"title", d.tip}}).el("span", d.label);
        // Only the chosen level until the selector takes the focus (fillImpactOptions).
        h.open("select", {{"data-biaimpact", d.key}, {"class", v.empty() ? "bia-sel" : "bia-sel bia-" + v}, {"aria-label", d.tip}})
            .rawTrusted(biaImpactOptionsHtml(v, true))
            .close()
            .close();
    }
    h.close().close();
    cell("bia-td bia-res");
    h.open("div", {{"class", "bia-resbox"}});
    const auto res = biaResources(rec);
    h.open("div", {{"class", "bia-resline"}});
    h.open("div", {{"class", "bia-chips"}});
    if (res.empty()) h.text("—");
    for (std::size_t i = 0; i < res.size(); ++i) {
        const auto& r = res[i];
        const std::string label = biaResourceLabel(r);
        h.open("span", {{"class", "bia-chip"}});
        if (r.reg) {
            h.open("button", {{"type", "button"}, {"class", "bia-chip-main"}, {"data-regjump", std::to_string(r.reg)},
                              {"title", "In Register R" + std::to_string(r.reg) + " anzeigen"}})
                .el("span", "R" + std::to_string(r.reg), {{"class", "bia-chip-tag"}})
                .text(" " + label)
                .close();
        } else {
            h.el("span", label, {{"class", "bia-chip-main"}, {"title", "Aus R5 übernommener Freitext-Eintrag"}});
        }
        h.el("button", "×", {{"type", "button"}, {"class", "bia-chip-del"}, {"data-biaresdel", std::to_string(i)}, {"title", "Verknüpfung entfernen"}});
        h.close();
    }
    h.close();
    // More chips than one line holds: the count opens the cell (it takes the focus).
    if (res.size() > 1) {
        const std::string n = std::to_string(res.size());
        h.el("button", n + " ▾", {{"type", "button"}, {"class", "bia-more"}, {"title", "Alle " + n + " verknüpften Ressourcen anzeigen"},
                                  {"aria-label", "Alle " + n + " verknüpften Ressourcen anzeigen"}});
    }
    h.close();
    h.open("div", {{"class", "bia-resline"}});
    // The resources arrive when the selector takes the focus (fillResourceOptions).
    h.open("select", {{"class", full ? "bia-add bia-add-full" : "bia-add"}, {"data-biaresadd", "1"}, {"aria-label", "Ressource verknüpfen"}})
        .el("option", "+ Ressource verknüpfen …", {{"value", ""}})
        .close();
    if (!p.depText.empty())
        h.el("button", "aus R5 (Prozesse) übernehmen",
             {{"type", "button"}, {"class", "btn btn-small"}, {"data-biaimport", "1"},
              {"title", "Freitext aus R5-Spalte „Abhängige IT-Ressourcen“ als lose Chips übernehmen"}});
    h.close().close().close();
    cell("bia-td");
    field("prio", textOf(findKey(rec, "prio")), "#", "bia-in bia-rank-in");
    h.close();
    cell("bia-td");
    if (p.manuell) field("verantwortlich", textOf(findKey(rec, "verantwortlich")), "Verantwortlich", "bia-in");
    else cut(p.verantwortlich, "bia-clamp");
    h.close();
    cell("bia-td");
    field("review", textOf(findKey(rec, "review")), "TT.MM.JJJJ", "bia-in bia-date");
    h.close();
    return h.str();
}

// The list keeps the markup of a row for when it is mounted again; `mounted` also patches the row
// in the document (a changed resource list), while a typed value is already there.
bool BiaView::keepRow(const std::string& procId, bool mounted) {
    auto& s = core_.state;
    const auto list = biaProcessList(s);
    const auto p = std::find_if(list.begin(), list.end(), [&](const BiaProcess& x) { return x.id == procId; });
    const auto d = std::find_if(drawn_.begin(), drawn_.end(), [&](const BiaProcess& x) { return x.id == procId; });
    if (p == list.end() || d == drawn_.end() || p - list.begin() != d - drawn_.begin()) return false;
    *d = *p;
    const bool full = !biaResourceOptions(s).empty();
    auto& dom = core_.ports.dom;
    dom.setRow("biarows", std::size_t(d - drawn_.begin()), rowHtml(*p, full));
    if (mounted) {
        const std::string row = "[data-biaproc=\"" + biaCssQuoted(procId) + "\"]";
        dom.setInnerHtml(row, rowCells(*p, full));
        dom.setAttr(row, "class", rowClass(*p));
    }
    return true;
}

// A changed resource list touches only its row, its gap mark and the figures: the other rows
// and their controls keep their style and layout.
void BiaView::patchRow(const std::string& procId) {
    if (!keepRow(procId, true)) return redraw();
    const auto f = biaFigures(core_.state, biaProcessList(core_.state));
    const int figs[] = {f.gesamt, f.zentral, f.hoch, f.rtoRpo, f.mitRessourcen};
    for (std::size_t i = 0; i < std::size(figs); ++i)
        core_.ports.dom.setText("[data-biakpi=\"" + std::to_string(i) + "\"]", std::to_string(figs[i]));
}

}  // namespace meridal
