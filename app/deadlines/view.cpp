#include "deadlines/view.hpp"

#include <algorithm>

#include "deadlines/ics.hpp"
#include "registers/rows.hpp"
#include "shell/core.hpp"
#include "shell/download.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

constexpr const char* kHeadings[] = {"Register", "Eintrag", "Bezeichnung", "Frist-Art", "Datum", "Status"};
constexpr const char* kTipDone = "Diese Frist als geprüft markieren und auf heute + 1 Jahr setzen";
constexpr const char* kTipDocDone = "Nächste Prüfung dieses Dokuments auf heute + 1 Jahr setzen";
constexpr const char* kTipReqDone = "Zur Anforderung springen und das neue Gültigkeitsdatum mit dem Nachweis eintragen";
constexpr const char* kTipIcs =
    "Diese Frist als Kalendereintrag (.ics) für Outlook/Kalender herunterladen (mit Erinnerung 7 Tage vorher)";

const char* statusColor(const std::string& key) {
    return key == "overdue" ? "#c53030" : key == "soon" ? "#b7791f" : "#158463";
}
int statusRank(const std::string& key) { return key == "overdue" ? 0 : key == "soon" ? 1 : 2; }

// "Letzte Prüfung" and the like record when a review took place, not when the next is due.
bool isLastReviewCol(std::string_view heading) { return lowerDe(trim(heading)).rfind("letzte", 0) == 0; }

bool sameItem(const FristItem& a, const FristItem& b) {
    return a.regNr == b.regNr && a.rowIdx == b.rowIdx && a.col == b.col && a.docFile == b.docFile && a.procId == b.procId &&
           a.reqId == b.reqId;
}

}  // namespace

std::string fristRegisterText(const FristItem& it) {
    if (it.regNum > 0) return "R" + it.regNr + " " + it.regName;
    return it.regName;
}

void sortFristItems(std::vector<FristItem>& items, const std::string& col, bool asc) {
    // Keys once per item: a German collation key costs more than the comparison.
    struct Keyed {
        std::string text;
        std::int64_t day;
        int num;
        std::size_t i;
    };
    std::vector<Keyed> k;
    k.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& it = items[i];
        std::string text = col == "eintrag" ? collationKey(it.eintrag)
                           : col == "bezeichnung" ? collationKey(it.bezeichnung)
                           : col == "art" ? collationKey(it.fristArt)
                           : col == "register" ? it.regNr
                                               : std::string();
        k.push_back({std::move(text), daysFromCivilDate(it.date), col == "status" ? statusRank(it.st.key) : it.regNum, i});
    }
    auto cmp = [&](const Keyed& a, const Keyed& b) {
        int c = 0;
        if (col == "register") {
            c = a.num < b.num ? -1 : a.num > b.num ? 1 : a.text.compare(b.text);
        } else if (col == "status") {
            c = a.num - b.num;
        } else if (col == "eintrag" || col == "bezeichnung" || col == "art") {
            c = a.text.compare(b.text);
        }
        if (c == 0) c = a.day < b.day ? -1 : a.day > b.day ? 1 : 0;
        return asc ? c < 0 : c > 0;
    };
    std::stable_sort(k.begin(), k.end(), cmp);
    std::vector<FristItem> out;
    out.reserve(items.size());
    for (const auto& x : k) out.push_back(std::move(items[x.i]));
    items = std::move(out);
}

bool fristPassesFilters(const FristItem& it, const std::array<std::string, 6>& f) {
    const std::string reg = lowerDe(fristRegisterText(it));
    const std::string date = fmtFristDate(it.date);
    const std::string fields[6] = {reg, lowerDe(it.eintrag), lowerDe(it.bezeichnung), lowerDe(it.fristArt), date, lowerDe(it.st.label)};
    for (std::size_t i = 0; i < 6; ++i) {
        if (f[i].empty()) continue;
        if (fields[i].find(lowerDe(f[i])) == std::string::npos) return false;
    }
    return true;
}

CivilDate FristenView::today() const {
    const auto now = core_.ports.clock.nowMs();
    return localDate(now, core_.ports.clock.utcOffsetMinutes(now));
}

std::vector<FristItem> FristenView::collect() { return collectFristen(core_.state, today()); }

std::string FristenView::render() {
    if (!tipsSet_) {
        // The rows' long tooltips travel once, as keys.
        core_.ports.dom.setTips({{"fristDone", kTipDone}, {"fristDocDone", kTipDocDone}, {"fristReqDone", kTipReqDone}, {"fristIcs", kTipIcs}});
        tipsSet_ = true;
    }
    drawn_ = collect();
    int overdue = 0, soon = 0;
    for (const auto& it : drawn_) {
        overdue += it.st.key == "overdue";
        soon += it.st.key == "soon";
    }
    sortFristItems(drawn_, sortCol_, sortAsc_);
    Html h;
    h.open("div", {{"class", "fr-view"}});
    h.open("div", {{"class", "fr-head"}}).el("h2", "Fristen & Reminder");
    if (!drawn_.empty())
        h.el("button", "📅 Alle Fristen als .ics exportieren",
             {{"type", "button"}, {"class", "btn"}, {"data-fristicsall", "1"},
              {"title", "Alle Fristen als eine iCalendar-Datei (.ics) für Outlook/Kalender exportieren – je Frist eine Erinnerung 7 Tage vorher"}});
    h.close();
    h.el("p",
         "Automatisch aus allen Registern gesammelte Prüf-, Review- und Fälligkeitstermine (z. B. nächste Prüfung, "
         "Fälligkeit, Gültigkeit, Turnus). Reine Ausgabe-/Erstellungsdaten werden ausgeblendet. Sortiert nach Datum. "
         "Ein Klick auf eine Zeile springt in das zugehörige Register.",
         {{"class", "fr-intro"}});
    h.open("label", {{"class", "fr-showall"}});
    if (fristShowAll(core_.state))
        h.leaf("input", {{"type", "checkbox"}, {"data-fristshowall", "1"}, {"checked", ""}});
    else
        h.leaf("input", {{"type", "checkbox"}, {"data-fristshowall", "1"}});
    h.text(" Alle Datumsspalten anzeigen (auch ohne Prüf-/Review-Charakter)").close();
    h.open("div", {{"class", "fr-kpis"}});
    const std::pair<int, std::pair<const char*, const char*>> figs[] = {
        {overdue, {"überfällig", "#c53030"}}, {soon, {"fällig in ≤ 30 Tagen", "#b7791f"}}, {int(drawn_.size()), {"Fristen gesamt", "#158463"}}};
    for (const auto& [n, lc] : figs)
        h.open("div", {{"class", "kpi fr-kpi"}})
            .el("div", std::to_string(n), {{"class", "kpi-value"}, {"style", std::string("color:") + lc.second}})
            .el("div", lc.first, {{"class", "kpi-label"}})
            .close();
    h.close();
    if (drawn_.empty()) {
        h.el("p",
             "Keine datierten Fristen gefunden. Tragen Sie in den Registern Datumswerte ein (Format TT.MM.JJJJ oder "
             "JJJJ-MM-TT), z. B. „Nächste Prüfung“, „Fälligkeit“ oder „Gültig bis“.",
             {{"class", "fr-empty"}});
        h.close();
        return h.str();
    }
    h.open("div", {{"class", "fr-scroll"}});
    h.open("div", {{"class", "fr-grid"}, {"role", "table"}});
    h.open("div", {{"class", "fr-thead"}, {"role", "rowgroup"}});
    h.open("div", {{"class", "fr-hrow fr-gridrow"}, {"role", "row"}});
    bool anyFilter = false;
    for (std::size_t i = 0; i < FRIST_COLS.size(); ++i) {
        const bool active = sortCol_ == FRIST_COLS[i];
        const std::string mark = active ? (sortAsc_ ? " ▲" : " ▼") : " ↕";
        h.open("div", {{"class", "fr-th"}, {"role", "columnheader"}})
            .el("button", std::string(kHeadings[i]) + mark,
                {{"type", "button"}, {"class", active ? "fr-sort active" : "fr-sort"}, {"data-fristsort", FRIST_COLS[i]},
                 {"title", std::string("Nach ") + kHeadings[i] + " sortieren"}})
            .close();
        anyFilter = anyFilter || !filters_[i].empty();
    }
    h.el("div", "Aktion", {{"class", "fr-th fr-th-plain"}, {"role", "columnheader"}});
    h.close();
    h.open("div", {{"class", "fr-frow fr-gridrow"}, {"role", "row"}});
    for (std::size_t i = 0; i < FRIST_COLS.size(); ++i)
        h.open("div", {{"class", "fr-fcell"}})
            .leaf("input", {{"type", "text"}, {"class", "fr-filter"}, {"data-fristfilter", std::to_string(i)}, {"value", filters_[i]},
                            {"placeholder", "filtern…"}, {"aria-label", std::string(kHeadings[i]) + " filtern"}})
            .close();
    h.open("div", {{"class", "fr-fcell"}})
        .el("button", "Filter zurücksetzen",
            {{"type", "button"}, {"id", "fristFilterReset"}, {"class", anyFilter ? "btn btn-small fr-reset active" : "btn btn-small fr-reset"},
             {"data-fristfilterreset", "1"}})
        .close();
    h.close().close();  // filter row, head
    h.el("div", "", {{"id", "fristrows"}, {"class", "fr-tbody wl"}, {"role", "rowgroup"}});
    h.close().close();  // grid, scroll
    h.el("div", "", {{"id", "fristFilterInfo"}, {"class", "fr-filterinfo"}, {"aria-live", "polite"}});
    h.close();
    return h.str();
}

// Written straight into one string: the list holds a row per deadline, thousands of them.
std::string FristenView::rowHtml(const FristItem& it, std::size_t idx) const {
    const std::string i = std::to_string(idx);
    const std::string eintrag = esc(it.eintrag), bez = esc(it.bezeichnung), art = esc(it.fristArt);
    std::string h;
    h.reserve(720 + 2 * (eintrag.size() + bez.size() + art.size()));
    const std::string source = esc(fristRegisterText(it));
    h += "<div class=\"fr-row fr-gridrow\" role=\"row\" data-fristrow=\"" + i + "\"><div class=\"fr-td\" title=\"" + source + "\">";
    if (it.regNum > 0) h += "<span class=\"fr-tag\">R" + it.regNr + "</span> ";
    h += "<span>" + esc(it.regName) + "</span></div>";
    h += "<div class=\"fr-td\" title=\"" + eintrag + "\">" + eintrag + "</div>";
    h += "<div class=\"fr-td\" title=\"" + bez + "\">" + (bez.empty() ? std::string("—") : bez) + "</div>";
    h += "<div class=\"fr-td\" title=\"" + art + "\">" + art + "</div>";
    h += "<div class=\"fr-td fr-date\">" + fmtFristDate(it.date) + "</div>";
    h += "<div class=\"fr-td\"><span class=\"fr-badge\" style=\"background:" + std::string(statusColor(it.st.key)) + "\">" +
         esc(it.st.label) + "</span></div>";
    h += "<div class=\"fr-td fr-actions\"><button type=\"button\" class=\"btn btn-small\" data-fristdone=\"" + i +
         "\" data-tip=\"" + (it.regNr == "DOC" ? "fristDocDone" : it.regNr == "ANF" ? "fristReqDone" : "fristDone") + "\">✓ Geprüft</button>";
    h += "<button type=\"button\" class=\"btn btn-small\" data-fristics=\"" + i +
         "\" data-tip=\"fristIcs\">📅 In Kalender</button></div></div>";
    return h;
}

void FristenView::showRows() {
    if (drawn_.empty()) return;
    std::vector<std::string> rows;
    rows.reserve(drawn_.size());
    for (std::size_t i = 0; i < drawn_.size(); ++i) rows.push_back(rowHtml(drawn_[i], i));
    core_.ports.dom.setRows("fristrows", FRIST_ROW_H, rows);
    applyFilters();
}

void FristenView::applyFilters() {
    const bool any = std::any_of(filters_.begin(), filters_.end(), [](const std::string& f) { return !f.empty(); });
    std::vector<bool> shown(drawn_.size(), true);
    std::size_t n = drawn_.size();
    if (any) {
        n = 0;
        for (std::size_t i = 0; i < drawn_.size(); ++i) n += (shown[i] = fristPassesFilters(drawn_[i], filters_));
    }
    core_.ports.dom.setRowsShown("fristrows", shown);
    core_.ports.dom.setText("#fristFilterInfo", any ? "Filter aktiv: " + std::to_string(n) + " von " +
                                                          std::to_string(drawn_.size()) + " Fristen sichtbar"
                                                    : std::string());
    core_.ports.dom.setClass("#fristFilterReset", "active", any);
}

void FristenView::redraw() { core_.frame.renderView("fristen"); }

void FristenView::setFilter(std::size_t col, const std::string& value) {
    if (col >= filters_.size()) return;
    filters_[col] = value;
    applyFilters();
}

void FristenView::resetFilters() {
    filters_ = {};
    redraw();
}

void FristenView::sortBy(const std::string& col) {
    if (std::find_if(FRIST_COLS.begin(), FRIST_COLS.end(), [&](const char* c) { return col == c; }) == FRIST_COLS.end()) return;
    if (sortCol_ == col) sortAsc_ = !sortAsc_;
    else {
        sortCol_ = col;
        sortAsc_ = true;
    }
    redraw();
}

void FristenView::setShowAll(bool on) {
    core_.state.settings()["fristShowAll"] = on;
    core_.persist.saveState();
    redraw();
}

std::optional<FristItem> FristenView::findAgain(std::size_t drawn) {
    if (drawn >= drawn_.size()) return std::nullopt;
    const FristItem& was = drawn_[drawn];
    for (auto& it : collect())
        if (sameItem(it, was)) {
            // A row index may name another row by now (rows deleted or moved meanwhile).
            if (it.raw != was.raw || it.eintrag != was.eintrag) return std::nullopt;
            return std::move(it);
        }
    return std::nullopt;
}

void FristenView::markFristDone(std::size_t drawn) {
    if (drawn < drawn_.size() && drawn_[drawn].regNr == "BIA") {
        core_.frame.switchTab("bia");
        core_.frame.toast("BIA-Prüftermine im BIA-Tab pflegen");
        return;
    }
    if (drawn < drawn_.size() && drawn_[drawn].regNr == "ANF") {
        // A new validity date comes with new evidence: it is entered on the card.
        core_.requirements.dashJumpToClause(drawn_[drawn].reqId);
        core_.frame.toast("Neues Gültigkeitsdatum mit dem Nachweis in der Anforderung eintragen");
        return;
    }
    if (drawn < drawn_.size() && drawn_[drawn].regNr == "DOC") {
        const std::string file = drawn_[drawn].docFile;
        if (!findAgain(drawn)) return core_.frame.toast("Frist nicht gefunden");
        return markFristDocDone(file);
    }
    const auto it = findAgain(drawn);
    if (!it) return core_.frame.toast("Frist nicht gefunden");
    const RegisterDef* reg = registerByNr(it->regNum);
    if (!reg) return core_.frame.toast("Frist nicht gefunden");
    const auto now = core_.ports.clock.nowMs();
    const int off = core_.ports.clock.utcOffsetMinutes(now);
    const std::string date = isLastReviewCol(it->fristArt) ? fmtDateDE(localDate(now, off)) : fristTodayPlusYear(now, off);
    core_.undo.pushUndo();
    auto& rows = getRegRows(core_.state, *reg);
    setRegCell(rows[std::size_t(it->rowIdx)], std::size_t(it->col), date);
    core_.persist.saveState();
    core_.registers.refreshRegTable(reg->nr);
    redraw();
    core_.frame.toast("Frist auf " + date + " gesetzt");
}

void FristenView::markFristDocDone(const std::string& docFile) {
    auto& meta = core_.state.root["docMeta"];
    if (!meta.is_object() || !meta.as_object().contains(docFile) || !meta.as_object()[docFile].is_object())
        return core_.frame.toast("Frist nicht gefunden");
    std::string title = docFile;
    for (const auto& d : fristDocList(core_.state))
        if (d.key == docFile) title = d.title;
    const auto now = core_.ports.clock.nowMs();
    const int off = core_.ports.clock.utcOffsetMinutes(now);
    const std::string next = fristTodayPlusYear(now, off);
    core_.undo.pushUndoWithDocMeta();
    auto& rec = core_.state.root["docMeta"].as_object()[docFile].as_object();
    rec["letztePruefung"] = fmtDateDE(localDate(now, off));
    rec["naechstePruefung"] = next;
    core_.audit.audit("Dokumente", "Dokument geprüft", title + " · nächste Prüfung " + next);
    core_.persist.saveState();
    core_.frame.renderView("dokumente");
    redraw();
    core_.frame.toast("Nächste Prüfung auf " + next + " gesetzt");
}

void FristenView::resetAllFristen() {
    auto countOf = [](const std::vector<FristItem>& items) {
        int n = 0;
        for (const auto& it : items)
            n += it.regNr == "DOC" || (it.regNum > 0 && !isLastReviewCol(it.fristArt));
        return n;
    };
    const int n = countOf(collect());
    if (n == 0) return core_.frame.toast("Keine datierten Fristen gefunden");
    ConfirmOptions o;
    o.title = "Alle Fristen auf heute + 1 Jahr setzen?";
    o.message = "WARNUNG: Dies überschreibt ALLE " + std::to_string(n) +
                " erkannten Frist-Datumswerte in den Registern mit „heute + 1 Jahr“. Die bisherigen Termine gehen verloren "
                "und können nur über „Rückgängig“ (Strg+Z) wiederhergestellt werden.";
    o.confirmText = "Ja, Fristen überschreiben";
    o.danger = true;
    core_.frame.uiConfirm(o, [this] {
        const auto items = collect();  // as they are now, not as they were when asked
        const auto now = core_.ports.clock.nowMs();
        const std::string date = fristTodayPlusYear(now, core_.ports.clock.utcOffsetMinutes(now));
        core_.undo.pushUndoWithDocMeta();
        int written = 0;
        std::vector<int> touched;
        for (const auto& it : items) {
            if (it.regNr == "DOC") {
                auto& m = core_.state.root["docMeta"].as_object()[it.docFile].as_object();
                m["naechstePruefung"] = date;
                ++written;
            } else if (it.regNum > 0 && !isLastReviewCol(it.fristArt)) {
                const RegisterDef* reg = registerByNr(it.regNum);
                if (!reg) continue;
                setRegCell(getRegRows(core_.state, *reg)[std::size_t(it.rowIdx)], std::size_t(it.col), date);
                if (std::find(touched.begin(), touched.end(), reg->nr) == touched.end()) touched.push_back(reg->nr);
                ++written;
            }
        }
        const std::string what = std::to_string(written) + " Frist(en) auf " + date + " gesetzt";
        core_.audit.audit("System", "Alle Fristen zurückgesetzt", what);
        core_.persist.saveState();
        for (int nr : touched) core_.registers.refreshRegTable(mergedRegCarrier(nr));
        core_.frame.renderView("dokumente");
        redraw();
        core_.frame.toast(what);
    });
}

std::vector<std::string> FristenView::newUids(const std::vector<FristItem>& items) {
    const auto now = core_.ports.clock.nowMs();
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const auto& it : items) {
        std::string r;
        // Six base-36 characters from 31 random bits.
        std::uint32_t v = core_.ports.random.next32();
        for (int k = 0; k < 6; ++k, v /= 36) r += "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36];
        out.push_back(icsUid(it, now, r));
    }
    return out;
}

void FristenView::fristIcsDownload(const FristItem& item) {
    const std::vector<FristItem> one{item};
    downloadFile(core_, fristIcsFileName(item), fristIcs(one, core_.ports.clock.nowMs(), newUids(one)), ICS_MIME);
    core_.frame.toast("Kalendereintrag (.ics) erstellt");
}

void FristenView::fristIcsFromKey(std::size_t drawn) {
    const auto it = findAgain(drawn);
    if (!it) return core_.frame.toast("Frist nicht gefunden");
    fristIcsDownload(*it);
}

void FristenView::fristIcsAllDownload() {
    const auto items = collect();
    if (items.empty()) return core_.frame.toast("Keine datierten Fristen vorhanden");
    downloadFile(core_, FRIST_ICS_ALL_NAME, fristIcs(items, core_.ports.clock.nowMs(), newUids(items)), ICS_MIME);
    core_.frame.toast(std::to_string(items.size()) + " Fristen als .ics exportiert");
}

void FristenView::registerRoutes(Router& r) {
    auto idx = [](const EventNode& n, const char* name) { return std::size_t(std::strtoul(n.get(name)->c_str(), nullptr, 10)); };
    // Buttons before the row: a button's click never also jumps.
    r.onData("click", "fristdone", [this, idx](const Event&, const EventNode& n, EventResult&) { markFristDone(idx(n, "fristdone")); });
    r.onData("click", "fristics", [this, idx](const Event&, const EventNode& n, EventResult&) { fristIcsFromKey(idx(n, "fristics")); });
    r.onData("click", "fristicsall", [this](const Event&, const EventNode&, EventResult&) { fristIcsAllDownload(); });
    r.onData("click", "fristsort", [this](const Event&, const EventNode& n, EventResult&) { sortBy(*n.get("fristsort")); });
    r.onData("click", "fristfilterreset", [this](const Event&, const EventNode&, EventResult&) { resetFilters(); });
    r.onData("input", "fristfilter", [this, idx](const Event& e, const EventNode& n, EventResult&) {
        setFilter(idx(n, "fristfilter"), e.value.value_or(""));
    });
    r.onData("change", "fristshowall", [this](const Event& e, const EventNode&, EventResult&) { setShowAll(e.checked.value_or(false)); });
    r.onData("click", "fristrow", [this, idx](const Event&, const EventNode& n, EventResult&) {
        const std::size_t i = idx(n, "fristrow");
        if (i >= drawn_.size()) return;
        if (drawn_[i].regNr == "ANF") core_.requirements.dashJumpToClause(drawn_[i].reqId);
        else core_.registers.fristJumpToRegister(drawn_[i].regNr);
    });
}

}  // namespace meridal
