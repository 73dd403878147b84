/*
 * Builds the register catalogue once from the raw data tables, copying each table's number, name,
 * column headings and example rows into views, and sorts it by number so lookups can
 * binary-search. The string lookup trims whitespace, accepts only one or two digits without a
 * leading zero, and then hands the value to the integer lookup.
 */
#include "registers/catalogue.hpp"

#include <algorithm>
#include <charconv>

namespace meridal {
namespace {

std::vector<RegisterDef> build() {
    std::vector<RegisterDef> out;
    out.reserve(data::REGISTER_TABELLEN_COUNT);
    for (std::size_t i = 0; i < data::REGISTER_TABELLEN_COUNT; ++i) {
        const data::RegisterTable& t = *data::REGISTER_TABELLEN[i];
        RegisterDef def;
        def.nr = t.nr;
        def.name = t.name;
        def.spalten.reserve(t.spaltenAnzahl);
        for (std::size_t c = 0; c < t.spaltenAnzahl; ++c) def.spalten.emplace_back(t.spalte(c));
        def.beispiele.reserve(t.zeilenAnzahl);
        for (std::size_t r = 0; r < t.zeilenAnzahl; ++r) {
            auto& row = def.beispiele.emplace_back();
            row.reserve(t.spaltenAnzahl);
            for (std::size_t c = 0; c < t.spaltenAnzahl; ++c) {
                const char* cell = t.zelle(r, c);
                // A null cell ends this row, so an example row can have fewer cells than there are
                // headings; later columns of that row are not read.
                if (!cell) break;
                row.emplace_back(cell);
            }
        }
        out.push_back(std::move(def));
    }
    // This sort by number is what lets registerByNr use lower_bound, so the order of the raw table
    // array does not matter.
    std::sort(out.begin(), out.end(), [](const RegisterDef& a, const RegisterDef& b) { return a.nr < b.nr; });
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

const std::vector<RegisterDef>& DATA_REGISTER_BEISPIELE() {
    // Function-local static: built on the first call; every later call returns the same vector.
    static const std::vector<RegisterDef> catalogue = build();
    return catalogue;
}

const RegisterDef* registerByNr(int nr) {
    const auto& all = DATA_REGISTER_BEISPIELE();
    // lower_bound yields the first entry with nr >= the wanted number; the equality test turns a
    // gap or a number past the end, such as 33, into nullptr.
    auto it = std::lower_bound(all.begin(), all.end(), nr, [](const RegisterDef& d, int n) { return d.nr < n; });
    return it != all.end() && it->nr == nr ? &*it : nullptr;
}

const RegisterDef* registerByNr(std::string_view nr) {
    while (!nr.empty() && isSpace(nr.front())) nr.remove_prefix(1);
    while (!nr.empty() && isSpace(nr.back())) nr.remove_suffix(1);
    // Text comparison with the number's decimal form: no sign, no leading zero, digits only.
    if (nr.empty() || nr.size() > 2 || (nr.size() > 1 && nr.front() == '0')) return nullptr;
    int value = 0;
    auto [end, ec] = std::from_chars(nr.data(), nr.data() + nr.size(), value);
    // The sign test is needed because from_chars accepts a leading minus, so "-5" would otherwise
    // parse to -5; "7x" stops at 'x' and fails the end check.
    if (ec != std::errc() || end != nr.data() + nr.size() || nr.front() == '-' || nr.front() == '+') return nullptr;
    return registerByNr(value);
}

}  // namespace meridal
