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

namespace {

// Rows are written straight into one string: 200 rows of ten cells through the builder cost an
// allocation per attribute.
void putEsc(std::string& o, std::string_view t) { escInto(o, t); }

void putAttr(std::string& o, std::string_view name, std::string_view value) {
    o += ' ';
    o += name;
    o += "=\"";
    putEsc(o, value);
    o += '"';
}

void putField(std::string& o, const BiaProcess& p, const char* name, std::string_view value, std::string_view placeholder,
              const char* cls) {
    o += "<input type=\"text\" class=\"";
    o += cls;
    o += "\" data-biafield=\"";
    o += name;
    o += '"';
    putAttr(o, "value", value);
    putAttr(o, "placeholder", placeholder);
    o += " aria-label=\"";
    putEsc(o, placeholder);
    o += ' ';
    putEsc(o, p.id);
    o += "\">";
}

void putCell(std::string& o, const char* cls) {
    o += "<div class=\"";
    o += cls;
    o += "\" role=\"cell\">";
}

// A text cut to its cell, its full text as tooltip; "—" when empty.
void putCut(std::string& o, std::string_view t, const char* cls) {
    o += "<span class=\"";
    o += cls;
    o += '"';
    if (t.empty()) {
        o += ">—</span>";
        return;
    }
    putAttr(o, "title", t);
    o += '>';
    putEsc(o, t);
    o += "</span>";
}

// The chosen level only; a stored value outside the levels shows as "–" (biaImpactOptionsHtml).
void putChosenLevel(std::string& o, std::string_view v) {
    const bool known = v == "niedrig" || v == "mittel" || v == "hoch";
    if (!known) {
        o += "<option value=\"\" selected=\"\">–</option>";
        return;
    }
    o += "<option value=\"";
    o += v;
    o += "\" selected=\"\">";
    o += v;
    o += "</option>";
}

}  // namespace

std::string BiaView::rowHtml(const BiaProcess& p, bool full) {
    std::string o;
    o.reserve(3600);
    o += "<div";
    putAttr(o, "class", rowClass(p));
    o += " role=\"row\"";
    putAttr(o, "data-biaproc", p.id);
    o += '>';
    o += rowCells(p, full);
    o += "</div>";
    return o;
}

std::string BiaView::rowClass(const BiaProcess& p) {
    return biaIncomplete(ensureBia(core_.state, p.id), p) ? "bia-row bia-gridrow bia-gap" : "bia-row bia-gridrow";
}

std::string BiaView::rowCells(const BiaProcess& p, bool full) {
    auto& rec = ensureBia(core_.state, p.id);
    const auto& imp = rec.at("impact").get_object();
    std::string o;
    o.reserve(3500);
    putCell(o, "bia-td bia-proc");
    if (p.manuell) {
        putField(o, p, "name", textOf(findKey(rec, "name")), "Prozessbezeichnung", "bia-in bia-name");
        o += "<div class=\"bia-procline\"><button type=\"button\" class=\"linklike\" data-regjump=\"5\" title=\"Im Prozessverzeichnis (R5) "
             "anzeigen\">";
        putEsc(o, p.id);
        o += "</button><span class=\"bia-badge bia-manuell\">manuell</span></div>";
    } else {
        o += "<button type=\"button\" class=\"linklike bia-id\" data-regjump=\"5\" title=\"Im Prozessverzeichnis (R5) anzeigen\">";
        putEsc(o, p.id);
        o += "</button>";
        if (!p.name.empty()) {
            o += "<div class=\"bia-pname bia-cut\"";
            putAttr(o, "title", p.name);
            o += '>';
            putEsc(o, p.name);
            o += "</div>";
        }
    }
    o += "</div>";
    putCell(o, "bia-td");
    if (p.einstufung.empty()) {
        o += "—";
    } else {
        o += "<span class=\"";
        o += biaIsZentral(p.einstufung) ? "bia-badge bia-zentral" : biaIsHoch(p.einstufung) ? "bia-badge bia-hoch" : "bia-badge";
        o += '"';
        putAttr(o, "title", p.einstufung);
        o += '>';
        putEsc(o, p.einstufung);
        o += "</span>";
    }
    o += "</div>";
    putCell(o, "bia-td");
    putCut(o, p.mta, "bia-clamp");
    o += "</div>";
    putCell(o, "bia-td");
    putField(o, p, "rto", textOf(findKey(rec, "rto")), "z. B. 4 h", "bia-in bia-short");
    o += "</div>";
    putCell(o, "bia-td");
    putField(o, p, "rpo", textOf(findKey(rec, "rpo")), "z. B. 24 h", "bia-in bia-short");
    o += "</div>";
    putCell(o, "bia-td");
    o += "<div class=\"bia-impact-grid\">";
    for (const auto& d : kBiaDims) {
        const std::string v = textOf(findKey(imp, d.key));
        o += "<label class=\"bia-dim\" title=\"";
        o += d.tip;
        o += "\"><span>";
        o += d.label;
        o += "</span><select data-biaimpact=\"";
        o += d.key;
        o += "\"";
        // Only the chosen level until the selector takes the focus (fillImpactOptions).
        putAttr(o, "class", v.empty() ? "bia-sel" : "bia-sel bia-" + v);
        o += " aria-label=\"";
        o += d.tip;
        o += "\">";
        putChosenLevel(o, v);
        o += "</select></label>";
    }
    o += "</div></div>";
    putCell(o, "bia-td bia-res");
    o += "<div class=\"bia-resbox\"><div class=\"bia-resline\"><div class=\"bia-chips\">";
    const auto res = biaResources(rec);
    if (res.empty()) o += "—";
    for (std::size_t i = 0; i < res.size(); ++i) {
        const auto& r = res[i];
        const std::string label = biaResourceLabel(r);
        o += "<span class=\"bia-chip\">";
        if (r.reg) {
            const std::string nr = std::to_string(r.reg);
            o += "<button type=\"button\" class=\"bia-chip-main\" data-regjump=\"" + nr + "\" title=\"In Register R" + nr +
                 " anzeigen\"><span class=\"bia-chip-tag\">R" + nr + "</span> ";
            putEsc(o, label);
            o += "</button>";
        } else {
            o += "<span class=\"bia-chip-main\" title=\"Aus R5 übernommener Freitext-Eintrag\">";
            putEsc(o, label);
            o += "</span>";
        }
        o += "<button type=\"button\" class=\"bia-chip-del\" data-biaresdel=\"" + std::to_string(i) +
             "\" title=\"Verknüpfung entfernen\">×</button></span>";
    }
    o += "</div>";
    // More chips than one line holds: the count opens the cell (it takes the focus).
    if (res.size() > 1) {
        const std::string n = std::to_string(res.size());
        o += "<button type=\"button\" class=\"bia-more\" title=\"Alle " + n + " verknüpften Ressourcen anzeigen\" aria-label=\"Alle " + n +
             " verknüpften Ressourcen anzeigen\">" + n + " ▾</button>";
    }
    o += "</div><div class=\"bia-resline\">";
    // The resources arrive when the selector takes the focus (fillResourceOptions).
    o += full ? "<select class=\"bia-add bia-add-full\"" : "<select class=\"bia-add\"";
    o += " data-biaresadd=\"1\" aria-label=\"Ressource verknüpfen\"><option value=\"\">+ Ressource verknüpfen …</option></select>";
    if (!p.depText.empty())
        o += "<button type=\"button\" class=\"btn btn-small\" data-biaimport=\"1\" title=\"Freitext aus R5-Spalte „Abhängige IT-Ressourcen“ "
             "als lose Chips übernehmen\">aus R5 (Prozesse) übernehmen</button>";
    o += "</div></div></div>";
    putCell(o, "bia-td");
    putField(o, p, "prio", textOf(findKey(rec, "prio")), "#", "bia-in bia-rank-in");
    o += "</div>";
    putCell(o, "bia-td");
    if (p.manuell) putField(o, p, "verantwortlich", textOf(findKey(rec, "verantwortlich")), "Verantwortlich", "bia-in");
    else putCut(o, p.verantwortlich, "bia-clamp");
    o += "</div>";
    putCell(o, "bia-td");
    putField(o, p, "review", textOf(findKey(rec, "review")), "TT.MM.JJJJ", "bia-in bia-date");
    o += "</div>";
    return o;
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
