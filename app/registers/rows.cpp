/*
 * Stores each register's user rows as JSON arrays of strings under the state's "register" object,
 * keyed "reg_<nr>", and seeds a register from the catalogue examples the first time it is read.
 * Helpers read and write single cells with padding, filter rows by the "Einstufung" column, export
 * to CSV and parse CSV imports. Two migrations rewrite stored data. The first is skipped once
 * datasetVersion is current; it reseeds registers 9 and 10 and folds register 8 into a 13-column
 * register 6. The second appends the SCRM example row to register 2 when no row names SCRM.
 */
#include "registers/rows.hpp"

#include "requirements/names.hpp"
#include "shell/csv.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

json::object& registers(State& s) {
    json::value& v = s.root["register"];
    // Any non-object value here is overwritten with an empty object, so callers always get an
    // object and the old value is lost.
    if (!v.is_object()) v = json::object();
    return v.as_object();
}

json::array rowOf(const std::vector<std::string_view>& cells) {
    json::array row;
    row.reserve(cells.size());
    for (auto c : cells) row.emplace_back(json::string(c));
    return row;
}

}  // namespace

std::string regKey(int nr) { return "reg_" + std::to_string(nr); }

json::array exampleRows(const RegisterDef& reg) {
    json::array rows;
    rows.reserve(reg.beispiele.size());
    for (const auto& r : reg.beispiele) rows.emplace_back(rowOf(r));
    return rows;
}

json::array& getRegRows(State& s, const RegisterDef& reg) {
    auto& regs = registers(s);
    const std::string key = regKey(reg.nr);
    auto it = regs.find(key);
    // Only a missing key is seeded with examples; an existing empty array stays empty. A non-array
    // value is reset to an empty array, not to the examples.
    if (it == regs.end()) return regs[key].emplace_array() = exampleRows(reg);
    if (!it->value().is_array()) it->value() = json::array();
    return it->value().as_array();
}

std::string regCell(const json::value& row, std::size_t col) {
    // A non-array row or a column past the row's end reads as an empty string.
    if (!row.is_array() || col >= row.get_array().size()) return {};
    return textOf(&row.get_array()[col]);
}

void setRegCell(json::value& row, std::size_t col, std::string_view text) {
    if (!row.is_array()) row = json::array();
    auto& a = row.as_array();
    while (a.size() <= col) a.emplace_back(json::string());
    a[col] = json::string(text);
}

bool regRowEmpty(const json::value& row) {
    // A non-array row counts as empty, and so does a row whose cells are all blank.
    if (!row.is_array()) return true;
    for (const auto& c : row.get_array())
        if (!isBlank(textOf(&c))) return false;
    return true;
}

bool isRiskRegNr(int nr) { return nr == 9 || nr == 10; }
bool isLieferantRegNr(int nr) { return nr == 27; }
bool isMergedAwayRegNr(int nr) { return nr == 8 || nr == 1; }
// Only 8 maps to another carrier, which is 6; every other number, 1 included, maps to itself.
int mergedRegCarrier(int nr) { return nr == 8 ? 6 : nr; }
std::string_view mergedRegEinstufung(int nr) { return nr == 8 ? "kritisch" : nr == 6 ? "wichtig" : ""; }

std::optional<std::size_t> einstufungColIdx(const RegisterDef& reg) {
    for (std::size_t i = 0; i < reg.spalten.size(); ++i)
        if (lowerDe(reg.spalten[i]) == "einstufung") return i;
    return std::nullopt;
}

std::vector<const json::value*> regRowsByEinstufung(State& s, const RegisterDef& reg, std::string_view value) {
    std::vector<const json::value*> out;
    const auto col = einstufungColIdx(reg);
    const std::string want = lowerDe(trim(value));
    for (const auto& row : getRegRows(s, reg))
        if (want.empty() || !col || lowerDe(trim(regCell(row, *col))) == want) out.push_back(&row);
    return out;
}

std::string toCSV(const RegisterDef& reg, const json::array& rows) {
    std::vector<std::vector<std::string>> lines;
    lines.reserve(rows.size() + 1);
    lines.emplace_back(reg.spalten.begin(), reg.spalten.end());
    for (const auto& r : rows) {
        std::vector<std::string> cells;
        // Each line gets at least one cell per heading, and more when the stored row is longer, so
        // extra cells are exported too.
        const std::size_t n = std::max(reg.spalten.size(), r.is_array() ? r.get_array().size() : 0);
        for (std::size_t c = 0; c < n; ++c) cells.push_back(regCell(r, c));
        lines.push_back(std::move(cells));
    }
    return csvDocument(lines, CsvQuoting::AsNeeded);
}

std::string safeFileName(std::string_view name) {
    std::string out;
    for (char c : normName(name)) {
        if (c == ' ') {
            // Consecutive spaces in the normalised name produce a single underscore.
            if (out.empty() || out.back() != '_') out += '_';
        } else {
            out += c;
        }
    }
    // The name is cut to 50 bytes, and an empty result falls back to "register".
    if (out.size() > 50) out.resize(50);
    return out.empty() ? std::string("register") : out;
}

std::string registerCsvName(const RegisterDef& reg) {
    return "VdS10100_Register_" + std::to_string(reg.nr) + "_" + safeFileName(reg.name) + ".csv";
}

RegisterImport importRegisterRows(const RegisterDef& reg, std::string_view bytes) {
    RegisterImport r;
    const auto parsed = parseCSV(decodeTextFile(bytes));
    // On a parse failure, r is returned without any rows or an outcome set here.
    if (!parsed) return r;
    std::size_t first = 0;
    // The first line is taken as a heading and skipped when its first cell matches the first
    // column heading under normName.
    if (!parsed->empty() && !(*parsed)[0].empty() && !reg.spalten.empty() &&
        normName((*parsed)[0][0]) == normName(reg.spalten[0]))
        first = 1;
    for (std::size_t i = first; i < parsed->size(); ++i) {
        const auto& line = (*parsed)[i];
        // A line that parses to a single empty cell is a blank line and is skipped.
        if (line.size() == 1 && line[0].empty()) continue;
        json::array row;
        // Each row is cut or padded to exactly the catalogue's column count.
        for (std::size_t c = 0; c < reg.spalten.size(); ++c) row.emplace_back(json::string(c < line.size() ? line[c] : ""));
        r.rows.emplace_back(std::move(row));
    }
    // A heading alone or blank lines are no content: nothing to replace the register with.
    r.outcome = r.rows.empty() ? RegisterImport::Outcome::Empty : RegisterImport::Outcome::Rows;
    return r;
}

RegisterMigration migrateRegisterDataset(State& s) {
    RegisterMigration m;
    auto& st = s.settings();
    if (auto* v = findKey(st, "datasetVersion"); v && v->is_number() && v->to_number<double>() >= DATASET_VERSION) return m;
    auto& regs = registers(s);
    for (int nr : {9, 10}) {
        const RegisterDef* reg = registerByNr(nr);
        auto it = regs.find(regKey(nr));
        if (!reg || it == regs.end() || !it->value().is_array()) continue;
        // A register is reseeded only when it holds fewer rows than it has examples. m.reseeded
        // keeps the example count of the last register reseeded, not a sum.
        if (it->value().get_array().size() < reg->beispiele.size()) {
            it->value() = exampleRows(*reg);
            m.reseeded = int(reg->beispiele.size());
            m.changed = true;
        }
    }
    // R6 and R8 become the 13-column R6 ("Einstufung" third). Both lists are built before
    // either is assigned, so a failure leaves the stored rows as they were.
    const auto cellsOf = [](const json::value& row, std::initializer_list<int> map, std::string_view einstufung) {
        json::array out;
        for (int c : map) {
            // In the map, each entry is a source column; -1 inserts the Einstufung text and -2 an
            // empty cell. For example, an 11-cell R6 row becomes columns
            // 0,1,"wichtig",2–5,"",6–10.
            if (c == -1) out.emplace_back(json::string(einstufung));
            else if (c == -2) out.emplace_back(json::string());
            else out.emplace_back(json::string(regCell(row, std::size_t(c))));
        }
        return out;
    };
    auto r6 = regs.find(regKey(6));
    auto r8 = regs.find(regKey(8));
    json::array next6;
    bool touched = false;
    if (r6 != regs.end() && r6->value().is_array()) {
        for (const auto& row : r6->value().get_array()) {
            if (row.is_array() && row.get_array().size() >= 13) next6.push_back(row);
            else {
                next6.push_back(cellsOf(row, {0, 1, -1, 2, 3, 4, 5, -2, 6, 7, 8, 9, 10}, "wichtig"));
                touched = true;
            }
        }
    }
    bool takeR8 = false;
    if (r8 != regs.end() && r8->value().is_array() && !r8->value().get_array().empty()) {
        const auto& rows8 = r8->value().get_array();
        // Only R8's first row is checked; if it is short or not an array, the whole register is
        // treated as the old layout and merged.
        if (!rows8[0].is_array() || rows8[0].get_array().size() < 13) {
            takeR8 = true;
            // If R6 is missing, its examples seed the result first, so merging R8 does not leave
            // R6 without its defaults.
            if (r6 == regs.end() || !r6->value().is_array())
                if (const RegisterDef* reg6 = registerByNr(6)) next6 = exampleRows(*reg6);
            for (const auto& row : rows8)
                if (!regRowEmpty(row)) next6.push_back(cellsOf(row, {0, 1, -1, 2, 3, -2, -2, 4, 5, -2, 6, 7, 8}, "kritisch"));
        }
    }
    if (touched || takeR8) regs[regKey(6)] = std::move(next6);
    // R8 is cleared only after its rows have been moved into R6.
    if (takeR8) regs[regKey(8)] = json::array();
    m.changed = m.changed || touched || takeR8;
    // The version alone travels with the next save; running again without it changes nothing.
    st["datasetVersion"] = DATASET_VERSION;
    return m;
}

bool migrateScrmOwner(State& s) {
    auto& regs = registers(s);
    auto it = regs.find(regKey(2));
    const RegisterDef* reg = registerByNr(2);
    if (!reg || it == regs.end() || !it->value().is_array()) return false;
    auto hasScrm = [](std::string_view cell) { return lowerDe(cell).find("scrm") != std::string::npos; };
    for (const auto& row : it->value().get_array())
        if (hasScrm(regCell(row, 0))) return false;
    for (const auto& ex : reg->beispiele)
        if (!ex.empty() && hasScrm(ex[0])) {
            it->value().as_array().emplace_back(rowOf(ex));
            return true;
        }
    return false;
}

}  // namespace meridal
