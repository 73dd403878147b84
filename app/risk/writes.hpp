#pragma once
// Writes of the risk cockpit into R9 and R10: missing ids, missing treatment rows, and one
// logical field at a time, always through the heading resolver.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "risk/evaluation.hpp"

namespace meridal {

// Every non-empty R9 row with a blank id gets "R-" + the next number after the highest
// "R[-]<digits>" id (three digits at least; numbers in use are skipped). Returns how many.
int riskEnsureIds(State& s, const RiskRegs& regs = riskRegs());

// The R10 row of a risk; a missing one is appended with the id and the threat, measures and
// residual risk of its R9 row. None when R10 or its id column is missing or the id is empty.
std::optional<std::size_t> riskEnsureR10Row(State& s, std::string_view riskId, const RiskRegs& regs = riskRegs());

struct RiskCellWrite {
    bool ok = false;       // the field has a row and a column
    bool changed = false;  // a cell changed or an R10 row was added
    std::string before;    // the cell before the write
};
// One logical field (column keys of ckResolveCol) of R9 or R10. Nothing is written when the
// row or the column cannot be found; an R10 row is only added when the column exists.
// `beforeChange` runs once, right before the first modification (the undo snapshot).
RiskCellWrite riskSetCell(State& s, int regNr, std::string_view riskId, std::string_view key, std::string_view value,
                          const std::function<void()>& beforeChange = {}, const RiskRegs& regs = riskRegs());

}  // namespace meridal
