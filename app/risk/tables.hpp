#pragma once
// Delivered per-risk links (documents, registers, NIS-2 Art. 21 (2) areas) as plain tables.
// Read them through the functions of risk/links.hpp; the user's overrides live in the state.
#include <cstddef>

namespace meridal::data {

struct RiskControlRow {
    const char* id;
    const char* docs[6];  // library keys without ".md"; ends at the first nullptr
    int regs[6];          // register numbers; ends at the first 0
};
struct RiskNis2Row {
    const char* id;
    const char* letters;  // "bce"
};
struct Art21Row {
    char letter;
    const char* label;
};

extern const RiskControlRow DATA_RISK_CONTROLS[];
extern const std::size_t DATA_RISK_CONTROLS_COUNT;
extern const RiskNis2Row DATA_RISK_NIS2[];
extern const std::size_t DATA_RISK_NIS2_COUNT;
extern const Art21Row NIS2_ART21[];
extern const std::size_t NIS2_ART21_COUNT;

}  // namespace meridal::data
