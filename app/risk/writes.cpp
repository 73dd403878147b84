#include "risk/writes.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "registers/rows.hpp"

namespace meridal {
namespace {

// The number of an id "R" + optional "-" + digits (any case, leading zeros allowed).
std::optional<long> riskIdNumber(std::string_view id) {
    const std::string t = trim(id);
    std::size_t i = 0;
    if (i >= t.size() || (t[i] != 'R' && t[i] != 'r')) return std::nullopt;
    ++i;
    if (i < t.size() && t[i] == '-') ++i;
    if (i >= t.size()) return std::nullopt;
    long n = 0;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
        if (n < 100000000) n = n * 10 + (t[i] - '0');
    }
    return n;
}

std::string riskIdText(long n) {
    char b[24];
    std::snprintf(b, sizeof b, "R-%03ld", n);
    return b;
}

}  // namespace

int riskEnsureIds(State& s, const RiskRegs& regs) {
    if (!regs.r9) return 0;
    const auto idCol = ckResolveCol(*regs.r9, "id");
    if (!idCol) return 0;
    auto& rows = getRegRows(s, *regs.r9);
    std::set<long> used;
    long highest = 0;
    for (const auto& row : rows)
        if (auto n = riskIdNumber(regCell(row, *idCol))) {
            used.insert(*n);
            highest = std::max(highest, *n);
        }
    int filled = 0;
    for (auto& row : rows) {
        if (regRowEmpty(row) || !isBlank(regCell(row, *idCol))) continue;
        do ++highest;
        while (used.count(highest));
        used.insert(highest);
        setRegCell(row, *idCol, riskIdText(highest));
        ++filled;
    }
    return filled;
}

std::optional<std::size_t> riskEnsureR10Row(State& s, std::string_view riskId, const RiskRegs& regs) {
    if (!regs.r10 || isBlank(riskId)) return std::nullopt;
    seedRiskRegs(s, regs);
    auto& rows10 = getRegRows(s, *regs.r10);
    if (auto r = riskRowIndexById(*regs.r10, rows10, riskId)) return r;
    const auto idCol = ckResolveCol(*regs.r10, "id");
    if (!idCol) return std::nullopt;
    json::array row;
    for (std::size_t i = 0; i < regs.r10->spalten.size(); ++i) row.emplace_back(json::string());
    json::value v(std::move(row));
    setRegCell(v, *idCol, trim(riskId));
    if (regs.r9) {
        const auto& rows9 = getRegRows(s, *regs.r9);
        if (auto r9 = riskRowIndexById(*regs.r9, rows9, riskId)) {
            // From R9 into R10: threat → description, measures → measure, residual risk.
            for (auto [from, to] : {std::pair{"bezeichnung", "beschreibung"}, std::pair{"massnahme", "massnahme"},
                                    std::pair{"restrisiko", "restrisiko"}}) {
                const auto src = ckResolveCol(*regs.r9, from);
                const auto dst = ckResolveCol(*regs.r10, to);
                if (src && dst) setRegCell(v, *dst, regCell(rows9[*r9], *src));
            }
        }
    }
    rows10.emplace_back(std::move(v));
    return rows10.size() - 1;
}

RiskCellWrite riskSetCell(State& s, int regNr, std::string_view riskId, std::string_view key, std::string_view value,
                          const std::function<void()>& beforeChange, const RiskRegs& regs) {
    RiskCellWrite w;
    const RegisterDef* reg = regNr == 9 ? regs.r9 : regNr == 10 ? regs.r10 : nullptr;
    if (!reg || isBlank(riskId)) return w;
    seedRiskRegs(s, regs);
    const auto col = ckResolveCol(*reg, key);
    if (!col) return w;
    auto row = riskRowIndexById(*reg, getRegRows(s, *reg), riskId);
    if (!row && regNr == 10) {
        if (!ckResolveCol(*reg, "id")) return w;
        if (beforeChange) beforeChange();
        row = riskEnsureR10Row(s, riskId, regs);
        w.changed = true;
    }
    if (!row) return w;
    w.ok = true;
    auto& cell = getRegRows(s, *reg)[*row];
    w.before = regCell(cell, *col);
    if (w.before == value) return w;
    if (!w.changed && beforeChange) beforeChange();
    setRegCell(cell, *col, value);
    w.changed = true;
    return w;
}

}  // namespace meridal
