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

}  // namespace meridal
