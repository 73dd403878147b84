#pragma once
// The VdS 10100 requirement catalogue: fixed program data, never part of the saved state.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace meridal {

struct RegisterRef {
    int nr = 0;            // 1–32; 0 = reference without a number (shown as plain text)
    std::string name;      // name as written into the catalogue, not looked up live
};

struct Anforderung {
    std::string id;                 // "VdS10100-4.2-01"
    std::string kapitel;            // "1".."21" or "A"
    std::string kapitel_titel;
    std::string abschnitt;          // "4.2", "A.2.5"
    std::string abschnitt_titel;
    std::string gruppe;             // sub-heading, may be empty
    std::string control;            // requirement text
    std::string verbindlichkeit;    // "Pflicht" | "Empfehlung" | "Optional"
    std::string modalwort;          // "MUSS", "MÜSSEN", ...
    std::string tier;               // "Allgemein" | "Basisschutz" | "Mobil" | "Wichtig" | "Kritisch"
    std::string rolle;
    std::vector<std::string> dokumente;
    std::vector<std::string> verweise;
    std::string map_bsig;
    std::string map_itact;          // comma-separated keys into the legal-obligation catalogue
};

struct Nachweis {
    std::vector<std::string> dokumente;
    std::vector<RegisterRef> register_;
    std::vector<std::string> evidenz;
};

// All 351 requirements in guideline order.
const std::vector<Anforderung>& anforderungen();
const Anforderung* anforderungById(std::string_view id);
const Nachweis* nachweisById(std::string_view id);

// Display number: the id without "VdS10100-" ("4.2-01").
std::string_view anzeigeNummer(std::string_view id);
// Title of a chapter "1".."21" or "A", including the definitional chapters 2 and 3
// that carry no requirements; empty for an unknown chapter.
std::string_view kapitelTitel(std::string_view kapitel);

// ---- Raw rows behind the accessors (defined under data/requirements/). Read the
// catalogue through the functions above; these exist so the data stays one plain table.
namespace data {

struct KapitelRow {
    const char* kapitel;
    const char* titel;
};
struct AbschnittRow {
    const char* abschnitt;
    const char* kapitel;
    const char* titel;
};
// Lists: dokumente " | "-separated, verweise ", "-separated.
struct AnforderungRow {
    const char* id;
    const char* abschnitt;
    const char* gruppe;
    const char* modalwort;
    const char* verbindlichkeit;
    const char* tier;
    const char* rolle;
    const char* dokumente;
    const char* verweise;
    const char* map_bsig;
    const char* control;
};
// register: register numbers ", "-separated; evidenz: items " | "-separated.
struct NachweisRow {
    const char* id;
    const char* register_;
    const char* evidenz;
};
struct RegisterNameRow {
    int nr;
    const char* name;
};

extern const KapitelRow KAPITEL[];
extern const std::size_t KAPITEL_COUNT;
extern const AbschnittRow ABSCHNITTE[];
extern const std::size_t ABSCHNITTE_COUNT;
extern const AnforderungRow ANFORDERUNGEN[];
extern const std::size_t ANFORDERUNGEN_COUNT;
extern const NachweisRow NACHWEISE[];
extern const std::size_t NACHWEISE_COUNT;
extern const RegisterNameRow NACHWEIS_REGISTER[];
extern const std::size_t NACHWEIS_REGISTER_COUNT;

}  // namespace data
}  // namespace meridal
