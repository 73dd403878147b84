#pragma once
// The "Schulung & Nachweise" tab: the twelve training modules with tickable checkpoints and
// jumps to the evidence, the full-screen training view, its print and the training PDF.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "emergency/schulung_data.hpp"
#include "state/state.hpp"

namespace meridal {

class Core;
class Router;

// Report builders by report key; a report link is valid only while its builder is present.
using SchulungReports = std::map<std::string, std::function<void()>, std::less<>>;

inline constexpr std::string_view SCHULUNG_PDF_URL = "https://www.meridal.example/downloads/NIS2-Schulung-GF.pdf";
inline constexpr std::string_view SCHULUNG_BRAND = "KORVANT Security Management";
inline constexpr std::string_view SCHULUNG_CONTACT_MAIL = "schulung@meridal.example";
inline constexpr std::string_view SCHULUNG_CONTACT_WEB = "https://www.meridal.example";

std::string schulungCheckKey(std::string_view nr, std::size_t index);  // "04.2"
// Only the value true counts.
bool schulungCheckDone(const State& s, std::string_view key);
int schulungTotalChecks();
// Ticked checkpoints that exist in the series (stale keys of a longer series are not counted).
int schulungDoneCount(const State& s);
// round(done · 100 / total), halves up; 0 when total is 0.
int schulungPercent(int done, int total);
bool schulungLinkValid(const SchulungLink& link, const SchulungReports& reports);
// The training document for screen and print. `logoSvg` is the product logo's markup.
std::string schulungHtmlContentHTML(const State& s, std::string_view todayDE, const SchulungReports& reports,
                                    std::string_view logoSvg = {});

class SchulungView {
public:
    explicit SchulungView(Core& core);

    std::string render();  // renderSchulung
    void setSchulungCheck(const std::string& key, bool ticked);
    void schulungJump(const SchulungLink& link);
    void openSchulungHtmlView();
    void closeSchulungHtmlView();
    bool htmlViewOpen() const { return overlayOpen_; }
    void printSchulungHtmlView();
    void schulungOpenPdf();
    void registerRoutes(Router& r);

    SchulungReports reports;
    // Set by the core: the report print pipeline (title, body HTML), the jump to a library
    // document, the product logo's markup.
    std::function<void(std::string title, std::string html)> print;
    std::function<void(const std::string& file)> jumpToDoc;
    std::string logoSvg;

private:
    const SchulungLink* linkOf(std::string_view key) const;
    std::string overlayHtml();
    Core& core_;
    std::set<std::string, std::less<>> expanded_{"01"};
    bool overlayOpen_ = false;
};

}  // namespace meridal
