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

    void registerRoutes(Router& r);

private:
    std::string rowHtml(const BiaProcess& p, const std::vector<BiaOptionGroup>& options);
    std::string rowClass(const BiaProcess& p);
    std::string rowCells(const BiaProcess& p, const std::vector<BiaOptionGroup>& options);
    void patchRow(const std::string& procId);
    void redraw();
    Core& core_;
};

}  // namespace meridal
