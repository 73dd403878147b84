#pragma once
// The 3 × 3 risk matrix card (overview reports, top of the Risiko tab).
#include <string>

#include "risk/evaluation.hpp"

namespace meridal {

// Colours of a band: the accent (edge, number) and the soft background of its cells and pills.
std::string_view bandColor(RiskBand b);
std::string_view bandBackground(RiskBand b);

// The card "Risiken (aus Risikoregister R9)"; every count and cell jumps to R9.
std::string riskModuleHTML(State& s, bool compact = false);

}  // namespace meridal
