#pragma once
// Legal obligations of the BSIG ("IT-ACT") and everything a requirement derives from its
// `map_itact` keys: NIS-2 categories, paragraph badges, the NIS-2 sort order and the
// letters of NIS-2 Art. 21 (2).
#include <string>
#include <string_view>
#include <vector>

#include "requirements/catalogue.hpp"

namespace meridal {

// Where an obligation's text comes from. Most entries render the annex of Implementing
// Regulation (EU) 2024/2690: binding only for the digital-service providers of its Art. 1,
// for every other entity a statement of the state of the art that § 30 (2) BSIG refers to.
enum class ItactQuelle { Bsig, Durchfuehrungsverordnung, StandDerTechnik };

struct ItactEntry {
    std::string nr;          // key, e.g. "6.10.4" or "§32 (1)"
    std::string kategorie;   // category name, ends with its paragraph in parentheses
    std::string paragraph;   // BSIG reference, e.g. "§30 (2) Nr. 9"
    std::string text;
    std::string prio;        // sample value, not evaluated
    std::string status;      // sample value, not evaluated
    std::string kommentar;   // sample value, not evaluated
    ItactQuelle quelle = ItactQuelle::Bsig;
    std::string fundstelle;  // "§ 32 Abs. 1 BSIG", "Anhang Nr. 3.2", "ISO/IEC 27002:2022, 5.28"
};

// One line naming the source: "Gesetz: § 32 Abs. 1 BSIG",
// "Konkretisierung: DVO (EU) 2024/2690, Anhang Nr. 3.2", "Stand der Technik: ISO/IEC 27002:2022, 5.28".
std::string itactHerkunft(const ItactEntry& e);
// Shown once beside entries that are not the law's own text.
inline constexpr std::string_view ITACT_DVO_HINWEIS =
    "Konkretisierungen aus dem Anhang der Durchführungsverordnung (EU) 2024/2690 binden unmittelbar nur "
    "Anbieter von DNS-, Cloud-, Rechenzentrums-, CDN- und verwalteten (Sicherheits-)Diensten, TLD-Registries, "
    "Online-Marktplätze, Suchmaschinen, soziale Netzwerke und Vertrauensdienste. Für alle anderen Einrichtungen "
    "beschreiben sie, wie der Stand der Technik nach § 30 Abs. 2 BSIG zu berücksichtigen ist; gesetzliche Pflicht "
    "ist dort allein der BSIG-Text.";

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
