#pragma once
// Figures shared by the management report and the management review.
#include <string>
#include <string_view>
#include <vector>

#include "bia/bia.hpp"
#include "deadlines/deadlines.hpp"
#include "reports/reports.hpp"
#include "reports/shell.hpp"
#include "risk/evaluation.hpp"

namespace meridal {

// Rows of a register with at least one non-blank cell.
std::size_t gfNonEmptyRows(State& s, int nr);
// A measure's status counts as completed ("erledigt", "abgeschlossen", "done" …).
bool gfStatusErledigt(std::string_view text);
// R9 row: column 6 as a positive whole number, else likelihood × impact, else 0.
int gfRiskValue(const json::value& row);
// "R<nr>" for register deadlines; the source name for document and BIA deadlines.
std::string fristRegLabel(const FristItem& f);

struct GfFigures {
    ReportStats stats;
    RiskStats risk;
    std::vector<const json::value*> openR10, openR12;
    int highUntreated = 0;
    int overdue = 0, soon = 0;
    std::vector<FristItem> fristen;  // overdue and soon, in the Fristen order
    std::vector<BiaProcess> procs;
    int biaCovered = 0, biaZentral = 0;
    int incidents = 0, reports = 0;
    std::vector<ReportSupplier> suppliers;
    int supGreen = 0, supYellow = 0, supRed = 0, supNone = 0;
    ReportPlan plan;
    int planPct = 0;
    int checksDone = 0, checksTotal = 0, checksPct = 0;
};
GfFigures gfFigures(ReportContext& c);
std::vector<std::string> gfRecommendations(const GfFigures& g);
// Non-empty R9 rows by risk value descending (ties keep row order), at most 8.
std::vector<const json::value*> gfTopRisks(State& s);
std::vector<std::string> reviewDecisions(const GfFigures& g, std::size_t r26Rows, std::size_t auditEntries);
std::string_view projektStatusLabel(const ReportPlanPhase& p);

}  // namespace meridal
