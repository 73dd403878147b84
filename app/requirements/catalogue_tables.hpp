#pragma once
// Raw constant tables behind the requirement catalogue (defined under data/requirements/).
#include <cstddef>

namespace meridal::data {

// Requirement id → comma-separated legal-obligation keys. Ids not listed have none.
struct MapItactRow {
    const char* id;
    const char* keys;
};
extern const MapItactRow MAP_ITACT[];
extern const std::size_t MAP_ITACT_COUNT;

// Legal obligations of the BSIG in catalogue order.
struct ItactRow {
    const char* nr;
    const char* kategorie;
    const char* paragraph;
    const char* text;
    const char* prio;
    const char* status;
    const char* kommentar;
    const char* quelle;      // "BSIG", "DVO" or "Stand der Technik"
    const char* fundstelle;  // "§ 32 Abs. 1 BSIG", "Anhang Nr. 3.2", "ISO/IEC 27002:2022, 5.28"
};
extern const ItactRow DATA_ITACT[];
extern const std::size_t DATA_ITACT_COUNT;

// Requirement id → plain-language explanation (requirements without legal-obligation keys).
struct GapDetailRow {
    const char* id;
    const char* text;
};
extern const GapDetailRow DATA_GAPDETAILS[];
extern const std::size_t DATA_GAPDETAILS_COUNT;

}  // namespace meridal::data
