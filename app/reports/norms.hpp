#pragma once
// NIS-2 Art. 21 (2) a–j against the norms: the mappings, the coverage per letter derived from
// the assessments and risks, and the cells the conformity reports, the management review and
// the overview share. Every mapping is curated and to be checked by an expert.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "state/state.hpp"

namespace meridal {

struct NormMapping {
    char letter;
    std::vector<std::string> ids;  // controls or clauses; requirement ids with "VdS10100-"
};
const std::vector<NormMapping>& DATA_NIS2_ISO27001();
const std::vector<NormMapping>& DATA_NIS2_ISO22301();
// Letter → VdS 10100 requirements (328 entries, 254 distinct).
const std::vector<NormMapping>& DATA_ISO_VDS();
// A.5.1 … A.8.34 in norm order.
const std::vector<std::string>& ISO27001_ALL();
struct NormText {
    std::string_view title, desc;
};
// Title and description of an ISO/IEC 27001 control or ISO 22301 clause; empty when unknown.
NormText iso27001Text(std::string_view id);
NormText iso22301Text(std::string_view id);

struct Art21Nachweis {
    char letter;
    std::vector<std::string> docs;  // library keys with ".md"
    std::vector<int> regs;
    std::string_view hint;
};
const std::vector<Art21Nachweis>& DATA_ART21_NACHWEIS();

struct DsgvoTom {
    std::string_view key, name, letters, hint;
};
const std::vector<DsgvoTom>& DATA_DSGVO_TOM();

struct Iso42001Area {
    std::string_view key, normRef, name, aiAct;
    std::vector<std::string_view> docs;  // library keys without ".md"
    bool risks;
};
const std::vector<Iso42001Area>& DATA_NIS2_ISO42001();
struct KiDoc {
    std::string_view key, name;
};
const std::vector<KiDoc>& KI_DOC_KEYS();

// ---- coverage ---------------------------------------------------------------------------------

struct Art21Cov {
    int reqTotal = 0, reqDone = 0, riskTotal = 0, riskTreated = 0;
    double score = 0;
    bool hasData = false;
    std::string_view status = "offen";  // "abgedeckt", "teilweise", "offen"
};
using Art21Coverage = std::array<Art21Cov, 10>;  // index letter − 'a'
Art21Coverage art21Coverage(State& s);
// The score rule of a letter: mean of the available fractions.
void art21Score(Art21Cov& c);

struct Kundenstand {
    std::string_view status = "offen";  // "erfüllt", "teilweise", "offen"
    bool hasData = false;
    double score = 0;
};
// Requirements of all the letters together; risks do not count.
Kundenstand kundenstandFor(std::string_view letters, const Art21Coverage& cov);

struct NormControl {
    std::string id;
    std::string letters;  // each once, in letter order
};
// (x, y) for A.x.y, (k, s or 0) for k or k.s, anything else last.
std::array<int, 3> normSortKey(std::string_view id);
std::vector<NormControl> invertNormMap(const std::vector<NormMapping>& mapping);

struct Artifacts {
    std::vector<std::pair<std::string, std::string>> docs;  // key, title
    std::vector<int> regs;
    std::size_t n() const { return docs.size() + regs.size(); }
};
Artifacts art21NachweisArtifacts(const State& s, std::string_view letters);
bool controlHasAppArtifact(const State& s, std::string_view letters);
std::vector<std::string> isoVdsIdsFor(std::string_view letters);
bool controlHasVdsMapping(std::string_view letters);

// ---- cells --------------------------------------------------------------------------------------

inline constexpr std::size_t NACHWEIS_MAX = 3;
std::string art21StatusCell(std::string_view status);
std::string umsetzungsstandCell(const Kundenstand& k);
std::string normAnfCellHTML(std::string_view id, std::string_view title, std::string_view desc);
std::string nis2LettersCell(std::string_view letters);
// "a) b)" in bold.
std::string nis2LettersBold(std::string_view letters);
std::string registerNameForNr(int nr);
std::string nachweisInlineHTML(const Artifacts& a);
std::string isoVdsNachweisHTML(const State& s, std::string_view letters);
std::string mappingDisclaimerHTML(std::string_view label);

// ---- AI -------------------------------------------------------------------------------------------

struct RiskRecord;
// The AI rule over the joined text fields (any case): the words "KI" and "LLM", "künstlich",
// "intelligenz", "sprachmodell", "machine learning", "generativ", "prompt", "ml-modell" at a
// word start, or "ai" at a word end — except the month "Mai".
bool isKiText(std::string_view text);
bool isKiRisk(const RiskRecord& r);
std::vector<RiskRecord> kiRisksUnified(State& s);
bool kiRiskTreated(const RiskRecord& r);
bool kiDocAvailable(std::string_view key);
bool kiDocCreated(const State& s, std::string_view key);
struct KbStatus {
    bool available = false;
    int docsListed = 0, docsAvailable = 0, docsCreated = 0;
    int risksAll = 0, risksTreated = 0;
    bool countsRisks = false;
    std::string_view umsetzung = "offen";  // "erfüllt", "teilweise", "offen"
};
KbStatus iso42001KbStatus(const State& s, const Iso42001Area& area, const std::vector<RiskRecord>& kiRisks);
std::string euAiActRiskHint(const std::vector<RiskRecord>& kiRisks);

// ---- overview -----------------------------------------------------------------------------------

struct NormKpi {
    std::string_view label;
    int x = 0, y = 0;
};
// ISO/IEC 27001, ISO 22301, ISO/IEC 42001, DSGVO Art. 32 TOM.
std::array<NormKpi, 4> normUmsetzungKpis(State& s);

}  // namespace meridal
