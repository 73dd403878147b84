#pragma once
// The "📊 Berichte" tab: one card per report; a card's button builds and prints its report.
#include <string>
#include <string_view>

#include "reports/reports.hpp"

namespace meridal {

class Core;
class Router;

class ReportsView {
public:
    explicit ReportsView(Core& core) : core_(core) {}

    std::string renderReporting();
    // Builds and prints the report of a card key; an unknown key does nothing.
    void buildReportByAction(std::string_view key);
    // The report as it would print now (tests and benchmarks); empty for an unknown key.
    ReportDoc build(std::string_view key);
    void registerRoutes(Router& r);

    // The plan and supplier data of the reports; their modules plug in here.
    ReportProviders providers;

private:
    Core& core_;
};

}  // namespace meridal
