#pragma once
// Live evaluation of the risk register R9 and the treatment plan R10: the three-step scale,
// the bands, the statistics behind the matrix, and one record per risk joining both registers.
// Columns are always found by heading (ckResolveCol), so a moved display column never changes
// what is read or written.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "registers/catalogue.hpp"
#include "state/state.hpp"

namespace meridal {

enum class RiskBand { None, Niedrig, Mittel, Hoch };

// "niedrig", "mittel", "hoch", or "unbewertet" for none.
std::string_view bandName(RiskBand b);

// Free text → 0–3 (0: not assessable). A leading whole number wins (≤1 → 1, 2, ≥3 → 3);
// otherwise word groups are tested from high to low, the first hit wins ("mittelhoch" → 3).
int riskScale(std::string_view text);
// Band of likelihood × impact: 1–2 niedrig, 3–4 mittel, 6–9 hoch; none when either is 0.
RiskBand riskLevelFromWA(int likelihood, int impact);

// The two risk registers the evaluation reads. Tests hand in registers with other headings.
struct RiskRegs {
    const RegisterDef* r9 = nullptr;
    const RegisterDef* r10 = nullptr;
};
RiskRegs riskRegs();  // the catalogue's R9 and R10
// Seeds both registers before references into their rows are taken: seeding one adds a key
// to the register map, which may move the other's list.
void seedRiskRegs(State& s, const RiskRegs& regs);

// Original column of a logical field: the first heading (normalised) containing one of the
// field's needles; else the fallback index when the register has that many columns.
std::optional<std::size_t> ckResolveCol(int regNr, std::string_view key, const std::vector<std::string_view>& headings);
std::optional<std::size_t> ckResolveCol(const RegisterDef& reg, std::string_view key);

// Row of a risk: the first whose id cell equals the trimmed id, else the first whose
// normalised description equals the normalised id. None for an empty id.
std::optional<std::size_t> riskRowIndexById(const RegisterDef& reg, const json::array& rows, std::string_view id);

struct RiskStats {
    int total = 0, hoch = 0, mittel = 0, niedrig = 0, unbewertet = 0;
    std::array<std::array<int, 3>, 3> matrix{};  // [impact − 1][likelihood − 1]
    bool hasReg = false;
};
RiskStats computeRiskStats(State& s, const RiskRegs& regs = riskRegs());

struct RiskRecord {
    std::string key;  // the id, or "__row" + R9 index for a blank id
    std::string id;
    std::string bedrohung;    // the threat cell as stored
    std::string bezeichnung;  // the threat, else the second cell
    std::string kategorie, schwachstelle, risikowert, eigentuemer;
    std::string ew, ausw;
    int ewIdx = 0, auswIdx = 0;
    std::string behandlungsopt9, massnahme9, status9, restrisiko9;
    RiskBand band = RiskBand::None;
    std::size_t r9RowIdx = 0;
    std::optional<std::size_t> r10RowIdx;
    std::string beschreibung10, massnahme10, verantwortlich, termin, status10, restrisiko10;
    std::vector<std::string> docs;
    std::vector<int> regs;

    std::string_view stufe() const { return bandName(band); }
    int value() const { return ewIdx * auswIdx; }
    // R10's status, else R9's, trimmed.
    std::string status() const;
};
// One record per distinct R9 risk in row order (the first row of an id wins).
std::vector<RiskRecord> riskUnified(State& s, const RiskRegs& regs = riskRegs());

}  // namespace meridal
