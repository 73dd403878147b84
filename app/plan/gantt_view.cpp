// The Gantt chart of the project plan and the panel of the next three steps.
#include <algorithm>
#include <cstdio>

#include "plan/view.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

std::string pctOf(double part, int whole) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f%%", whole > 0 ? part / whole * 100.0 : 0.0);
    return b;
}

std::string weekRange(const CivilDate& start, int from, int to) {
    return ganttWeekLabel(start, from) + "–" + ganttWeekLabel(start, std::max(from, to - 1));
}

std::string barStyle(int start, int end, int projEnd) {
    const double w = std::max(0.8, double(end - start) / projEnd * 100.0);
    char b[64];
    std::snprintf(b, sizeof b, "left:%s;width:%.4f%%", pctOf(start, projEnd).c_str(), w);
    return b;
}

}  // namespace

std::string ownerOptionsHtml(const std::vector<std::string>& roles, const TaskRow& t, bool selectedOnly) {
    Html h;
    for (const auto& o : ganttOwnerOptions(roles, t.owner, ganttSuggestOwner(roles, t.phaseKey))) {
        if (o.selected) h.el("option", o.label, {{"value", o.value}, {"selected", ""}});
        else if (!selectedOnly) h.el("option", o.label, {{"value", o.value}});
    }
    return h.str();
}

void StartView::fillOwnerOptions(const std::string& key) {
    const CivilDate now = today();
    const TaskSchedule sched = planTaskSchedule(core_.state, ganttTodayOffset(ganttPlanStartDate(core_.state, now), now));
    for (const auto& ph : sched.phases)
        for (const auto& t : ph.tasks)
            if (t.key == key)
                return core_.ports.dom.setInnerHtml("[data-gowner=\"" + key + "\"]", ownerOptionsHtml(ganttR2Roles(core_.state), t, false));
}

bool StartView::ganttPhaseOpen(const std::string& phaseKey) const {
    const auto* m = findKey(core_.state.settings(), "ganttOpen");
    const auto* v = m && m->is_object() ? findKey(m->get_object(), phaseKey) : nullptr;
    return v && v->is_bool() && v->get_bool();
}

std::string StartView::planGanttHTML(const TaskSchedule& sched) {
    const CivilDate now = today();
    const CivilDate start = ganttPlanStartDate(core_.state, now);
    const double todayOff = ganttTodayOffset(start, now);
    const int P = std::max(1, sched.projEnd);
    const auto roles = ganttR2Roles(core_.state);
    const std::string trackMin = "--gantt-w:" + std::to_string(std::max(560, int(P * 30 + 0.5))) + "px;--gantt-weeks:" +
                                 std::to_string(P);

    Html h;
    h.open("section", {{"class", "gantt"}, {"id", "ganttBox"}});
    h.open("div", {{"class", "gantt-head"}});
    h.el("h3", "Projektfortschritt (Gantt)");
    h.open("label", {{"class", "gantt-start"}})
        .text("Projektstart ")
        .leaf("input", {{"type", "date"}, {"value", isoDate(start)}, {"data-ganttstart", "1"}})
        .close();
    h.open("div", {{"class", "gantt-legend"}});
    h.open("span").el("i", "", {{"class", "lg lg-plan"}}).text("geplante Dauer").close();
    h.open("span").el("i", "", {{"class", "lg lg-done"}}).text("erledigt (%)").close();
    h.open("span").el("i", "", {{"class", "lg lg-over"}}).text("überfällig").close();
    h.open("span").el("i", "", {{"class", "lg lg-today"}}).text("heute").close();
    h.close();
    h.open("div", {{"class", "gantt-export"}});
    h.el("button", "Als SVG", {{"type", "button"}, {"class", "btn btn-sm"}, {"data-ganttexport", "svg"},
                               {"title", "Gantt als SVG-Vektorgrafik herunterladen"}});
    h.el("button", "📷 Als PNG", {{"type", "button"}, {"class", "btn btn-sm"}, {"data-ganttexport", "png"},
                                 {"title", "Gantt als PNG-Bild herunterladen"}});
    h.close();
    h.close();
    h.el("p", "Vorgang aufklappen (▸), dann Balken ziehen zum Verschieben, rechter Rand zum Verlängern (Wochen-Raster).",
         {{"class", "gantt-hint"}});

    h.open("div", {{"class", "gantt-scroll"}, {"data-dragarea", "1"}});
    h.open("div", {{"class", "gantt-grid"}, {"style", trackMin}});
    // Week lines and the today line lie over every track.
    h.open("div", {{"class", "gantt-overlay"}, {"aria-hidden", "true"}});
    if (todayOff >= 0 && todayOff <= P)
        h.el("span", "", {{"class", "gantt-today"}, {"style", "left:" + pctOf(todayOff, P)},
                          {"title", "heute (" + isoWeekLabel(now) + ")"}});
    h.close();
    h.open("div", {{"class", "gantt-row gantt-axisrow"}});
    h.el("div", "Phase / Vorgang", {{"class", "gantt-label gantt-axislabel"}});
    h.open("div", {{"class", "gantt-track gantt-axis"}});
    const int step = ganttTickStep(P);
    for (int t = 0; t <= P; t += step)
        h.el("span", ganttWeekLabel(start, t), {{"class", "gantt-tick"}, {"style", "left:" + pctOf(t, P)}});
    if (P % step != 0) h.el("span", ganttWeekLabel(start, P), {{"class", "gantt-tick gantt-tick-end"}, {"style", "left:100%"}});
    h.close();
    h.close();

    for (const auto& ph : sched.phases) {
        const bool open = ganttPhaseOpen(ph.key);
        const bool complete = ph.progress.total > 0 && ph.progress.done == ph.progress.total;
        std::string rowCls = "gantt-row gantt-phaserow";
        if (ph.overdue) rowCls += " overdue";
        if (complete) rowCls += " complete";
        h.open("div", {{"class", rowCls}, {"data-gphase", ph.key}});
        h.open("div", {{"class", "gantt-label"}});
        h.el("button", open ? "▾" : "▸", {{"type", "button"}, {"class", "gantt-caret"}, {"data-gcaret", ph.key},
                                         {"title", "Vorgänge ein-/ausklappen"}, {"aria-expanded", open ? "true" : "false"}});
        h.open("button", {{"type", "button"}, {"class", "gantt-phasebtn"}, {"data-gphasejump", ph.key}, {"title", "Zur Phase springen"}})
            .el("span", std::to_string(ph.number), {{"class", "gantt-num"}})
            .el("span", ph.title, {{"class", "gantt-title"}})
            .close();
        h.close();
        const std::string range = ph.continuous ? "ab " + ganttWeekLabel(start, ph.start) + ", fortlaufend"
                                                : weekRange(start, ph.start, ph.end);
        std::string tip = ph.title + " · " + range + " · " + std::to_string(ph.progress.percent) + "% erledigt (" +
                          std::to_string(ph.progress.done) + "/" + std::to_string(ph.progress.total) + ")";
        if (ph.overdue) tip += " · ÜBERFÄLLIG";
        std::string barCls = "gantt-bar gantt-phasebar";
        if (ph.continuous) barCls += " continuous";
        if (ph.overdue) barCls += " overdue";
        h.open("div", {{"class", "gantt-track"}});
        h.open("div", {{"class", barCls}, {"style", barStyle(ph.start, ph.end, P)}, {"title", tip}});
        h.el("span", "", {{"class", "gantt-fill"}, {"style", "width:" + std::to_string(ph.progress.percent) + "%"}});
        h.el("span", std::to_string(ph.progress.percent) + "%",
             {{"class", ph.progress.percent >= 55 ? "gantt-pct light" : "gantt-pct"}});
        h.close();
        h.close();
        h.close();
        if (open)
            for (const auto& t : ph.tasks) h.rawTrusted(taskRowHtml(t, start, P, roles));
    }
    h.close();  // grid
    h.close();  // scroll
    h.el("p",
         "Zeitachse in echten Kalenderwochen ab Projektstart " + fmtDateDE(start) + " · Gesamtdauer ca. " +
             std::to_string(P) +
             " Wochen (grobe Schätzung). Phasenbalken = Hüllkurve der Unter-Vorgänge; ▸ klappt Vorgänge auf.",
         {{"class", "gantt-foot"}});
    h.close();
    return h.str();
}

std::string StartView::taskRowHtml(const TaskRow& t, const CivilDate& start, int projEnd,
                                   const std::vector<std::string>& roles) {
    Html h;
    h.open("div", {{"class", t.overdue ? "gantt-row gantt-taskrow overdue" : "gantt-row gantt-taskrow"}, {"data-gtaskrow", t.key}});
    h.open("div", {{"class", "gantt-label"}});
    h.el("span", t.done ? "✓" : "•", {{"class", t.done ? "gantt-mark done" : "gantt-mark"}});
    h.el("button", t.title, {{"type", "button"}, {"class", "gantt-stepbtn"}, {"data-stepgo", t.key}, {"title", "Zum Schritt springen"}});
    // Owner selector: the roles of R2, the suggestion starred, a free name kept at the end.
    h.open("label", {{"class", "gantt-owner"}, {"title", "Verantwortlich (Rollen aus Register R2)"}});
    h.el("span", "👤", {{"class", "gantt-owner-icon"}, {"aria-hidden", "true"}});
    // Only the chosen option until the selector takes the focus (fillOwnerOptions): 91 selectors
    // with every role cost most of the tab's drawing.
    h.open("select", {{"data-gowner", t.key}, {"aria-label", "Verantwortlich"}})
        .rawTrusted(ownerOptionsHtml(roles, t, true))
        .close();
    h.close();
    h.close();
    std::string tip = t.title + " · " + weekRange(start, t.start, t.end) + " (" + std::to_string(t.duration) + " Wo)";
    if (t.done) tip += " · erledigt";
    if (t.overdue) tip += " · ÜBERFÄLLIG";
    std::string cls = "gantt-bar gantt-taskbar";
    if (t.done) cls += " done";
    if (t.overdue) cls += " overdue";
    h.open("div", {{"class", "gantt-track"}, {"data-dragtrack", "1"}});
    // The id lets a drag's live preview reach the bar without a selector search.
    h.open("div", {{"class", cls}, {"id", "gbar-" + t.key}, {"style", barStyle(t.start, t.end, projEnd)}, {"title", tip},
                   {"data-drag", "1"}, {"data-gtask", t.key}});
    if (t.done) h.el("span", "", {{"class", "gantt-fill"}, {"style", "width:100%"}});
    h.el("span", "", {{"class", "gantt-handle"}, {"data-drag", "1"}, {"data-gresize", t.key},
                      {"title", "Rechten Rand ziehen: Dauer ändern"}});
    h.close();
    h.close();
    h.close();
    return h.str();
}

std::string StartView::planNext3HTML(const TaskSchedule& sched) {
    const CivilDate start = ganttPlanStartDate(core_.state, today());
    std::vector<const TaskRow*> open;
    for (const auto& ph : sched.phases)
        for (const auto& t : ph.tasks)
            if (!t.done) open.push_back(&t);
    std::stable_sort(open.begin(), open.end(), [](const TaskRow* a, const TaskRow* b) {
        if (a->start != b->start) return a->start < b->start;
        return a->end < b->end;
    });
    Html h;
    h.open("section", {{"class", "plan-next3"}});
    h.open("div", {{"class", "plan-next3-head"}})
        .el("h3", "Nächste 3 Schritte")
        .el("span", std::to_string(open.size()) + " offen", {{"class", "plan-next3-count"}})
        .close();
    if (open.empty()) {
        h.el("p", "Alle Vorgänge sind erledigt oder als N.A. markiert. 🎉", {{"class", "plan-muted"}});
    } else {
        h.open("ol", {{"class", "plan-next3-list"}});
        for (std::size_t i = 0; i < open.size() && i < 3; ++i) {
            const TaskRow& t = *open[i];
            h.open("li", {{"class", t.overdue ? "overdue" : ""}});
            h.open("button", {{"type", "button"}, {"class", "plan-next3-item"}, {"data-stepgo", t.key}, {"title", "Zum Schritt springen"}});
            h.el("span", t.title, {{"class", "plan-next3-title"}});
            if (t.overdue) h.el("span", "überfällig", {{"class", "plan-badge-overdue"}});
            h.el("span", weekRange(start, t.start, t.end), {{"class", "plan-next3-range"}});
            if (!t.owner.empty()) h.el("span", "👤 " + t.owner, {{"class", "plan-next3-owner"}});
            h.close();
            h.close();
        }
        h.close();
    }
    h.close();
    return h.str();
}

}  // namespace meridal
