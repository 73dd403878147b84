#pragma once
// The "Register" tab and the register card (also on the Risiko and Lieferanten tabs):
// editable tables with filters per column, movable and resizable columns, CSV exchange.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "registers/rows.hpp"

namespace meridal {

class Core;
class Router;
struct Event;

inline constexpr int REGCOL_MIN_W = 60;
inline constexpr int REGCOL_MAX_W = 900;
inline constexpr int REGCOL_DEFAULT_W = 130;

// Display order of a register's columns: the stored order when it is a true permutation of
// the register's columns, else the identity.
std::vector<std::size_t> getColOrder(const State& s, const RegisterDef& reg);
// A stored width counts when it is a finite number of at least 60 px (rounded, at most 900).
std::optional<int> getColWidth(const State& s, const std::string& regKeyText, std::size_t col);
void setColWidth(State& s, const std::string& regKeyText, std::size_t col, double px);
// Guideline sections of a register, from the document-type catalogue's register records.
std::vector<std::string> klauselnForRegister(const RegisterDef& reg);
int normRegZoom(double value);
// "Öffnen ↗" for an external register address: as typed with http(s), else https:// before it.
std::string extOpenLinkHtml(const std::string& url);
// The register lists' font size for a zoom value ("font-size:12.5px" at 100).
std::string regFontSize(int zoom);
// The control "Schrift" A− / value / A+ of the register zoom.
std::string regZoomHtml(int zoom);
// Height of a table row at a register zoom: two lines of cell text.
int regRowHeight(int zoom);

class RegistersView {
public:
    explicit RegistersView(Core& core) : core_(core) {}

    std::string render();                 // the Register tab
    std::string regCardHTML(const RegisterDef& reg);
    // The cards of these registers in the register font size.
    std::string cardsHtml(const std::vector<int>& nrs);
    void refreshRegTable(int nr);         // body and row count of one register
    // The rows of one card, or of every card of the tab, once their markup is in the document.
    void showRows(int nr);
    void showTabRows();
    void rebuildRegTable(int nr);         // head and body (after a re-order)

    void addRow(int nr);
    void deleteRow(int nr, int row);
    void restoreExamples(int nr);
    void exportCsv(int nr);
    void importCsv(int nr);
    void applyImport(int nr, std::string_view bytes);
    void setRegZoom(int value);
    void fristJumpToRegister(const std::string& target);

    void registerRoutes(Router& r);
    int regZoom() const;

private:
    std::string tableHeadHtml(const RegisterDef& reg);
    std::string colTemplate(const RegisterDef& reg) const;
    std::string rowHtml(const RegisterDef& reg, const std::vector<std::size_t>& order, const json::value& row);
    std::string footHtml(const RegisterDef& reg);
    std::string extLinkHtml(const RegisterDef& reg);
    void applyRegFilters(int nr);
    void onCellFocus(int nr, int row, std::size_t col);
    void onCellInput(int nr, int row, std::size_t col, const std::string& text);
    void onCellBlur(int nr, int row, std::size_t col, const std::string& text);
    void moveColumn(int nr, std::size_t from, std::size_t to);

    Core& core_;
    std::map<int, std::map<std::size_t, std::string>> filters_;  // in memory only
    struct CellVisit {
        int nr = 0, row = -1;
        std::size_t col = 0;
        std::string before;
    } visit_;
    struct ColDrag {
        int nr = 0;
        std::size_t col = 0;
    };
    std::optional<ColDrag> colDrag_;
    std::string dropTarget_;
    void clearColDrag();
    struct WidthDrag {
        int nr = 0;
        std::size_t col = 0;
        double startX = 0, startW = 0, width = 0;
    };
    std::optional<WidthDrag> widthDrag_;
};

}  // namespace meridal
