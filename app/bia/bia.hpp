#pragma once
// Business impact analysis: the process list (live from the process register R5 plus
// processes added by hand), the BIA record per process in `state.bia`, the reading of
// free-text durations and what the tab derives from them.
#include <string>
#include <string_view>
#include <vector>

#include "state/state.hpp"

namespace meridal {

struct BiaProcess {
    std::string id, name, einstufung, verantwortlich, mta, depText;
    bool manuell = false;
};

// The record of a process, created on first access; fields of the wrong kind become defaults.
json::object& ensureBia(State& s, const std::string& procId);
// R5's rows with an id or a name (key: the id, else "__row" + index; a repeated key is skipped),
// then the processes added by hand, in stored order.
std::vector<BiaProcess> biaProcessList(State& s);
// Hours of a free-text duration ("4 h", "1,5 Tage", "30 min", "2 Wochen"); infinity without a number.
double biaHours(std::string_view text);
bool biaIsZentral(std::string_view einstufung);
bool biaIsHoch(std::string_view einstufung);  // "hoh…" or "schaden…": high damage potential

struct BiaResource {
    int reg = 0;  // 0: free text taken from R5
    std::string id, name;
};
std::vector<BiaResource> biaResources(const json::object& rec);
std::string biaResourceLabel(const BiaResource& r);

// What the tab shows above the table.
struct BiaFigures {
    int gesamt = 0, zentral = 0, hoch = 0, rtoRpo = 0, mitRessourcen = 0;
};
BiaFigures biaFigures(State& s, const std::vector<BiaProcess>& list);
// Incomplete: RTO or RPO blank, or neither a linked resource nor R5 dependency text.
bool biaIncomplete(const json::object& rec, const BiaProcess& p);
// Indices into `list` in restart order: central first, then by the hours of the RTO (else the
// MTA), unreadable durations last; ties keep list order.
std::vector<std::size_t> biaRestartOrder(State& s, const std::vector<BiaProcess>& list);

// "P-M01" … : the smallest free number.
std::string biaNextManualId(const State& s);

// The CSV export's cells: heading line, then one line per process.
std::vector<std::vector<std::string>> biaCsvRows(State& s);
std::string biaCsvName(std::int64_t nowMs);

}  // namespace meridal
