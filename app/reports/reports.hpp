#pragma once
// The report builders. Each builds one HTML string from the state (head … foot) and names its
// print title; `buildReportByAction` of the reporting view prints it. Nothing is stored.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "requirements/catalogue.hpp"
#include "state/state.hpp"

namespace meridal {

// What the project plan gives the reports (the plan's own module plugs this in).
struct ReportPlanPhase {
    int no = 0;
    std::string title;
    int durationWeeks = 0;
    bool continuous = false;   // the running phase without an end
    std::string weekRange;     // "KW 03–KW 06" or "ab KW 10, fortlaufend"
    int done = 0, total = 0;   // plan steps done / all
    bool overdue = false;
};
struct ReportPlan {
    int stepsDone = 0, stepsTotal = 0;
    int totalWeeks = 0;
    std::vector<ReportPlanPhase> phases;
    std::string ganttHtml;     // chart of the schedule; empty when it cannot be built
    std::string ganttSvg;      // chart as SVG for the management report; empty: not available
};
struct ReportSupplier {
    std::string name, kategorie;
    int score = -1;            // latest assessment, -1 without one
};

// Data of modules that land separately; each yields nothing until its module plugs it in.
struct ReportProviders {
    std::function<ReportPlan(State&)> plan;
    std::function<std::vector<ReportSupplier>(State&)> suppliers;
};

struct ReportContext {
    State& state;
    LocalTime now;
    // The documents' sanitiser: embedded document markup passes it before printing.
    std::function<std::string(std::string_view)> sanitize;
    const ReportProviders* providers = nullptr;
};

struct ReportDoc {
    std::string printTitle;
    std::string html;
};

// The reporting cards in display order.
struct ReportCard {
    std::string_view key, icon, title, desc;
    bool neu;
};
const std::vector<ReportCard>& REPORTING_CARDS();
// The builder of a card key; nullptr for an unknown key.
using ReportBuilder = ReportDoc (*)(ReportContext&);
ReportBuilder reportBuilderFor(std::string_view key);

// Requirement reports.
std::string soaShortText(const Anforderung& a);
std::string nwShortText(const Anforderung& a);
bool nwHasNachweis(const json::object& assess);
// "Dok.: …, Evidenz: …, <n> Bild(er), <n> Link(s)", empty without any part.
std::string linkedEvidenceText(State& s, const Anforderung& a);
// Chapters in report order: numbers ascending, "A" last.
std::vector<std::string> reportChapterOrder();

// A register's filled rows as a table (R8 reads R6's rows classified "kritisch"); without a
// filter the register's own default classification applies.
std::string repRegisterTable(State& s, int nr, std::optional<std::string_view> filter);
// Section title ("R<nr> · <name> — Einstufung: <filter>") and the table.
std::string repRegisterBlock(State& s, int nr, std::optional<std::string_view> filter);

ReportDoc buildComplianceReport(ReportContext& c);
ReportDoc buildSoAReport(ReportContext& c);
ReportDoc buildNachweisReport(ReportContext& c);
ReportDoc buildIso27001Report(ReportContext& c);
ReportDoc buildIso22301Report(ReportContext& c);
ReportDoc buildDsgvoTomReport(ReportContext& c);
ReportDoc buildIso42001Report(ReportContext& c);
ReportDoc buildGfReport(ReportContext& c);
ReportDoc buildManagementbewertungReport(ReportContext& c);
ReportDoc buildProjektberichtReport(ReportContext& c);
ReportDoc buildNotfallplanReport(ReportContext& c);

}  // namespace meridal
