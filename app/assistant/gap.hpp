#pragma once
// "Gap-Analyse — Wo stehe ich?": a text snapshot of the whole workbench, built locally from the
// registers and evaluations, and the fixed question the chat sends with it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "assistant/ki.hpp"
#include "shell/dates.hpp"
#include "state/state.hpp"

namespace meridal {

struct KiGapSnapshot {
    std::string text;
    std::vector<KiSource> sources;
};

// Reads the record only (no network, no new records): each section on its own, a failing one is
// left out; a state without recorded data gives the fixed fallback text and no sources.
KiGapSnapshot kiGapSnapshot(State& s, const CivilDate& today);
// The question of the gap analysis around a snapshot text.
std::string kiGapQuestion(std::string_view snapshot);

inline constexpr const char* KI_GAP_LABEL = "Gap-Analyse — aktueller Stand";
inline constexpr const char* KI_GAP_HINT = "KI-Modell zuerst verbinden, dann „Gap-Analyse starten“ klicken";

// Suppliers of R27 (named rows) and BIA processes with their gaps, read without creating the
// supplier stores or BIA records. Shared with the state summary of every chat send.
struct KiSupplierFigures {
    std::size_t count = 0;
    std::vector<std::string> without;  // names without an assessment
    std::vector<std::string> red;      // "<name> (Score <n>/100)" below 60
};
KiSupplierFigures kiSupplierFigures(State& s);
struct KiBiaFigures {
    std::size_t count = 0;
    std::vector<std::string> gaps;  // id + name of processes without RTO or RPO
    std::vector<std::string> over;  // "… (RTO x > MTPD y)"
};
KiBiaFigures kiBiaFigures(State& s);

// Columns of the risk register the snapshot reads, from its headings: for each heading the first
// matching rule decides its field; when several headings match one field, the rightmost counts.
struct KiGapR9Cols {
    std::size_t id = 0, asset = 1, threat = 2, likelihood = 4, impact = 5, measure = 9, status = 10;
};
KiGapR9Cols kiGapR9Cols(const std::vector<std::string_view>& headings);

}  // namespace meridal
