#pragma once
// The "Projektplan" tab: welcome box, overall progress, the Gantt chart with bar dragging and
// export, the next three steps and the phase list with step statuses and jumps.
#include <optional>
#include <string>

#include "plan/plan.hpp"

namespace meridal {

class Core;
class Router;
struct ReportPlan;

// A task's owner selector options; `selectedOnly`: just the chosen one, as drawn while closed.
std::string ownerOptionsHtml(const std::vector<std::string>& roles, const TaskRow& t, bool selectedOnly);

class StartView {
public:
    explicit StartView(Core& core) : core_(core) {}

    std::string renderStart();  // the whole page
    std::string planGanttHTML(const TaskSchedule& sched);
    std::string planNext3HTML(const TaskSchedule& sched);
    // Progress, phases and chart for the printed reports.
    ReportPlan reportPlan();

    void setStartStatus(const std::string& key, const std::string& value);
    void startStepGo(const std::string& key);
    void togglePhase(const std::string& phaseKey);
    void dismissWelcome();
    void toggleGanttPhase(const std::string& phaseKey);
    void jumpToPhase(const std::string& phaseKey);
    void setPlanStart(const std::string& value);
    void setOwner(const std::string& key, const std::string& value);
    // A focused owner selector gets all its options; the chosen one stays selected.
    void fillOwnerOptions(const std::string& key);
    void ganttExportSvg();
    void ganttExportPng();

    // The step's effective start and duration and the project end, or none.
    struct TaskCurrent {
        int start = 0, duration = 1, projEnd = 1;
    };
    std::optional<TaskCurrent> ganttTaskCurrent(const std::string& key);
    void ganttWriteTask(const std::string& key, const GanttTaskValues& v);

    // A drag of a step bar: press, moves (a style change only), release or cancel.
    bool dragStart(const std::string& key, bool resize, double x, double trackWidth);
    void dragMove(double x);
    void dragEnd(double x);
    void dragCancel();
    bool dragging() const { return drag_.has_value(); }

    CivilDate today() const;
    bool ganttPhaseOpen(const std::string& phaseKey) const;
    void registerRoutes(Router& r);

private:
    std::string welcomeHtml();
    std::string progressHtml();
    std::string phaseListHtml();
    std::string stepRowHtml(const PlanStep& st);
    std::string taskRowHtml(const TaskRow& t, const CivilDate& start, int projEnd, const std::vector<std::string>& roles);
    void redraw();
    json::object& settingsMap(const char* key);

    struct Drag {
        std::string key;
        bool resize = false;
        double x0 = 0;
        int start = 0, duration = 1, projEnd = 1;
        double pxPerWeek = 30;
        int lastDelta = 0;
    };
    Core& core_;
    std::optional<Drag> drag_;
};

}  // namespace meridal
