#include "shell/glossary.hpp"

#include <utility>

#include "shell/html.hpp"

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

constexpr const char* kVerb = "Verbindlichkeit der Anforderungen";
constexpr const char* kTier = "Geltungsbereich / Tier";
constexpr const char* kIsms = "Begriffe rund um das ISMS";
constexpr const char* kNorm = "Normen und Rahmenwerke";

const std::vector<GlossEntry> kEntries = {
    {kVerb, "Pflicht", "Modalwort: MUSS",
     "Zwingende Anforderung der VdS 10100. Ohne ihre Umsetzung ist eine Zertifizierung nicht möglich.",
     "Beispiel: Eine Pflicht-Anforderung braucht den Status „Erfüllt“ oder ein begründetes „N.A.“."},
    {kVerb, "Empfehlung", "Modalwort: SOLLTE",
     "Dringend empfohlene Anforderung. Eine Abweichung ist zulässig, muss aber nachvollziehbar begründet und dokumentiert sein.", ""},
    {kVerb, "Optional", "Modalwort: KANN",
     "Situativ sinnvolle Maßnahme. Sie ist keine Voraussetzung für die Zertifizierung, kann das Schutzniveau aber erhöhen.", ""},
    {kTier, "Allgemein", "", "Organisationsweit geltende Grundanforderung, unabhängig von einzelnen IT-Systemen.", ""},
    {kTier, "Basisschutz", "", "Grundlegende Schutzmaßnahmen, die für alle relevanten IT-Ressourcen gelten.", ""},
    {kTier, "Mobil", "", "Anforderungen an mobile Systeme und Arbeitsplätze wie Notebooks, Smartphones, Außendienst und Homeoffice.", ""},
    {kTier, "Wichtig", "", "Erhöhter Schutzbedarf für IT-Ressourcen mit relevanter Bedeutung für den Betrieb.", ""},
    {kTier, "Kritisch", "",
     "Höchster Schutzbedarf für IT-Ressourcen, deren Ausfall oder Kompromittierung den Betrieb existenziell gefährdet.", ""},
    {kIsms, "ISMS", "Informationssicherheits-Managementsystem",
     "Gesamtheit der Regeln, Verfahren, Rollen und Werkzeuge, mit denen eine Organisation ihre Informationssicherheit "
     "plant, umsetzt, überprüft und fortlaufend verbessert.", ""},
    {kIsms, "ISB", "Informationssicherheitsbeauftragter",
     "Von der Leitung benannte Person, die das ISMS koordiniert, berät, berichtet und die Umsetzung der Maßnahmen überwacht.", ""},
    {kIsms, "SoA / Anwendbarkeitserklärung", "Statement of Applicability",
     "Übersicht aller Anforderungen mit der Aussage, ob sie angewendet werden, wie weit sie umgesetzt sind und warum "
     "eine Anforderung gegebenenfalls nicht anwendbar ist.", ""},
    {kIsms, "Risiko", "",
     "Möglichkeit, dass ein Ereignis einen Schaden verursacht. Bewertet wird es in der 3×3-Matrix des Registers R9 aus "
     "Eintrittswahrscheinlichkeit und Auswirkung, jeweils niedrig, mittel oder hoch (1 bis 3).", ""},
    {kIsms, "Eintrittswahrscheinlichkeit", "",
     "Einschätzung, wie wahrscheinlich ein Risiko in einem Zeitraum eintritt: niedrig (1), mittel (2) oder hoch (3).", ""},
    {kIsms, "Auswirkung / Schadenshöhe", "",
     "Einschätzung, wie schwer die Folgen eines eingetretenen Risikos wären: niedrig (1), mittel (2) oder hoch (3).", ""},
    {kIsms, "Evidenz", "Nachweis",
     "Beleg dafür, dass eine Anforderung umgesetzt ist, etwa ein Dokument, ein Protokoll, ein Bildschirmfoto oder ein Link.", ""},
    {kNorm, "VdS 10100", "",
     "Richtlinie für Informationssicherheit in kleinen und mittleren Unternehmen mit zertifizierbaren Anforderungen.", ""},
    {kNorm, "NIS-2", "Network and Information Security Directive 2",
     "EU-Richtlinie über Maßnahmen für ein hohes gemeinsames Cybersicherheitsniveau; in Deutschland durch das BSIG "
     "umgesetzt, mit Risikomanagement- und Meldepflichten für wichtige und besonders wichtige Einrichtungen.", ""},
    {kNorm, "IT-ACT", "",
     "Sammlung der gesetzlichen Pflichten aus BSIG und Durchführungsverordnung, denen die Anforderungen zugeordnet sind.", ""},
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

const std::vector<GlossEntry>& glossaryEntries() { return kEntries; }

std::string_view glossSearchSubtitle(const GlossEntry& e) {
    if (!e.subtitle.empty()) return e.subtitle;
    if (e.section == kTier) return "Geltungsbereich / Tier";
    if (e.section == kNorm) return "Norm / Rahmenwerk";
    return "ISMS-Begriff";
}

std::string renderGlossar() {
    Html h;
    h.open("div", {{"class", "info-page glossar"}})
        .el("h2", "Glossar")
        .el("p", "Die wichtigsten Begriffe aus VdS 10100, NIS-2 und dem Informationssicherheits-Management – kurz erklärt. "
                 "Die Begriffe mit gepunkteter Unterstreichung erklären sich auch als Tooltip in den Anforderungen.",
            {{"class", "info-intro"}});
    std::string_view section;
    for (const auto& e : kEntries) {
        if (e.section != section) {
            if (!section.empty()) h.close();
            section = e.section;
            h.open("section", {{"class", "info-section"}}).el("h3", section);
        }
        h.open("div", {{"class", "gloss-item"}});
        const std::string_view tip = tipFor(e.term);
        if (tip.empty()) h.el("div", e.term, {{"class", "gloss-term"}});
        else h.el("div", e.term, {{"class", "gloss-term has-tip"}, {"title", tip}});
        if (!e.subtitle.empty()) h.el("div", e.subtitle, {{"class", "gloss-sub"}});
        h.el("p", e.definition, {{"class", "gloss-def"}});
        if (!e.example.empty()) h.el("p", e.example, {{"class", "gloss-example"}});
        h.close();
    }
    if (!section.empty()) h.close();
    h.close();
    return h.str();
}

}  // namespace meridal
