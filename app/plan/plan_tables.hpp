#pragma once
// The project plan's constant tables (phases, fixed steps, Gantt configuration, owner hints).
// Read them through plan/plan.hpp; the generated phases 4–6 come from the other catalogues.
#include <cstddef>

namespace meridal::data {

struct PlanPhaseRow {
    const char* key;
    const char* title;
    const char* note;  // may be empty
};
// Target kinds: 't' tab, 'r' register, 'd' document, 'c' requirement chapter.
// Hint kinds: 0 none, 's' master data, 'g' scope, 'r' register, 'k' risk, 'd' document,
// 'c' chapter (an empty parameter: all chapters).
struct PlanStepRow {
    const char* phase;
    const char* key;
    const char* title;
    const char* desc;
    char target;
    const char* targetValue;  // tab key, register number, document name or chapter
    char hint;
};
struct PlanGanttRow {
    const char* key;
    int weeks;
    const char* deps;  // blank-separated phase keys, empty: the phase before
    bool continuous;
};
struct PlanRoleHintRow {
    const char* phase;
    const char* hints[5];  // ends at the first nullptr
};

extern const PlanPhaseRow PLAN_PHASES[];
extern const std::size_t PLAN_PHASES_COUNT;
extern const PlanStepRow PLAN_FIXED_STEPS[];
extern const std::size_t PLAN_FIXED_STEPS_COUNT;
// Phase 5: library names in this order, each matching a key equal to it or starting with it.
extern const char* const PLAN_DOC_STEPS[];
extern const std::size_t PLAN_DOC_STEPS_COUNT;
extern const PlanGanttRow PLAN_GANTT_ROWS[];
extern const std::size_t PLAN_GANTT_COUNT;
extern const PlanRoleHintRow GANTT_PHASE_ROLE_HINT_ROWS[];
extern const std::size_t GANTT_PHASE_ROLE_HINT_COUNT;

}  // namespace meridal::data
