#pragma once
// The project plan: ten phases of steps, their statuses and hints, the Gantt schedule in
// calendar weeks, the owners from the role matrix, the drag arithmetic and the chart as SVG.
// No view code: the reports call the schedule and the SVG as they are.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/dates.hpp"
#include "state/state.hpp"

namespace meridal {

enum class PlanTargetKind { Tab, Register, Document, Chapter };
enum class PlanHintKind { None, MasterData, Scope, Register, Risk, Document, Chapter };

struct PlanStep {
    std::string key;  // stable: key of every stored status and override
    std::string title, desc;
    PlanTargetKind target = PlanTargetKind::Tab;
    std::string tab;      // Tab: the tab key ("uebersicht" when empty)
    int reg = 0;          // Register
    std::string docfile;  // Document: library name (phase 5: the full key)
    std::string chapter;  // Chapter; for the chapter hint an empty value means all chapters
    PlanHintKind hint = PlanHintKind::None;
};

struct PlanPhase {
    std::string key, title, note;
    std::vector<PlanStep> steps;
};

// Built from the constant catalogues (the same on every call).
const std::vector<PlanPhase>& projectPlan();
const PlanStep* findPlanStep(std::string_view key);
const PlanPhase* findPlanPhase(std::string_view key);
std::size_t planStepCount();

// "done", "progress", "na" or empty; a stored true (older records) reads "done".
std::string stepStatus(const State& s, std::string_view key);
bool stepIsDone(const State& s, std::string_view key);  // "done" or "na"
// Stored flag, else expanded exactly for the first phase.
bool phaseOpen(const State& s, std::string_view phaseKey, std::size_t index);

struct PlanProgress {
    int total = 0, done = 0, percent = 0;
};
PlanProgress planPhaseProgress(const State& s, const PlanPhase& phase);
PlanProgress planOverallProgress(const State& s);

// ---- calendar weeks from the project start ------------------------------------------------

// A "YYYY-MM-DD" date; anything else gives the Monday of today's week.
CivilDate ganttParseISO(std::string_view text, const CivilDate& today);
CivilDate ganttPlanStartDate(const State& s, const CivilDate& today);
inline CivilDate ganttMondayOf(const CivilDate& d) { return mondayOf(d); }
inline std::string ganttMondayISO(const CivilDate& d) { return isoDate(mondayOf(d)); }
CivilDate ganttAddWeeks(const CivilDate& d, int n);
std::string ganttWeekLabel(const CivilDate& planStart, int offset);
// Whole calendar days from the start to today, in weeks: a clock change moves nothing.
double ganttTodayOffset(const CivilDate& planStart, const CivilDate& today);

// ---- schedule --------------------------------------------------------------------------------

inline constexpr int PLAN_GANTT_DEFAULT_WEEKS = 3;
inline constexpr int PLAN_TASK_DEFAULT_WEEKS = 1;

struct PlanGanttConfig {
    std::string key;
    int weeks = 0;
    std::vector<std::string> deps;
    bool continuous = false;
};
const std::vector<PlanGanttConfig>& PLAN_GANTT();

struct PhaseWindow {
    std::string key;
    int start = 0, end = 0;
    bool continuous = false;
};
struct BaseSchedule {
    std::vector<PhaseWindow> phases;  // plan order
    int projEnd = PLAN_GANTT_DEFAULT_WEEKS;
};
BaseSchedule planGanttSchedule(const std::vector<PlanPhase>& plan = projectPlan(),
                               const std::vector<PlanGanttConfig>& config = PLAN_GANTT());

struct TaskRow {
    std::string key, title, phaseKey;
    int number = 0;  // within the phase, 1-based
    int start = 0, duration = 1, end = 1;
    bool done = false, overdue = false;
    std::string owner;
};
struct PhaseRow {
    int number = 0;  // 1-based
    std::string key, title;
    int start = 0, end = 0, duration = 0;
    bool continuous = false;
    PlanProgress progress;
    bool overdue = false;
    std::string owner;
    std::vector<TaskRow> tasks;
};
struct TaskSchedule {
    std::vector<PhaseRow> phases;
    int projEnd = PLAN_GANTT_DEFAULT_WEEKS;
};
// Defaults spread each phase's steps over its window; overrides (`settings.planTasks`) move
// single steps; phases are the envelopes of their steps. `todayOffset` decides overdue.
TaskSchedule planTaskSchedule(const State& s, double todayOffset, const std::vector<PlanPhase>& plan = projectPlan());

// ---- owners from the role matrix (R2) ---------------------------------------------------------

// First cell (else the second) of each stored row, or of the examples while R2 was never
// stored; empty names and case duplicates dropped, row order kept.
std::vector<std::string> ganttR2Roles(const State& s);
std::string ganttSuggestOwner(const std::vector<std::string>& roles, std::string_view phaseKey);
std::string ganttTaskOwner(const State& s, const std::vector<std::string>& roles, std::string_view taskKey,
                           std::string_view phaseKey);

// The owner selector: "— nicht zugewiesen —" (empty value), every role (the suggestion marked
// " ★"), and an owner that is no role as "<name> (frei)" at the end; the effective one selected.
struct GanttOwnerOption {
    std::string value, label;
    bool selected = false;
};
std::vector<GanttOwnerOption> ganttOwnerOptions(const std::vector<std::string>& roles, const std::string& current,
                                                const std::string& suggested);

// ---- drag arithmetic ---------------------------------------------------------------------------

// Whole weeks, halves rounded up; a non-positive or invalid width counts as 30 px per week.
int ganttPxToWeeks(double pxDelta, double pxPerWeek);
struct GanttTaskValues {
    int startWoche = 0, dauerWochen = 1;
    friend bool operator==(const GanttTaskValues&, const GanttTaskValues&) = default;
};
// "resize" changes the duration (at least 1), anything else moves the start (not below 0).
GanttTaskValues ganttApplyDrag(double baseStart, double baseDuration, double weekDelta, std::string_view mode);

// ---- SVG ---------------------------------------------------------------------------------------

std::string svgEsc(std::string_view text);
// The whole chart (every phase and every step) as a self-contained SVG document.
std::string ganttSvgString(const State& s, const CivilDate& today);
// Axis tick spacing in weeks for a chart of `projEnd` weeks.
int ganttTickStep(int projEnd);

}  // namespace meridal

namespace meridal {
// The automatic hint of a step (what the system already sees of the work), or empty text.
// Reads only: a register the state does not hold yet shows no hint.
std::string stepAutoHint(const State& s, const PlanStep& step);
std::string startGoLabel(const PlanStep& step);
}  // namespace meridal
