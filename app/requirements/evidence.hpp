#pragma once
// Evidence validity: the optional date "Nachweis gültig bis" of an assessment
// (`evGueltigBis`, DD.MM.YYYY) and how it stands against today. The card, the sidebar filter,
// the overview, the deadline scanner and the reports all read it through here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/dates.hpp"
#include "state/state.hpp"

namespace meridal {

inline constexpr int EVIDENCE_SOON_DAYS = 30;
inline constexpr std::string_view EVIDENCE_FIELD = "evGueltigBis";

enum class EvidenceKind { None, Valid, Soon, Expired };

struct EvidenceValidity {
    EvidenceKind kind = EvidenceKind::None;  // None: no readable date
    std::optional<CivilDate> date;
    std::int64_t days = 0;  // date − today
    std::string text;       // the stored text, "" when unset
};

// Past: expired; today up to 30 days out: soon; later: valid.
EvidenceKind classifyEvidence(const CivilDate& date, const CivilDate& today);
// A read: never creates an assessment record.
EvidenceValidity evidenceValidity(const State& s, std::string_view id, const CivilDate& today);
// The same against the local today of an instant.
EvidenceValidity evidenceValidity(const State& s, std::string_view id, std::int64_t nowMs, int utcOffsetMinutes);
// "Nachweis abgelaufen", "Nachweis läuft ab in n Tagen", "" for none or valid.
std::string evidenceBadgeText(const EvidenceValidity& v);
// "läuft ab in n Tagen" / "läuft heute ab" for a soon date, "" otherwise.
std::string evidenceDueText(const EvidenceValidity& v);

// What the user typed, as it is stored: "" (no date), "DD.MM.YYYY", or nullopt for a text
// that is no existing day (D.M.YYYY, D.M.YY or YYYY-MM-DD, nothing after it).
std::optional<std::string> normaliseEvidenceDate(std::string_view typed);

struct EvidenceCounts {
    int expired = 0, soon = 0;
};
EvidenceCounts countEvidence(const State& s, const CivilDate& today);

}  // namespace meridal
