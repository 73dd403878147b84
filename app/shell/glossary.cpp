#include "shell/glossary.hpp"

#include <utility>

namespace meridal {
namespace {

// GLOSSAR_TIPS
constexpr std::pair<std::string_view, std::string_view> kTips[] = {
    {"verbindlichkeit", "Verbindlichkeit der Anforderung: Pflicht = MUSS (zwingend für die Zertifizierung), Empfehlung = "
                        "SOLLTE (dringend empfohlen), Optional = KANN (situativ sinnvoll)."},
    {"Pflicht", "Pflicht (MUSS): zwingende Anforderung – muss für die VdS-10100-Zertifizierung erfüllt sein."},
    {"Empfehlung", "Empfehlung (SOLLTE): dringend empfohlen, in begründeten Fällen abweichbar."},
    {"Optional", "Optional (KANN): situativ sinnvoll, keine Voraussetzung für die Zertifizierung."},
    {"tier", "Geltungsbereich / Tier: ordnet die Anforderung einem Schutz- bzw. Anwendungsbereich zu (Allgemein, "
             "Basisschutz, Mobil, Wichtig, Kritisch)."},
    {"Allgemein", "Allgemein: organisationsweit geltende Grundanforderung, unabhängig von einzelnen Systemen."},
    {"Basisschutz", "Basisschutz: grundlegende Schutzmaßnahmen, die für alle relevanten IT-Ressourcen gelten."},
    {"Mobil", "Mobil: Anforderungen für mobile Systeme/Arbeitsplätze (Notebooks, Smartphones, Außendienst, Homeoffice)."},
    {"Wichtig", "Wichtig: erhöhter Schutzbedarf – für Ressourcen mit relevanter Bedeutung für den Betrieb."},
    {"Kritisch", "Kritisch: höchster Schutzbedarf – für Ressourcen, deren Ausfall/Kompromittierung den Betrieb "
                 "existenziell gefährdet."},
};

}  // namespace

std::string_view tipFor(std::string_view key) {
    for (const auto& [k, v] : kTips)
        if (k == key) return v;
    return {};
}

std::vector<std::pair<std::string, std::string>> allTips() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [k, v] : kTips) out.emplace_back(k, v);
    return out;
}

}  // namespace meridal
