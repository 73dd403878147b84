#pragma once
// Supplier assessments: the suppliers of register R27, their assessment stores, the two
// scoring rules and the traffic light. Plain functions over the state record, no views, so
// the management report and the assistant read the same figures as the supplier tab.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/dates.hpp"
#include "state/state.hpp"
#include "suppliers/fragen.hpp"
#include "suppliers/key.hpp"

namespace meridal {

inline constexpr int LF_REG_NR = 27;
struct LfCol {
    static constexpr std::size_t name = 0, ansprechpartner = 1, leistung = 2, kritikalitaet = 3, sla = 4,
                                 sicherheit = 5, nda = 6, meldepflicht = 7, support = 8, audit = 9, vorfaelle = 10,
                                 vertragsende = 11, naechste = 12;
};
inline constexpr const char* LF_KATEGORIEN[] = {"kein Datenzugriff", "Auftragsverarbeiter (AVV)", "kritische IT-Anbindung"};
inline constexpr const char* LF_RESID_BLOCK = "NIS-2-Residualfragen";

struct LfSupplier {
    std::string name;  // trimmed column 0
    std::string key;
    std::size_t rowIndex = 0;
    json::array* row = nullptr;
    std::string kategorie;
    json::object* store = nullptr;
    const json::object* last = nullptr;  // newest snapshot, none without assessment
};

// Every R27 row with a name, in row order; touches (creates) the store of each.
std::vector<LfSupplier> lfSuppliers(State& s);
std::optional<LfSupplier> lfByName(State& s, std::string_view nameOrKey);
json::object& lfStore(State& s, std::string_view name);
json::array& lfAssessments(json::object& store);
const json::object* lfLastAssessment(const json::object& store);

// The result a summary needs of a supplier's newest assessment.
struct LfLatest {
    int score = 0;
    std::string ampel;  // "gruen" | "gelb" | "rot"
    std::string datum;  // ISO timestamp
    std::string mode;   // "voll" | "kurz"
};
std::optional<LfLatest> lfLatest(const LfSupplier& s);

// Certification record and mode.
json::object& lfGetZert(State& s, std::string_view name);
void lfCompleteZert(json::object& zert);
bool lfKurzAktiv(const json::object& zert);
bool lfForceVoll(State& s, std::string_view name);
std::string lfModeFor(State& s, std::string_view name);
std::string lfZertList(const json::object& zert);  // labels of the set flags and "andere", or ""
std::optional<bool> lfZertGueltig(const json::object& zert, const CivilDate& today);
std::string lfKategorieOf(const json::object& store);
std::string lfGetEmail(State& s, std::string_view name);

// Answers: question id → text.
using LfAnswers = std::map<std::string, std::string, std::less<>>;
LfAnswers lfAnswersOf(const json::value* v);
json::object lfAnswersJson(const LfAnswers& a);
std::string lfAnswerOf(const LfAnswers& a, std::string_view id);

// Normalised value in quarters (0..4); none = excluded from the rating.
std::optional<int> lfNormalize(const LfFrage& q, std::string_view answer);
const LfOption* lfMatchOption(const LfFrage& q, std::string_view answer);
int lfRoundPct(long long part, long long whole);  // halves up, 0 when whole is 0

struct LfBlock {
    std::string name;
    double sum = 0, max = 0;
    int pct = 0;
};
struct LfScore {
    int score = 0;
    std::string ampel;
    std::vector<LfBlock> breakdown;  // category order
    std::string mode = "voll";
    int erfuellt = 0, gewertet = 0, kritischGesamt = 0, kritischErfuellt = 0;
    std::optional<bool> zertGueltig;
};
LfScore computeLieferantenScore(const LfAnswers& a);
LfScore computeLieferantenScoreKurz(const LfAnswers& a, const json::object& zert, const CivilDate& today);
std::string lfAmpelFromScore(std::optional<int> score);
std::string lfAmpelLabel(std::string_view ampel);
bool lfIsCriticalAnswer(const LfFrage& q, std::string_view answer);
std::vector<const LfFrage*> lfCollectCritical(const LfAnswers& a);
std::vector<std::string> lfKategorienInOrder();
std::string lfAnswerLabel(const LfFrage& q, std::string_view answer);
std::string lfResidAnswerLabel(const LfResidFrage& q, std::string_view answer);
const LfFrage* lfFrageById(std::string_view id);
const LfResidFrage* lfResidById(std::string_view id);
// The fingerprint of a mode's question set: its ids in catalogue order joined by ",".
std::string lfQsetFingerprint(std::string_view mode);

std::string lfSlug(std::string_view text);

// The R27 column-9 text of a recorded result.
std::string lfAuditCellText(int score, std::string_view ampel, const CivilDate& day, bool kurz);
// Builds the snapshot, appends it and writes R27 column 9 (the caller takes the undo step
// before and saves after). Returns the score.
struct LfRecordInput {
    std::string mode;
    LfAnswers antworten;
    bool pdfImport = false;
    std::map<std::string, std::string> kommentare;
};
LfScore lfRecordAssessment(State& s, const LfSupplier& sup, const LfRecordInput& in, std::int64_t nowMs,
                           const CivilDate& today);

}  // namespace meridal
