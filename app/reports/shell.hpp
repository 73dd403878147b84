#pragma once
// What every report shares: the statistics over the assessments, the head with the master
// data, the metadata box, the foot and the print title. No view code: reports of every
// subsystem build on it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "state/state.hpp"

namespace meridal {

struct ReportGroupCount {
    int total = 0, done = 0;  // done: "Erfüllt" or "N.A."
};

struct ReportStats {
    int total = 0;
    // Every status of STATUS_OPTIONS, 0 when unused; an unknown or missing status is "Offen".
    std::map<std::string, int, std::less<>> stCount;
    int done = 0, compl_ = 0, bearbeitet = 0;
    std::map<std::string, ReportGroupCount, std::less<>> verb, tier;
    std::vector<std::string> verbOrder, tierOrder;  // first appearance in the catalogue

    int count(std::string_view status) const;
};

ReportStats computeReportStats(State& s);

// The report's status of a requirement: an unknown or missing status reads "Offen".
std::string reportStatus(State& s, std::string_view id);

// The assessment of a requirement as stored, an empty record when there is none: reports
// read without creating records.
const json::object& reportAssess(const State& s, std::string_view id);

// Non-empty address lines: street; postcode and town joined by a blank; country.
std::vector<std::string> kundeAddrLines(const json::object& kunde);

// Report head: logo and customer block, title, scope line.
std::string repHeadHTML(State& s, std::string_view title);
// Label/value grid; only "Organisation" and "Erstellt am" (local date of `t`) always.
std::string repMetaBoxHTML(State& s, const LocalTime& t);
// The two foot blocks at the end of the report.
std::string repFootHTML(std::string_view title, const LocalTime& t);

// Today's local date "DD.MM.YYYY".
std::string reportToday(const LocalTime& t);
// "VdS10100_<name>_<YYYY-MM-DD>", the date of the UTC calendar day.
std::string reportPrintTitle(std::string_view name, std::int64_t nowMs);

// Pieces of the report layout used by every builder.
std::string repSecTitle(std::string_view title);
std::string repEmpty(std::string_view text);
struct RepKpi {
    std::string label, value, sub;
    int bar = -1;  // fill in %, none when negative
    bool small = false;  // a word instead of a figure
};
std::string repKpiGrid(const std::vector<RepKpi>& tiles);
// An 8 px status dot of a colour ("#158463").
std::string repDot(std::string_view colour);
// The colour of a requirement status; unknown ones look like "Offen".
std::string_view reportStatusColor(std::string_view status);

}  // namespace meridal
