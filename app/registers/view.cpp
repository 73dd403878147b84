#include "registers/view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "documents/dok_register.hpp"
#include "requirements/names.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

json::object& settingsMap(State& s, const char* key) {
    auto& v = s.settings()[key];
    if (!v.is_object()) v = json::object();
    return v.as_object();
}

std::string px(int v) { return std::to_string(v) + "px"; }

constexpr int kDelColW = 36;

// The address as typed when it names http(s), else https:// before it.
std::string extHref(const std::string& url) {
    const std::string l = lowerDe(trim(url));
    if (l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0) return trim(url);
    std::string rest = trim(url);
    while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
    return "https://" + rest;
}

}  // namespace

std::string extOpenLinkHtml(const std::string& url) {
    if (isBlank(url)) return {};
    Html h;
    const std::string href = extHref(url);
    h.el("a", "Öffnen ↗", {{"href", href}, {"target", "_blank"}, {"rel", "noopener"}, {"data-extlink", href}});
    return h.str();
}

std::vector<std::size_t> getColOrder(const State& s, const RegisterDef& reg) {
    const std::size_t n = reg.spalten.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    const auto* all = findKey(s.settings(), "regcolorder");
    const auto* stored = all && all->is_object() ? findKey(all->get_object(), std::to_string(reg.nr)) : nullptr;
    if (!stored || !stored->is_array() || stored->get_array().size() != n) return order;
    std::vector<bool> seen(n, false);
    std::vector<std::size_t> out;
    for (const auto& v : stored->get_array()) {
        if (!v.is_number()) return order;
        const double d = v.to_number<double>();
        if (d < 0 || d >= double(n) || d != std::floor(d) || seen[std::size_t(d)]) return order;
        seen[std::size_t(d)] = true;
        out.push_back(std::size_t(d));
    }
    return out;
}

std::optional<int> getColWidth(const State& s, const std::string& regKeyText, std::size_t col) {
    const auto* all = findKey(s.settings(), "regcolwidth");
    const auto* reg = all && all->is_object() ? findKey(all->get_object(), regKeyText) : nullptr;
    const auto* w = reg && reg->is_object() ? findKey(reg->get_object(), std::to_string(col)) : nullptr;
    if (!w || !w->is_number()) return std::nullopt;
    const double v = w->to_number<double>();
    if (!std::isfinite(v) || v < REGCOL_MIN_W) return std::nullopt;
    return std::min(REGCOL_MAX_W, int(std::lround(v)));
}

void setColWidth(State& s, const std::string& regKeyText, std::size_t col, double w) {
    auto& all = settingsMap(s, "regcolwidth");
    auto& reg = all[regKeyText];
    if (!reg.is_object()) reg = json::object();
    const double clamped = std::isfinite(w) ? std::clamp(w, double(REGCOL_MIN_W), double(REGCOL_MAX_W)) : REGCOL_DEFAULT_W;
    reg.as_object()[std::to_string(col)] = int(std::lround(clamped));
}

std::vector<std::string> klauselnForRegister(const RegisterDef& reg) {
    const auto& candidates = dokRegisterNurRegister();
    const std::string own = normName(reg.name);
    auto withClauses = [](const DokRegisterEintrag* e) { return !e->vds_klauseln.empty(); };
    for (const auto* e : candidates)
        if (withClauses(e) && normName(e->name) == own) return e->vds_klauseln;
    for (const auto* e : candidates) {
        if (!withClauses(e)) continue;
        const std::string n = normName(e->name);
        if (n.find(own) != std::string::npos || own.find(n) != std::string::npos) return e->vds_klauseln;
    }
    const auto mine = tokens(reg.name);
    const DokRegisterEintrag* best = nullptr;
    double bestScore = 0;
    for (const auto* e : candidates) {
        if (!withClauses(e)) continue;
        const auto theirs = tokens(e->name);
        if (mine.empty() && theirs.empty()) continue;
        int points = 0;
        for (const auto& t : mine) points += std::find(theirs.begin(), theirs.end(), t) != theirs.end();
        const double score = double(points) / double(mine.size() + theirs.size());
        if (score > bestScore) {
            bestScore = score;
            best = e;
        }
    }
    return best && bestScore >= 0.34 ? best->vds_klauseln : std::vector<std::string>{};
}

int normRegZoom(double value) {
    if (!std::isfinite(value)) return 100;
    return int(std::clamp(std::floor(value / 10.0 + 0.5) * 10, 80.0, 120.0));
}

std::string RegistersView::render() {
    Html h;
    h.open("div", {{"class", "reg-view"}});
    h.el("h2", "Register (Verzeichnisse)");
    h.el("p", "Editierbare ISMS-Register mit Beispieldaten. Änderungen werden lokal gespeichert. Pro Register: Zeile "
              "hinzufügen, Zellen bearbeiten, CSV-Export/-Import.",
         {{"class", "muted"}});
    h.open("nav", {{"class", "reg-toc"}, {"aria-label", "Inhalt"}});
    for (const auto& reg : registerCatalogue()) {
        if (isMergedAwayRegNr(reg.nr) || isRiskRegNr(reg.nr) || isLieferantRegNr(reg.nr)) continue;
        h.el("button", "R" + std::to_string(reg.nr) + " · " + std::string(reg.name),
             {{"type", "button"}, {"class", "reg-toc-link"}, {"data-regtoc", std::to_string(reg.nr)}});
    }
    h.close();
    h.rawTrusted(regZoomHtml(regZoom()));
    std::vector<int> shown;
    for (const auto& reg : registerCatalogue())
        if (!isMergedAwayRegNr(reg.nr) && !isRiskRegNr(reg.nr) && !isLieferantRegNr(reg.nr)) shown.push_back(reg.nr);
    h.rawTrusted(cardsHtml(shown));
    h.close();
    return h.str();
}

std::string regZoomHtml(int zoom) {
    Html h;
    h.open("div", {{"class", "reg-zoom"}, {"title", "Schriftgröße der Register (80–120 %)"}})
        .el("span", "Schrift", {{"class", "muted"}})
        .el("button", "A−", {{"type", "button"}, {"class", "btn btn-small"}, {"data-regzoom", "-10"}})
        .el("button", std::to_string(zoom) + "%", {{"type", "button"}, {"class", "btn btn-small reg-zoom-value"}, {"data-regzoom", "0"}})
        .el("button", "A+", {{"type", "button"}, {"class", "btn btn-small"}, {"data-regzoom", "10"}})
        .close();
    return h.str();
}

int RegistersView::regZoom() const {
    const auto* z = findKey(core_.state.settings(), "regZoom");
    return normRegZoom(z && z->is_number() ? z->to_number<double>() : 100);
}

int regRowHeight(int zoom) {
    // Two lines of cell text (line height 1.35) and the cell's padding of 6 px above and below.
    return int(std::ceil(2 * 1.35 * 12.5 * zoom / 100 + 12));
}

std::string regFontSize(int zoom) {
    char b[24];
    std::snprintf(b, sizeof b, "font-size:%.4gpx", 12.5 * zoom / 100);
    return b;
}

std::string RegistersView::cardsHtml(const std::vector<int>& nrs) {
    Html h;
    h.open("div", {{"class", "reg-list"}, {"style", regFontSize(regZoom())}});
    for (int nr : nrs)
        if (const RegisterDef* reg = registerByNr(nr)) h.rawTrusted(regCardHTML(*reg));
    h.close();
    return h.str();
}

std::string RegistersView::regCardHTML(const RegisterDef& reg) {
    const std::string nr = std::to_string(reg.nr);
    Html h;
    h.open("section", {{"class", "reg-card"}, {"id", "reg-" + nr}, {"data-reg", nr}});
    h.open("header", {{"class", "reg-head"}});
    h.open("div", {{"class", "reg-title"}})
        .el("span", "R" + nr, {{"class", "reg-nr"}})
        .el("h3", reg.name)
        .close();
    h.open("div", {{"class", "reg-tools"}});
    const auto klauseln = klauselnForRegister(reg);
    if (!klauseln.empty()) {
        h.open("span", {{"class", "reg-chips"}}).el("span", "VdS:", {{"class", "muted"}});
        for (const auto& k : klauseln)
            h.el("button", k, {{"type", "button"}, {"class", "chip chip-link"}, {"data-regclause", k},
                               {"title", "Anforderung(en) zu VdS " + k + " anzeigen"}});
        h.close();
    }
    h.el("span", "⠿ Spalten ziehbar", {{"class", "hint"}});
    h.el("button", "CSV exportieren", {{"type", "button"}, {"class", "btn btn-small"}, {"data-regexport", "1"}});
    h.el("button", "CSV importieren", {{"type", "button"}, {"class", "btn btn-small"}, {"data-regimport", "1"}});
    h.el("button", "Beispiele wiederherstellen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-regrestore", "1"}});
    h.close().close();
    h.open("div", {{"class", "reg-ext"}}).rawTrusted(extLinkHtml(reg)).close();
    // The rows follow once the card is in the document (showRows): only those in view are built.
    h.open("div", {{"class", "reg-scroll"}});
    h.open("div", {{"class", "reg-grid"}, {"role", "table"}, {"style", colTemplate(reg)}});
    h.open("div", {{"class", "reg-thead"}, {"role", "rowgroup"}}).rawTrusted(tableHeadHtml(reg)).close();
    h.el("div", "", {{"id", "regrows-" + nr}, {"class", "reg-tbody wl"}, {"role", "rowgroup"}});
    h.close().close();
    h.open("footer", {{"class", "reg-foot"}}).rawTrusted(footHtml(reg)).close();
    h.close();
    return h.str();
}

std::string RegistersView::extLinkHtml(const RegisterDef& reg) {
    const auto* all = findKey(core_.state.settings(), "regext");
    const auto* e = all && all->is_object() ? findKey(all->get_object(), std::to_string(reg.nr)) : nullptr;
    const std::string url = e && e->is_object() ? textOf(findKey(e->get_object(), "url")) : std::string();
    const std::string label = e && e->is_object() ? textOf(findKey(e->get_object(), "label")) : std::string();
    Html h;
    h.el("span", "Externes Register:", {{"class", "reg-ext-label"}});
    h.leaf("input", {{"type", "text"}, {"class", "reg-ext-url"}, {"data-regext", "url"}, {"value", url},
                     {"placeholder", "https://…"}, {"aria-label", "Adresse des externen Registers"}});
    h.leaf("input", {{"type", "text"}, {"class", "reg-ext-name"}, {"data-regext", "label"}, {"value", label},
                     {"placeholder", "Bezeichnung (z. B. Ticketsystem, Asset-CMDB)"}, {"aria-label", "Bezeichnung"}});
    h.open("span", {{"class", "reg-ext-open"}}).rawTrusted(extOpenLinkHtml(url)).close();
    h.el("span", "Externes/bestehendes Register verlinken (optional)", {{"class", "hint"}});
    return h.str();
}

std::string RegistersView::colTemplate(const RegisterDef& reg) const {
    const std::string key = std::to_string(reg.nr);
    std::string cols;
    int total = kDelColW;
    for (std::size_t col : getColOrder(core_.state, reg)) {
        const int w = widthDrag_ && widthDrag_->nr == reg.nr && widthDrag_->col == col
                          ? int(widthDrag_->width)
                          : getColWidth(core_.state, key, col).value_or(REGCOL_DEFAULT_W);
        cols += px(w) + " ";
        total += w;
    }
    return "--reg-cols:" + cols + px(kDelColW) + ";width:" + px(total);
}

std::string RegistersView::tableHeadHtml(const RegisterDef& reg) {
    const auto order = getColOrder(core_.state, reg);
    const auto& f = filters_[reg.nr];
    Html h;
    h.open("div", {{"class", "reg-hrow reg-gridrow"}, {"role", "row"}});
    for (std::size_t col : order) {
        h.open("div", {{"class", "reg-th"}, {"role", "columnheader"}, {"draggable", "true"}, {"data-regcol", std::to_string(col)},
                       {"title", "Ziehen zum Verschieben dieser Spalte"}})
            .el("span", "⠿", {{"class", "reg-grab"}, {"aria-hidden", "true"}})
            .el("span", reg.spalten[col], {{"class", "reg-th-text"}})
            .el("span", "", {{"class", "reg-grip"}, {"data-drag", "colwidth"}, {"data-gripcol", std::to_string(col)},
                             {"title", "Spaltenbreite ziehen"}})
            .close();
    }
    h.el("div", "", {{"class", "reg-th reg-del-col"}});
    h.close();
    h.open("div", {{"class", "reg-frow reg-gridrow"}, {"role", "row"}});
    bool any = false;
    for (std::size_t col : order) {
        auto it = f.find(col);
        const std::string v = it == f.end() ? std::string() : it->second;
        any = any || !trim(v).empty();
        h.open("div", {{"class", "reg-fcell"}})
            .leaf("input", {{"type", "text"}, {"class", "reg-filter"}, {"data-regfilter", std::to_string(col)}, {"value", v},
                            {"placeholder", "filtern…"}, {"aria-label", "Spalte filtern: " + std::string(reg.spalten[col])}})
            .close();
    }
    h.open("div", {{"class", "reg-fcell"}})
        .el("button", "✕", {{"type", "button"}, {"class", any ? "reg-filter-reset active" : "reg-filter-reset"},
                            {"data-regfilterreset", "1"}, {"title", "Alle Spaltenfilter dieses Registers zurücksetzen"}})
        .close();
    h.close();
    return h.str();
}

std::string RegistersView::rowHtml(const RegisterDef& reg, const std::vector<std::size_t>& order, const json::value& row) {
    Html h;
    h.open("div", {{"class", "reg-row reg-gridrow"}, {"role", "row"}});
    for (std::size_t col : order)
        h.open("div", {{"class", "reg-td"}})
            .el("textarea", regCell(row, col),
                {{"class", "reg-cell"}, {"data-regcell", std::to_string(col)}, {"data-undo-field", "1"}, {"rows", "2"},
                 {"aria-label", std::string(reg.spalten[col])}})
            .close();
    h.open("div", {{"class", "reg-td"}})
        .el("button", "×", {{"type", "button"}, {"class", "reg-del"}, {"data-regdel", "1"}, {"title", "Zeile löschen"}})
        .close();
    h.close();
    return h.str();
}

void RegistersView::showRows(int nr) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg) return;
    const auto order = getColOrder(core_.state, *reg);
    std::vector<std::string> rows;
    for (const auto& row : getRegRows(core_.state, *reg)) rows.push_back(rowHtml(*reg, order, row));
    core_.ports.dom.setRows("regrows-" + std::to_string(nr), regRowHeight(regZoom()), rows);
    applyRegFilters(nr);
}

void RegistersView::showTabRows() {
    for (const auto& reg : registerCatalogue())
        if (!isMergedAwayRegNr(reg.nr) && !isRiskRegNr(reg.nr) && !isLieferantRegNr(reg.nr)) showRows(reg.nr);
}

std::string RegistersView::footHtml(const RegisterDef& reg) {
    Html h;
    h.el("button", "+ Zeile hinzufügen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-regadd", "1"}});
    h.el("span", std::to_string(getRegRows(core_.state, reg).size()) + " Zeile(n)", {{"class", "reg-count"}});
    h.el("span", "", {{"class", "reg-filter-info"}});
    return h.str();
}

void RegistersView::refreshRegTable(int nr) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg) return;
    showRows(nr);
    core_.ports.dom.setText("#reg-" + std::to_string(nr) + " .reg-count",
                            std::to_string(getRegRows(core_.state, *reg).size()) + " Zeile(n)");
    if (isRiskRegNr(nr)) core_.risk.refreshUmsetzung();
}

void RegistersView::rebuildRegTable(int nr) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg) return;
    const std::string card = "#reg-" + std::to_string(nr);
    core_.ports.dom.setAttr(card + " .reg-grid", "style", colTemplate(*reg));
    core_.ports.dom.setInnerHtml(card + " .reg-thead", tableHeadHtml(*reg));
    refreshRegTable(nr);
}

void RegistersView::applyRegFilters(int nr) {
    const RegisterDef* reg = registerByNr(nr);
    if (!reg) return;
    std::vector<std::pair<std::size_t, std::string>> active;
    for (const auto& [col, text] : filters_[nr])
        if (!trim(text).empty()) active.emplace_back(col, lowerDe(trim(text)));
    const auto& rows = getRegRows(core_.state, *reg);
    std::vector<bool> shown(rows.size(), true);
    std::size_t visible = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (const auto& [col, text] : active)
            if (lowerDe(regCell(rows[r], col)).find(text) == std::string::npos) shown[r] = false;
        visible += shown[r];
    }
    const std::string card = "#reg-" + std::to_string(nr);
    auto& dom = core_.ports.dom;
    // One call for the whole table; rows the filter hides take no space.
    dom.setRowsShown("regrows-" + std::to_string(nr), shown);
    dom.setText(card + " .reg-filter-info",
                active.empty() ? std::string()
                               : "Filter aktiv: " + std::to_string(visible) + " von " + std::to_string(rows.size()) +
                                     " Zeilen sichtbar");
    dom.setClass(card + " .reg-filter-reset", "active", !active.empty());
}

}  // namespace meridal
