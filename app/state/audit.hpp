#pragma once
// The change log inside the record: who changed what and when, and its view.
#include <string>
#include <vector>

#include "state/state.hpp"

namespace meridal {

class Core;
class Router;

inline constexpr std::int64_t AUDIT_COALESCE_MS = 60000;

class Audit {
public:
    explicit Audit(Core& core) : core_(core) {}

    void audit(const std::string& area, const std::string& action, const std::string& detail);
    // For typed text: nothing is added while the same entry is younger than a minute.
    void auditCoalesced(const std::string& area, const std::string& action, const std::string& detail);
    static std::string auditDelta(const std::string& label, const std::string& oldValue, const std::string& newValue);
    std::string auditUser() const;
    void auditCap();
    void setOsUser(std::string u) { osUser_ = std::move(u); }
    void setLockOsUser(std::string u) { lockOsUser_ = std::move(u); }

    // View "Änderungsprotokoll".
    std::string render();
    std::string renderResults();
    // The rows into the windowed list, once its markup is in the document.
    void showRows();
    void refreshResults();
    void exportCsv();
    void clearLog();
    void registerRoutes(Router& r);

    struct Row {
        const json::object* entry;
        std::string ts, time, user, area, action, detail;
        std::int64_t ms;
    };
    std::vector<Row> visibleRows() const;

    std::string filterArea, filterUser, search;
    std::string sortCol = "zeit";
    bool sortAsc = false;

private:
    Core& core_;
    std::string osUser_, lockOsUser_;
};

}  // namespace meridal
