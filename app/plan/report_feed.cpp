// What the project plan gives the management and project reports: progress, the phases with
// their week ranges and the chart, from the same schedule the tab draws.
#include "plan/view.hpp"
#include "reports/reports.hpp"
#include "shell/core.hpp"

namespace meridal {

ReportPlan StartView::reportPlan() {
    const CivilDate now = today();
    const CivilDate start = ganttPlanStartDate(core_.state, now);
    const TaskSchedule sched = planTaskSchedule(core_.state, ganttTodayOffset(start, now));
    ReportPlan out;
    const PlanProgress all = planOverallProgress(core_.state);
    out.stepsDone = all.done;
    out.stepsTotal = all.total;
    out.totalWeeks = sched.projEnd;
    for (const auto& ph : sched.phases) {
        ReportPlanPhase p;
        p.no = ph.number;
        p.title = ph.title;
        p.durationWeeks = ph.duration;
        p.continuous = ph.continuous;
        p.weekRange = ph.continuous ? "ab " + ganttWeekLabel(start, ph.start) + ", fortlaufend"
                                    : ganttWeekLabel(start, ph.start) + "–" + ganttWeekLabel(start, std::max(ph.start, ph.end - 1));
        p.done = ph.progress.done;
        p.total = ph.progress.total;
        p.overdue = ph.overdue;
        out.phases.push_back(std::move(p));
    }
    out.ganttHtml = planGanttHTML(sched);
    out.ganttSvg = ganttSvgString(core_.state, now);
    return out;
}

}  // namespace meridal
