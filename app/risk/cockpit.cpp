/*
 * Builds the Risiko tab, which shows one card per risk. renderRisiko merges the records with
 * riskUnified, filters and sorts them with ckApplyFilterSort, and writes the page with an empty
 * #rkList. The card markup is kept in cards_, in the same order as the keys in order_. mounted()
 * must then hand cards_ to the windowed list, and keepCard later re-sends one patched card at its
 * index in order_. editField only writes a value that differs from the one in shown_, which the
 * card fields fill while they are drawn; it then audits, saves and either schedules a redraw or
 * patches the summary line.
 */
#include "risk/cockpit.hpp"

#include <algorithm>
#include <cmath>

#include "documents/library.hpp"
#include "registers/rows.hpp"
#include "registers/view.hpp"
#include "risk/links.hpp"
#include "risk/matrix.hpp"
#include "risk/writes.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

// Gives the sort rank, with Hoch first; any band other than the three named ones gets 3 and sorts
// after Niedrig.
int levelRank(RiskBand b) {
    switch (b) {
        case RiskBand::Hoch: return 0;
        case RiskBand::Mittel: return 1;
        case RiskBand::Niedrig: return 2;
        default: return 3;
    }
}

// Keeps each non-empty value once, in ascending byte order; e.g. statuses "offen", "erledigt",
// "offen" give ["erledigt", "offen"]. Empty values are dropped, so no blank option appears.
std::vector<std::string> distinct(const std::vector<RiskRecord>& all, std::string (*of)(const RiskRecord&)) {
    std::set<std::string> values;  // byte order of UTF-8 is the order of the character codes
    for (const auto& r : all)
        if (std::string v = of(r); !v.empty()) values.insert(std::move(v));
    return {values.begin(), values.end()};
}

std::string statusOfRisk(const RiskRecord& r) { return r.status(); }
// Trimmed, so the option values match the trimmed comparison in ckApplyFilterSort.
std::string categoryOfRisk(const RiskRecord& r) { return trim(r.kategorie); }

// Writes a labelled select in which the entry equal to current is marked selected.
void filterSelect(Html& h, const char* label, const char* key, const std::string& current,
                  const std::vector<std::pair<std::string, std::string>>& options) {
    h.open("label", {{"class", "rk-filter"}}).text(label);
    h.open("select", {{"data-rkfilter", key}});
    bool found = false;
    for (const auto& [value, text] : options) {
        // Records whether current matched any listed option.
        found = found || value == current;
        if (value == current) h.el("option", text, {{"value", value}, {"selected", ""}});
        else h.el("option", text, {{"value", value}});
    }
    // A chosen value no risk has any more stays visible, so the filter never hides silently.
    if (!found) h.el("option", current, {{"value", current}, {"selected", ""}});
    // Closes the select, then the label.
    h.close().close();
}

}  // namespace

// The value "alle" turns off that filter; other values must match exactly, and the category is
// compared after trimming. The result points into list, so list must outlive it.
std::vector<const RiskRecord*> ckApplyFilterSort(const std::vector<RiskRecord>& list, const RiskFilter& f) {
    std::vector<const RiskRecord*> out;
    for (const auto& r : list) {
        if (f.stufe != "alle" && f.stufe != r.stufe()) continue;
        if (f.status != "alle" && f.status != r.status()) continue;
        if (f.kategorie != "alle" && f.kategorie != trim(r.kategorie)) continue;
        out.push_back(&r);
    }
    // The chosen key decides first and the id breaks ties. Any sort value other than "status" or
    // "kategorie" sorts by band. Ids compare by character code: two Hoch risks "R-10" and "R-2"
    // come out as R-10 before R-2.
    std::stable_sort(out.begin(), out.end(), [&](const RiskRecord* a, const RiskRecord* b) {
        if (f.sort == "status") {
            if (const int c = a->status().compare(b->status())) return c < 0;
        } else if (f.sort == "kategorie") {
            if (const int c = trim(a->kategorie).compare(trim(b->kategorie))) return c < 0;
        } else if (levelRank(a->band) != levelRank(b->band)) {
            return levelRank(a->band) < levelRank(b->band);
        }
        return a->id < b->id;
    });
    return out;
}

std::string RiskView::renderRisiko() {
    auto& s = core_.state;
    // Saves only when riskEnsureIds reports that it assigned ids.
    if (riskEnsureIds(s) > 0) core_.persist.saveState();
    // The new markup has an empty, collapsed raw block, so openRawData must be able to build it
    // again.
    rawOpen_ = false;
    // Only fields drawn in this pass may be written by editField; open cards fill shown_ again
    // inside cardHtml.
    shown_.clear();
    // list holds pointers into this local copy, and both are used only within this call.
    const auto all = riskUnified(s);
    const auto list = ckApplyFilterSort(all, filter_);
    Html h;
    h.open("div", {{"class", "risk-view reg-list"}, {"style", regFontSize(core_.registers.regZoom())}});
    h.open("header", {{"class", "risk-head"}});
    h.rawTrusted(regZoomHtml(core_.registers.regZoom()));
    h.el("h2", "Risiko-Cockpit");
    h.el("p",
         "Pro Risiko vereinheitlicht: Bewertung (R9), Behandlung (R10), Umsetzung (Dokumente & Register) und NIS-2-Bezug an "
         "einer Stelle – inline editierbar. Die zugrundeliegenden Register R9/R10 bleiben unverändert als Datenbasis "
         "(Rohdaten-Modus unten).",
         {{"class", "lead"}});
    h.close();
    h.rawTrusted(riskModuleHTML(s, true));
    h.open("section", {{"class", "card rk-cockpit"}});
    h.rawTrusted(filterBarHtml(all, list.size()));
    // The message depends on whether R9 holds any risks at all or the filters hid them all.
    if (list.empty())
        h.el("p", std::string("Keine Risiken für die aktuelle Filterauswahl. ") +
                      (all.empty() ? "Im Risikoregister (R9) sind noch keine Risiken erfasst." : "Filter zurücksetzen oder anpassen."),
             {{"class", "empty-note"}});
    // The cards go in as a windowed list (mounted()): only those near the viewport are in the document.
    order_.clear();
    // cards_[i] and order_[i] describe the same risk; keepCard relies on this pairing.
    cards_.clear();
    for (const RiskRecord* r : list) {
        order_.push_back(r->key);
        cards_.push_back(cardHtml(*r));
    }
    // An empty host that mounted() fills.
    h.el("div", "", {{"id", "rkList"}, {"class", "rk-list wl"}});
    h.close();
    h.open("section", {{"class", "card risk-raw"}, {"id", "riskRaw"}});
    h.el("button", "Rohdaten: Register R9 & R10 (Tabellenansicht)",
         {{"type", "button"}, {"class", "risk-raw-head"}, {"data-riskraw", "1"}, {"aria-expanded", "false"}});
    h.el("p",
         "Volle Tabellen-Bearbeitung der Register inkl. Spaltenfilter, Spaltenbreite, Spalten-Reihenfolge und "
         "CSV-Export/-Import. Datenbasis für GF-Report, Fristen, BIA und Notfallplan.",
         {{"class", "hint"}});
    // Stays empty until openRawData fills it.
    h.el("div", "", {{"id", "riskRawBody"}, {"class", "risk-raw-body"}});
    h.close();
    // templatesHtml returns an empty string when no template is in the library.
    h.rawTrusted(templatesHtml());
    h.close();
    return h.str();
}

namespace {
// A closed card: one summary line at the tab's font size; the page measures the real heights.
int cardEstimate(int zoom) { return int(std::lround(48 * zoom / 100.0)); }
}  // namespace

void RiskView::mounted() {
    // The estimated card height scales 48 px by the zoom: at 150 % it is 72, and at 110 %
    // lround(52.8) gives 53.
    core_.ports.dom.setVaryingRows("rkList", cardEstimate(core_.registers.regZoom()), cards_);
    // The markup lives only until the page has it; the next renderRisiko fills cards_ again.
    cards_.clear();
    if (!focused_.empty()) core_.ports.dom.focus(focused_);
}

// Finds the risk's index by a linear search of order_. A risk that is filtered out of the list is
// not in order_, and nothing is sent.
void RiskView::keepCard(const RiskRecord& r) {
    const auto it = std::find(order_.begin(), order_.end(), r.key);
    if (it != order_.end()) core_.ports.dom.setRow("rkList", std::size_t(it - order_.begin()), cardHtml(r));
}

void RiskView::revealRisk(const std::string& key) {
    const auto all = riskUnified(core_.state);
    // An unknown key changes nothing: no card is opened and no filter is reset.
    if (std::none_of(all.begin(), all.end(), [&key](const RiskRecord& r) { return r.key == key; })) return;
    // Marked open before the render, so the card is drawn with its body.
    open_.insert(key);
    const auto shown = ckApplyFilterSort(all, filter_);
    if (std::none_of(shown.begin(), shown.end(), [&key](const RiskRecord* r) { return r->key == key; }))
        filter_.stufe = filter_.status = filter_.kategorie = "alle";
    if (core_.frame.currentView() != "risiko") core_.frame.switchTab("risiko");
    else redraw();
    core_.ports.dom.scrollIntoView("#rkList [data-rk=\"" + key + "\"]", ScrollAlign::Center, true);
}

// The status and category options come from all records, not the filtered ones, so the remaining
// choices stay available while a filter is active.
std::string RiskView::filterBarHtml(const std::vector<RiskRecord>& all, std::size_t shown) {
    Html h;
    h.open("div", {{"class", "rk-filters"}});
    h.el("span", "Filter:", {{"class", "rk-filter-label"}});
    std::vector<std::pair<std::string, std::string>> levels = {{"alle", "alle"}};
    for (const char* l : {"hoch", "mittel", "niedrig", "unbewertet"}) levels.emplace_back(l, l);
    filterSelect(h, "Risikostufe", "stufe", filter_.stufe, levels);
    std::vector<std::pair<std::string, std::string>> statuses = {{"alle", "alle"}}, categories = {{"alle", "alle"}};
    for (auto& v : distinct(all, statusOfRisk)) statuses.emplace_back(v, v);
    for (auto& v : distinct(all, categoryOfRisk)) categories.emplace_back(v, v);
    filterSelect(h, "Status", "status", filter_.status, statuses);
    filterSelect(h, "Kategorie", "kategorie", filter_.kategorie, categories);
    filterSelect(h, "Sortierung", "sort", filter_.sort, {{"stufe", "Risikostufe"}, {"status", "Status"}, {"kategorie", "Kategorie"}});
    // E.g. "3 von 12 Risiken".
    h.el("span", std::to_string(shown) + " von " + std::to_string(all.size()) + " Risiken", {{"class", "rk-count"}});
    h.close();
    return h.str();
}

void RiskView::openRawData() {
    // Builds the block at most once per render, and only while the Risiko tab is shown.
    if (rawOpen_ || core_.frame.currentView() != "risiko") return;
    rawOpen_ = true;
    auto& dom = core_.ports.dom;
    Html h;
    h.rawTrusted(core_.registers.cardsHtml({9, 10}));
    // The wrapper gives refreshUmsetzung a target to replace.
    h.open("div", {{"id", "riskImplWrap"}}).rawTrusted(riskControlsHTML(9)).close();
    dom.setHtml("riskRawBody", h.str());
    dom.setClass("#riskRaw", "open", true);
    dom.setAttr("#riskRaw .risk-raw-head", "aria-expanded", "true");
    // The rows are filled only after the markup that holds their hosts is in the page.
    core_.registers.showRows(9);
    core_.registers.showRows(10);
    showImplRows();
}

void RiskView::refreshUmsetzung() {
    // Does nothing unless the raw block is open on this tab. It redraws the heading with its
    // count, then the rows.
    if (!rawOpen_ || core_.frame.currentView() != "risiko") return;
    core_.ports.dom.setHtml("riskImplWrap", riskControlsHTML(9));
    showImplRows();
}

std::string docChipKey(std::string_view file) {
    const std::string f(file);
    // E.g. "Foo" is absent but "Foo.md" exists, which gives "Foo.md". Otherwise the name is
    // returned unchanged, also when neither name exists.
    return !libraryDocByFile(f) && libraryDocByFile(f + ".md") ? f + ".md" : f;
}

void RiskView::openDocChip(const std::string& file) { core_.documents.jumpTo(docChipKey(file)); }

void RiskView::toggleCard(const std::string& key) {
    // Flips the key in open_ even when no record has it.
    const bool open = !open_.count(key);
    if (open) open_.insert(key);
    else open_.erase(key);
    for (const auto& r : riskUnified(core_.state)) {
        if (r.key != key) continue;
        const std::string sel = "[data-rk=\"" + key + "\"]";
        core_.ports.dom.setInnerHtml(".rk-list " + sel, cardInnerHtml(r));
        core_.ports.dom.setClass(".rk-list " + sel, "open", open);
        // After the patch in place, the windowed list gets the current markup for this row.
        return keepCard(r);
    }
}

void RiskView::editField(const std::string& key, const std::string& field, const std::string& value, bool isSelect) {
    const std::string slot = key + "|" + field;
    // Only a value that differs from what the field showed is written: tabbing through a
    // treatment field of a risk without R10 row must not create that row.
    if (auto it = shown_.find(slot); it == shown_.end() || it->second == value) return;
    const auto colon = field.find(':');
    // The field must be "register:column". Keys that begin with "__row" are not written.
    if (colon == std::string::npos || key.rfind("__row", 0) == 0) return;
    // E.g. "10:status" gives register 10 and column "status".
    const int regNr = std::atoi(field.substr(0, colon).c_str());
    const std::string column = field.substr(colon + 1);
    const auto w = riskSetCell(core_.state, regNr, key, column, value, [this] { core_.undo.pushUndo(); });
    // Stops on a failed write or one that changed nothing: no audit, no save, no redraw.
    if (!w.ok || !w.changed) return;
    // Entering the same value again will not write a second time.
    shown_[slot] = value;
    if (w.before != value) core_.audit.audit("Risiko-Cockpit " + key, "Feld geändert", Audit::auditDelta(column, w.before, value));
    core_.persist.saveState();
    // Keeps the card open in the redraw that follows.
    open_.insert(key);
    // A selector edit redraws the whole tab after the frame. A text field only patches the summary
    // line below.
    if (isSelect) return scheduleRedraw();
    for (const auto& r : riskUnified(core_.state)) {
        if (r.key != key) continue;
        core_.ports.dom.setInnerHtml(".rk-list [data-rk=\"" + key + "\"] .rk-sum", summaryHtml(r));
        return keepCard(r);
    }
}

void RiskView::afterLinkChange(bool changed, const std::string& area, const std::string& action, const std::string& detail) {
    if (!changed) return;
    core_.audit.audit(area, action, detail);
    core_.persist.saveState();
    // A change made in the implementation table keeps that table in view.
    const bool keepRaw = rawOpen_;
    redraw();
    if (keepRaw) openRawData();
}

void RiskView::addNis2Letters(const std::string& key, const std::vector<char>& letters) {
    bool changed = false;
    std::string joined;
    for (char l : letters) {
        // rnAdd comes first, so it runs for every letter even after changed is true.
        changed = rnAdd(core_.state, key, std::string(1, l)) || changed;
        // E.g. letters a and c give the detail "(a, c) · KI-Vorschlag"; letters that were already
        // assigned are listed too.
        joined += (joined.empty() ? "" : ", ") + std::string(1, l);
    }
    afterLinkChange(changed, "Risiko NIS-2 " + key, "Art.-21-Bezug zugeordnet", "(" + joined + ") · KI-Vorschlag");
}

void RiskView::redraw() { core_.frame.renderView("risiko"); }

// After the frame: the field the focus moved to has reported itself by then and gets it back.
void RiskView::scheduleRedraw() {
    // The redraw runs after the frame, not at once.
    core_.ports.timers.afterFrame("riskRedraw", [this] { redraw(); });
}

}  // namespace meridal
