#pragma once
// Legal obligations of the BSIG ("IT-ACT") and everything a requirement derives from its
// `map_itact` keys: NIS-2 categories, paragraph badges, the NIS-2 sort order and the
// letters of NIS-2 Art. 21 (2).
#include <string>
#include <string_view>
#include <vector>

#include "requirements/catalogue.hpp"

namespace meridal {

struct ItactEntry {
    std::string nr;          // key, e.g. "6.10.4" or "§32 (1)"
    std::string kategorie;   // category name, ends with its paragraph in parentheses
    std::string paragraph;   // BSIG reference, e.g. "§30 (2) Nr. 9"
    std::string text;
    std::string prio;        // sample value, not evaluated
    std::string status;      // sample value, not evaluated
    std::string kommentar;   // sample value, not evaluated
};

struct ItactCategory {
    std::string name;
    std::string paragraph;
};

inline constexpr std::string_view NIS2_GROUP_NONE = "Ohne direkte NIS-2-Zuordnung (VdS-spezifisch)";
// Sort key of a requirement without paragraph labels, and of the information groups after that.
inline constexpr std::string_view NIS2_SORT_NONE = "ZZZZ";
inline constexpr std::string_view NIS2_SORT_INFO = "ZZZZZ";

// All 175 obligations in catalogue order (DATA_ITACT).
const std::vector<ItactEntry>& itactCatalogue();
// ITACT_BY_NR: exact key text → record; nullptr for an unknown key.
const ItactEntry* itactByNr(std::string_view nr);
// The 36 categories in catalogue order.
const std::vector<ItactCategory>& itactCategories();

// `map_itact` split at commas, trimmed, empty parts dropped; unknown keys stay.
std::vector<std::string> itactNrs(std::string_view mapItact);
std::vector<std::string> itactNrs(const Anforderung& a);
// The keys that resolve, in order.
std::vector<const ItactEntry*> itactEntries(std::string_view mapItact);
std::vector<const ItactEntry*> itactEntries(const Anforderung& a);

// Distinct categories of the entries, first appearance first.
std::vector<std::string> nis2Categories(const Anforderung& a);
// First category, or NIS2_GROUP_NONE.
std::string nis2PrimaryGroup(const Anforderung& a);
// Distinct non-empty paragraphs of the entries, first appearance first.
std::vector<std::string> nis2ShortLabels(const Anforderung& a);

// "§30 (2) Nr. 9" → "0030.0002.0009.0000.0000" (paragraph.subsection.number.letter.sentence).
std::string nis2ParseRefKey(std::string_view ref);
// Smallest key of the paragraph labels, or NIS2_SORT_NONE.
std::string nis2SortKey(const Anforderung& a);
// Stable: ties keep input order. The input is not changed.
std::vector<const Anforderung*> sortRequirementsByNis2(const std::vector<const Anforderung*>& list);
std::vector<const Anforderung*> sortRequirementsByNis2(const std::vector<Anforderung>& list);

// Letter 'a'..'j' for a reference of the form "§30 (2) Nr. N" with N 1..10, else 0.
char art21LetterOf(std::string_view paragraph);
// Art. 21 (2) letters of a requirement, one character each, in order of discovery:
// explicit "(a)".."(j)" markers in map_itact and map_bsig first, then the entries' paragraphs.
std::string reqArt21Letters(std::string_view mapItact, std::string_view mapBsig);
std::string reqArt21Letters(const Anforderung& a);

}  // namespace meridal
