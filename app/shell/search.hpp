#pragma once
// The header search: requirements, register rows, built-in documents, glossary and plan steps.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

namespace meridal {

class Core;
class Router;
struct Event;

inline constexpr std::size_t GS_MAX_PER_GROUP = 8;

struct GsHit {
    std::string label, subtitle;
    std::string kind;  // "req", "reg", "doc", "gloss", "plan"
    std::string key;   // requirement id, register number, document file, term, plan step
};

struct GsGroup {
    std::string name;
    std::vector<GsHit> hits;  // the first GS_MAX_PER_GROUP
    std::size_t total = 0;    // every hit of the group
};

// The text with the first case-insensitive occurrence of `query` in <mark>, all of it escaped.
std::string gsHighlight(std::string_view text, std::string_view query);
// The search field, its clear button and the (closed) result list for the header.
std::string gsFieldHtml();

class GlobalSearch {
public:
    explicit GlobalSearch(Core& core) : core_(core) {}

    void gsOnInput(const std::string& value);
    void runGlobalSearch(const std::string& query);
    std::vector<GsGroup> gsSearch(std::string_view query);
    void gsGo(const std::string& kind, const std::string& key);
    void gsClose();
    void gsClear();
    bool open() const { return open_; }
    // Called for every event: a click outside the search area closes the list.
    void onAnyEvent(const Event& e);
    void registerRoutes(Router& r);

private:
    // A register row as last folded: its cells as they were, and their lower-cased join.
    struct RowIndex {
        std::vector<std::string> cells;
        std::string folded;
    };
    const std::vector<RowIndex>& registerIndex(int nr, const boost::json::array& rows);
    void chooseFirst();

    Core& core_;
    std::string value_;
    bool open_ = false;
    bool pending_ = false;  // the pause timer runs
    std::vector<GsHit> shown_;  // the hits of the list in display order
    std::vector<std::vector<RowIndex>> regIndex_;
};

}  // namespace meridal
