#pragma once
// Register rows in the state record: seeding from the examples, the register groups, the
// "Einstufung" lookups, and CSV exchange. A row is a list of cell texts indexed by the
// column's original position; a short row reads its missing cells as empty.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "registers/catalogue.hpp"
#include "state/state.hpp"

namespace meridal {

std::string regKey(int nr);
// The register's rows; a register without an entry is seeded with copies of its examples
// (an existing empty list stays empty). A stored value of the wrong kind reads as no rows.
json::array& getRegRows(State& s, const RegisterDef& reg);
json::array exampleRows(const RegisterDef& reg);

std::string regCell(const json::value& row, std::size_t col);
void setRegCell(json::value& row, std::size_t col, std::string_view text);
bool regRowEmpty(const json::value& row);

bool isRiskRegNr(int nr);          // 9, 10: shown on the Risiko tab
bool isLieferantRegNr(int nr);     // 27: shown on the Lieferanten tab
bool isMergedAwayRegNr(int nr);    // 1, 8: not shown as a table
int mergedRegCarrier(int nr);      // 8 → 6
std::string_view mergedRegEinstufung(int nr);  // 8 → "kritisch", 6 → "wichtig"

std::optional<std::size_t> einstufungColIdx(const RegisterDef& reg);
// Rows whose "Einstufung" equals `value` (trimmed, any letter case); all rows for an empty
// value or a register without that column.
std::vector<const json::value*> regRowsByEinstufung(State& s, const RegisterDef& reg, std::string_view value);

// CSV of the register: heading line and every row in original column order.
std::string toCSV(const RegisterDef& reg, const json::array& rows);
// normName with blanks as "_", at most 50 characters, "register" when nothing is left.
std::string safeFileName(std::string_view name);
std::string registerCsvName(const RegisterDef& reg);

struct RegisterImport {
    enum class Outcome { Rows, Empty, Unreadable } outcome = Outcome::Unreadable;
    json::array rows;  // each exactly the register's column count
};
// The bytes of an imported file (UTF-8, else Windows-1252): a first line equal to the first
// heading is skipped, lines of one empty cell are dropped, every row is cut or padded.
RegisterImport importRegisterRows(const RegisterDef& reg, std::string_view bytes);

// Load-time migrations of the register rows; they report what the user should be told.
struct RegisterMigration {
    bool changed = false;  // rows were changed (to be saved at once)
    int reseeded = 0;  // example count of the last re-seeded risk register, 0 when none was
};
RegisterMigration migrateRegisterDataset(State& s);
bool migrateScrmOwner(State& s);

}  // namespace meridal
