#include "risk/evaluation.hpp"

#include <cctype>
#include <unordered_map>

#include "registers/rows.hpp"
#include "requirements/names.hpp"
#include "risk/links.hpp"

namespace meridal {
namespace {

struct ColumnRule {
    int reg;
    std::string_view key;
    std::vector<std::string_view> needles;
    std::size_t fallback;
};

const std::vector<ColumnRule>& columnRules() {
    static const std::vector<ColumnRule> rules = {
        {9, "id", {"risiko id", "risikoid"}, 0},
        {9, "bezeichnung", {"bedrohung"}, 2},
        {9, "kategorie", {"asset prozess", "asset", "prozess"}, 1},
        {9, "schwachstelle", {"schwachstelle"}, 3},
        {9, "ew", {"eintrittswahrscheinlichkeit", "wahrscheinlichkeit"}, 4},
        {9, "ausw", {"auswirkung", "schadensh", "schadenh"}, 5},
        {9, "risikowert", {"risikowert"}, 6},
        {9, "eigentuemer", {"risikoeigentuemer", "eigentuemer", "owner"}, 7},
        {9, "behandlungsopt", {"behandlungsoption", "behandlung"}, 8},
        {9, "massnahme", {"massnahmen", "massnahme", "mass nahme"}, 9},
        {9, "status", {"status"}, 10},
        {9, "restrisiko", {"restrisiko"}, 11},
        {10, "id", {"risiko id", "risikoid"}, 0},
        {10, "beschreibung", {"beschreibung"}, 1},
        {10, "massnahme", {"massnahme"}, 2},
        {10, "verantwortlich", {"verantwortlich"}, 3},
        {10, "termin", {"faelligkeit", "frist", "termin"}, 4},
        {10, "status", {"status"}, 5},
        {10, "wirksamkeit", {"wirksamkeit"}, 6},
        {10, "restrisiko", {"restrisiko"}, 7},
        {10, "akzeptiert", {"akzeptiert"}, 8},
    };
    return rules;
}

bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

bool containsAny(std::string_view hay, std::initializer_list<std::string_view> needles) {
    for (auto n : needles)
        if (contains(hay, n)) return true;
    return false;
}

// "sehr" and "hoch" with any white space between them.
bool hasSehrHoch(std::string_view t) {
    for (auto p = t.find("sehr"); p != std::string_view::npos; p = t.find("sehr", p + 1)) {
        std::size_t i = p + 4;
        while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        if (t.substr(i, 4) == "hoch") return true;
    }
    return false;
}

std::optional<std::size_t> colOf(const RegisterDef* reg, std::string_view key) {
    return reg ? ckResolveCol(*reg, key) : std::nullopt;
}

std::string cellAt(const json::value& row, std::optional<std::size_t> col) { return col ? regCell(row, *col) : std::string(); }

}  // namespace

std::string_view bandName(RiskBand b) {
    switch (b) {
        case RiskBand::Niedrig: return "niedrig";
        case RiskBand::Mittel: return "mittel";
        case RiskBand::Hoch: return "hoch";
        default: return "unbewertet";
    }
}

int riskScale(std::string_view text) {
    const std::string t = lowerDe(trim(text));
    if (t.empty()) return 0;
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') negative = t[i++] == '-';
    std::size_t digits = 0;
    long long n = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
        if (n < 1000) n = n * 10 + (t[i] - '0');  // only ≤1, 2 and ≥3 matter
        ++i;
        ++digits;
    }
    if (digits) {
        if (negative) n = -n;
        return n <= 1 ? 1 : n == 2 ? 2 : 3;
    }
    if (hasSehrHoch(t) || containsAny(t, {"hoch", "high", "gross", "groß", "kritisch", "4"})) return 3;
    if (containsAny(t, {"mittel", "medium", "mittl", "moderat", "3"})) return 2;
    if (containsAny(t, {"niedrig", "gering", "low", "selten", "klein", "1", "2"})) return 1;
    return 0;
}

RiskBand riskLevelFromWA(int likelihood, int impact) {
    if (likelihood <= 0 || impact <= 0) return RiskBand::None;
    const int v = likelihood * impact;
    return v <= 2 ? RiskBand::Niedrig : v <= 4 ? RiskBand::Mittel : RiskBand::Hoch;
}

RiskRegs riskRegs() { return {registerByNr(9), registerByNr(10)}; }

void seedRiskRegs(State& s, const RiskRegs& regs) {
    if (regs.r9) getRegRows(s, *regs.r9);
    if (regs.r10) getRegRows(s, *regs.r10);
}

std::optional<std::size_t> ckResolveCol(int regNr, std::string_view key, const std::vector<std::string_view>& headings) {
    for (const auto& rule : columnRules()) {
        if (rule.reg != regNr || rule.key != key) continue;
        for (std::size_t c = 0; c < headings.size(); ++c) {
            const std::string h = normName(headings[c]);
            for (auto needle : rule.needles)
                if (contains(h, needle)) return c;
        }
        if (rule.fallback < headings.size()) return rule.fallback;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::size_t> ckResolveCol(const RegisterDef& reg, std::string_view key) {
    return ckResolveCol(reg.nr, key, reg.spalten);
}

std::optional<std::size_t> riskRowIndexById(const RegisterDef& reg, const json::array& rows, std::string_view id) {
    const std::string want = trim(id);
    if (want.empty()) return std::nullopt;
    const std::size_t idCol = ckResolveCol(reg, "id").value_or(0);
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (trim(regCell(rows[r], idCol)) == want) return r;
    const std::string norm = normName(want);
    const auto descCol = ckResolveCol(reg, reg.nr == 10 ? "beschreibung" : "bezeichnung");
    if (norm.empty() || !descCol) return std::nullopt;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (normName(regCell(rows[r], *descCol)) == norm) return r;
    return std::nullopt;
}

RiskStats computeRiskStats(State& s, const RiskRegs& regs) {
    RiskStats st;
    if (!regs.r9) return st;
    st.hasReg = true;
    const auto ewCol = ckResolveCol(*regs.r9, "ew");
    const auto auswCol = ckResolveCol(*regs.r9, "ausw");
    for (const auto& row : getRegRows(s, *regs.r9)) {
        if (regRowEmpty(row)) continue;
        ++st.total;
        const int ew = riskScale(cellAt(row, ewCol));
        const int au = riskScale(cellAt(row, auswCol));
        switch (riskLevelFromWA(ew, au)) {
            case RiskBand::None: ++st.unbewertet; continue;
            case RiskBand::Niedrig: ++st.niedrig; break;
            case RiskBand::Mittel: ++st.mittel; break;
            case RiskBand::Hoch: ++st.hoch; break;
        }
        ++st.matrix[std::size_t(au - 1)][std::size_t(ew - 1)];
    }
    return st;
}

std::string RiskRecord::status() const { return trim(!trim(status10).empty() ? status10 : status9); }

std::vector<RiskRecord> riskUnified(State& s, const RiskRegs& regs) {
    std::vector<RiskRecord> out;
    if (!regs.r9) return out;
    const RegisterDef& r9 = *regs.r9;
    seedRiskRegs(s, regs);
    // Columns of both registers, resolved once.
    const auto idCol = colOf(&r9, "id"), bezCol = colOf(&r9, "bezeichnung"), katCol = colOf(&r9, "kategorie"),
               schwCol = colOf(&r9, "schwachstelle"), ewCol = colOf(&r9, "ew"), auswCol = colOf(&r9, "ausw"),
               wertCol = colOf(&r9, "risikowert"), eigCol = colOf(&r9, "eigentuemer"),
               behCol = colOf(&r9, "behandlungsopt"), mass9Col = colOf(&r9, "massnahme"), st9Col = colOf(&r9, "status"),
               rest9Col = colOf(&r9, "restrisiko");
    const auto r10IdCol = colOf(regs.r10, "id"), beschCol = colOf(regs.r10, "beschreibung"),
               mass10Col = colOf(regs.r10, "massnahme"), verCol = colOf(regs.r10, "verantwortlich"),
               terCol = colOf(regs.r10, "termin"), st10Col = colOf(regs.r10, "status"),
               rest10Col = colOf(regs.r10, "restrisiko");

    // R10 looked up by id, then by normalised description: one pass builds both indexes, the
    // first row of a value wins as in riskRowIndexById.
    const json::array* rows10 = regs.r10 ? &getRegRows(s, *regs.r10) : nullptr;
    std::unordered_map<std::string, std::size_t> byId, byDesc;
    if (rows10) {
        for (std::size_t r = 0; r < rows10->size(); ++r) {
            byId.emplace(trim(regCell((*rows10)[r], r10IdCol.value_or(0))), r);
            if (beschCol) byDesc.emplace(normName(regCell((*rows10)[r], *beschCol)), r);
        }
    }
    auto findR10 = [&](const std::string& id) -> std::optional<std::size_t> {
        if (auto it = byId.find(id); it != byId.end()) return it->second;
        const std::string n = normName(id);
        if (n.empty()) return std::nullopt;
        if (auto it = byDesc.find(n); it != byDesc.end()) return it->second;
        return std::nullopt;
    };

    std::unordered_map<std::string, bool> seen;
    const auto& rows9 = getRegRows(s, r9);
    for (std::size_t r = 0; r < rows9.size(); ++r) {
        const auto& row = rows9[r];
        if (regRowEmpty(row)) continue;
        RiskRecord k;
        k.id = trim(cellAt(row, idCol));
        k.key = k.id.empty() ? "__row" + std::to_string(r) : k.id;
        if (!seen.emplace(k.key, true).second) continue;
        k.bedrohung = cellAt(row, bezCol);
        k.bezeichnung = isBlank(k.bedrohung) ? regCell(row, 1) : k.bedrohung;
        k.kategorie = cellAt(row, katCol);
        k.schwachstelle = cellAt(row, schwCol);
        k.risikowert = cellAt(row, wertCol);
        k.eigentuemer = cellAt(row, eigCol);
        k.ew = cellAt(row, ewCol);
        k.ausw = cellAt(row, auswCol);
        k.ewIdx = riskScale(k.ew);
        k.auswIdx = riskScale(k.ausw);
        k.band = riskLevelFromWA(k.ewIdx, k.auswIdx);
        k.behandlungsopt9 = cellAt(row, behCol);
        k.massnahme9 = cellAt(row, mass9Col);
        k.status9 = cellAt(row, st9Col);
        k.restrisiko9 = cellAt(row, rest9Col);
        k.r9RowIdx = r;
        if (!k.id.empty() && rows10) {
            k.r10RowIdx = findR10(k.id);
            if (k.r10RowIdx) {
                const auto& r10 = (*rows10)[*k.r10RowIdx];
                k.beschreibung10 = cellAt(r10, beschCol);
                k.massnahme10 = cellAt(r10, mass10Col);
                k.verantwortlich = cellAt(r10, verCol);
                k.termin = cellAt(r10, terCol);
                k.status10 = cellAt(r10, st10Col);
                k.restrisiko10 = cellAt(r10, rest10Col);
            }
        }
        RiskControls links = effRiskControls(s, k.id);
        k.docs = std::move(links.docs);
        k.regs = std::move(links.regs);
        out.push_back(std::move(k));
    }
    return out;
}

}  // namespace meridal
