#pragma once
// The "Fristen" tab: figures, a sortable and filterable list of every deadline, "Geprüft",
// the bulk reset to today plus one year and the calendar exports.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "deadlines/deadlines.hpp"

namespace meridal {

class Core;
class Router;

inline constexpr int FRIST_ROW_H = 44;
// Sortable columns in display order; "aktion" is not sortable.
inline constexpr std::array<const char*, 6> FRIST_COLS = {"register", "eintrag", "bezeichnung", "art", "datum", "status"};

// Sorts like a click on a heading: by `col`, the date breaking any tie; `asc` false reverses all.
void sortFristItems(std::vector<FristItem>& items, const std::string& col, bool asc);
// Does the item pass the six filters (lower-case substrings, empty ones ignored)?
bool fristPassesFilters(const FristItem& it, const std::array<std::string, 6>& filters);
std::string fristRegisterText(const FristItem& it);  // "R5 Prozessverzeichnis", "BIA (…)"

class FristenView {
public:
    explicit FristenView(Core& core) : core_(core) {}

    CivilDate today() const;
    std::vector<FristItem> collect();
    std::string render();
    void showRows();  // the list, once the view is in the document

    // Actions on a drawn row (its index in the drawn list).
    void markFristDone(std::size_t drawn);
    void markFristDocDone(const std::string& docFile);
    void resetAllFristen();
    void fristIcsFromKey(std::size_t drawn);
    void fristIcsAllDownload();
    void fristIcsDownload(const FristItem& item);

    void setFilter(std::size_t col, const std::string& value);
    void resetFilters();
    void sortBy(const std::string& col);
    void setShowAll(bool on);

    void registerRoutes(Router& r);
    const std::vector<FristItem>& drawn() const { return drawn_; }

private:
    // The deadline a drawn row stood for, as it is now: same place and still the same text.
    std::optional<FristItem> findAgain(std::size_t drawn);
    std::string rowHtml(const FristItem& it, std::size_t idx) const;
    void applyFilters();
    void redraw();
    std::vector<std::string> newUids(const std::vector<FristItem>& items);

    Core& core_;
    std::array<std::string, 6> filters_{};
    std::string sortCol_ = "datum";
    bool sortAsc_ = true;
    std::vector<FristItem> drawn_;
    bool tipsSet_ = false;
};

}  // namespace meridal
