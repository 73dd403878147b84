#pragma once
// The 32 ISMS registers: fixed program data (number, name, column headings, example rows).
// The user's rows live in the state; these examples only seed a register on first access.
#include <cstddef>
#include <string_view>
#include <vector>

namespace meridal {

struct RegisterDef {
    int nr = 0;                                         // 1–32, unique
    std::string_view name;
    std::vector<std::string_view> spalten;              // position = original column index
    std::vector<std::vector<std::string_view>> beispiele;  // one cell per column
};

// All 32 registers in catalogue order (ascending number).
const std::vector<RegisterDef>& DATA_REGISTER_BEISPIELE();
inline const std::vector<RegisterDef>& registerCatalogue() { return DATA_REGISTER_BEISPIELE(); }

// The number is compared as text: 9 and "9" (also " 9 ") name the same register; "09", "R9"
// or a number outside the catalogue name none.
const RegisterDef* registerByNr(int nr);
const RegisterDef* registerByNr(std::string_view nr);

// ---- Raw tables behind the catalogue (defined under data/registers/, one file per
// register). Read the catalogue through the functions above.
namespace data {

struct RegisterTable {
    int nr;
    const char* name;
    std::size_t spaltenAnzahl;
    std::size_t zeilenAnzahl;
    const char* (*spalte)(std::size_t c);
    // A cell the table leaves out reads as nullptr; the catalogue cuts the row there.
    const char* (*zelle)(std::size_t r, std::size_t c);
};

extern const RegisterTable* const REGISTER_TABELLEN[];
extern const std::size_t REGISTER_TABELLEN_COUNT;

}  // namespace data
}  // namespace meridal
