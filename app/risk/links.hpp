#pragma once
// Per-risk links kept outside the registers: the documents and registers implementing a
// risk's treatment (state.riskControls) and the NIS-2 Art. 21 (2) letters its measures cover
// (state.riskNis2). Both start from the delivered tables; an override replaces the default
// completely, also when its lists are empty, and stays when its risk id vanished.
#include <string>
#include <string_view>
#include <vector>

#include "state/state.hpp"

namespace meridal {

struct RiskControls {
    std::vector<std::string> docs;  // library keys without ".md"
    std::vector<int> regs;
};

// The delivered defaults of a risk id; empty lists for an unknown id.
RiskControls defaultRiskControls(std::string_view id);
std::vector<char> defaultRiskNis2(std::string_view id);

// Copies of the effective lists: override, else default, else empty.
RiskControls effRiskControls(const State& s, std::string_view id);
bool rcHasOverride(const State& s, std::string_view id);
// Each returns true when it changed something; the first change copies the effective lists
// into a new override, so editing never loses the defaults.
bool rcAddDoc(State& s, std::string_view id, std::string_view file);  // ".md" dropped; only when new
bool rcRemoveDoc(State& s, std::string_view id, std::size_t index);
bool rcAddReg(State& s, std::string_view id, int nr);                  // only a catalogue register
bool rcRemoveReg(State& s, std::string_view id, std::size_t index);
bool rcResetRow(State& s, std::string_view id);

// Letters a–j (trimmed, lower case), each once, in order a → j.
std::vector<char> rnNormLetters(const std::vector<std::string>& letters);
std::vector<char> effRiskNis2(const State& s, std::string_view id);
bool rnHasOverride(const State& s, std::string_view id);
bool rnAdd(State& s, std::string_view id, std::string_view letter);
bool rnRemove(State& s, std::string_view id, std::string_view letter);
bool rnReset(State& s, std::string_view id);

// Label of an Art. 21 (2) letter ("Incident Handling" for b), empty for others.
std::string_view art21Label(char letter);
inline constexpr std::string_view NIS2_ART21_ORDER = "abcdefghij";

}  // namespace meridal
