#pragma once
// The "BIA" tab: figures, restart order and the table in which each process is rated.
#include <string>
#include <vector>

#include "bia/bia.hpp"

namespace meridal {

class Core;
class Router;

struct BiaOptionGroup {
    std::string label;
    std::vector<BiaResource> options;
};
// The add selector's groups: R3 systems, R6 "wichtig", R6 "kritisch" (recorded as register 8).
std::vector<BiaOptionGroup> biaResourceOptions(State& s);
// The add selector's full list: its first option, then one group per kind.
std::string biaResourceOptionsHtml(const std::vector<BiaOptionGroup>& options);

class BiaView {
public:
    explicit BiaView(Core& core) : core_(core) {}

    std::string render();
    void exportBIACSV();
    void biaImportFromR5(const std::string& procId);
    void biaAddProcess();
    void setField(const std::string& procId, const std::string& field, const std::string& value);
    void setImpact(const std::string& procId, const std::string& dim, const std::string& value);
    void addResource(const std::string& procId, const std::string& optionJson);
    void removeResource(const std::string& procId, std::size_t index);
    // A focused add selector gets its resources (200 rows of them cost most of the drawing).
    void fillResourceOptions(const std::string& procId);
    void fillImpactOptions(const std::string& procId, const std::string& dim);
    // The rows of the drawn list into the windowed body, once the tab's markup is in place.
    void showRows();

    void registerRoutes(Router& r);

private:
    // `full`: the add selector will list resources (it keeps its width when they arrive).
    std::string rowHtml(const BiaProcess& p, bool full);
    std::string rowClass(const BiaProcess& p);
    std::string rowCells(const BiaProcess& p, bool full);
    bool keepRow(const std::string& procId, bool mounted);
    void patchRow(const std::string& procId);
    void redraw();
    Core& core_;
    std::vector<BiaProcess> drawn_;  // the rows handed to the list, in their order
};

}  // namespace meridal
