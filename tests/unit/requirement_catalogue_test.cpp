// The shipped requirement catalogue and its evidence companion against the figures the
// rest of the program relies on (group bars, filters, reports, evidence suggestions).
#include "requirements/catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "requirements/catalogue_tables.hpp"
#include "requirements/names.hpp"

namespace meridal {
namespace {

const std::vector<std::string> TIERS = {"Allgemein", "Basisschutz", "Mobil", "Wichtig", "Kritisch"};

std::string idPrefix(const std::string& abschnitt) {
    return abschnitt.rfind("A.2.", 0) == 0 ? "A.2" : abschnitt;
}

// "10.4" < "10.10", appendix after the numbered chapters.
std::vector<int> sectionKey(const std::string& abschnitt) {
    std::vector<int> key;
    std::size_t start = 0;
    while (start <= abschnitt.size()) {
        std::size_t end = abschnitt.find('.', start);
        if (end == std::string::npos) end = abschnitt.size();
        const std::string part = abschnitt.substr(start, end - start);
        key.push_back(key.empty() ? kapOrder(part) : std::stoi(part));
        start = end + 1;
    }
    return key;
}

std::map<std::string, int> countBy(const std::vector<std::string>& values) {
    std::map<std::string, int> out;
    for (const auto& v : values) ++out[v];
    return out;
}

TEST(RequirementCatalogue, IdsFollowTheSectionAndRunWithoutGaps) {
    const auto& all = anforderungen();
    ASSERT_EQ(all.size(), 351u);
    std::map<std::string, int> last;  // id prefix → last running number
    std::set<std::string> ids;
    for (const Anforderung& a : all) {
        SCOPED_TRACE(a.id);
        const std::string prefix = idPrefix(a.abschnitt);
        ASSERT_EQ(a.id.rfind("VdS10100-" + prefix + "-", 0), 0u);
        const std::string nummer = a.id.substr(std::string("VdS10100-").size() + prefix.size() + 1);
        ASSERT_EQ(nummer.size(), 2u);
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(nummer[0])) &&
                    std::isdigit(static_cast<unsigned char>(nummer[1])));
        EXPECT_EQ(std::stoi(nummer), last[prefix] + 1) << "gap or repeat in " << prefix;
        last[prefix] = std::stoi(nummer);
        EXPECT_TRUE(ids.insert(a.id).second);
        EXPECT_EQ(anzeigeNummer(a.id), prefix + "-" + nummer);
        EXPECT_EQ(anforderungById(a.id), &a);
    }
    EXPECT_EQ(last.size(), 78u);
    EXPECT_EQ(last["A.2"], 20);
    EXPECT_EQ(anforderungById("VdS10100-A.2.5-01"), nullptr);  // A.2.x share one prefix
    EXPECT_EQ(anforderungById(""), nullptr);
    EXPECT_EQ(anforderungById("VdS10100-4.2-10"), nullptr);
}

TEST(RequirementCatalogue, ListIsInGuidelineOrder) {
    const auto& all = anforderungen();
    for (std::size_t i = 1; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].id);
        const auto prev = sectionKey(all[i - 1].abschnitt);
        const auto cur = sectionKey(all[i].abschnitt);
        EXPECT_LE(prev, cur);
        EXPECT_LE(kapOrder(all[i - 1].kapitel), kapOrder(all[i].kapitel));
    }
    EXPECT_EQ(all.front().id, "VdS10100-1.3-01");
    EXPECT_EQ(all.back().id, "VdS10100-A.2-20");
    EXPECT_EQ(anforderungById("VdS10100-A.2-20")->abschnitt, "A.2.6");
}

struct KapitelErwartung {
    const char* kapitel;
    const char* titel;
    int anzahl;
    int pflicht, empfehlung, optional;
    const char* tiers;
};
const KapitelErwartung KAPITEL_ERWARTET[] = {
    {"1", "Allgemeines", 2, 2, 0, 0, "Allgemein 2"},
    {"4", "Organisatorische Strukturen", 30, 24, 3, 3, "Allgemein 30"},
    {"5", "Leitlinie zur Informationssicherheit (IS-Leitlinie)", 5, 4, 1, 0, "Allgemein 5"},
    {"6", "Richtlinien zur Informationssicherheit (IS-Richtlinien)", 21, 17, 2, 2, "Allgemein 21"},
    {"7", "Mitarbeiter", 3, 3, 0, 0, "Allgemein 3"},
    {"8", "Wissen", 8, 4, 4, 0, "Allgemein 8"},
    {"9", "Schutzkategorien", 24, 18, 4, 2, "Allgemein 10, Wichtig 5, Kritisch 9"},
    {"10", "IT-Systeme", 70, 47, 18, 5, "Allgemein 7, Basisschutz 28, Mobil 8, Wichtig 20, Kritisch 7"},
    {"11", "Netzwerke und Verbindungen", 21, 16, 4, 1, "Allgemein 7, Basisschutz 13, Wichtig 1"},
    {"12", "Mobile Datenträger", 3, 3, 0, 0, "Allgemein 1, Wichtig 2"},
    {"13", "Umgebung", 12, 5, 5, 2, "Allgemein 10, Wichtig 2"},
    {"14", "Externe IT-Ressourcen", 13, 9, 3, 1, "Allgemein 5, Wichtig 8"},
    {"15", "Zugänge, Zugriffs- und Zutrittsrechte", 9, 6, 2, 1, "Allgemein 7, Kritisch 2"},
    {"16", "Datensicherung und -wiederherstellung", 24, 16, 4, 4, "Allgemein 11, Basisschutz 9, Wichtig 4"},
    {"17", "Sicherheitsvorfälle", 31, 22, 5, 4, "Allgemein 18, Wichtig 13"},
    {"18", "IT-Krisen", 17, 10, 6, 1, "Allgemein 17"},
    {"19", "Kryptografie", 15, 8, 5, 2, "Allgemein 4, Basisschutz 11"},
    {"20", "Entwicklungen und Anpassungen", 6, 3, 3, 0, "Allgemein 6"},
    {"21", "Überwachung und Steuerung", 7, 6, 1, 0, "Allgemein 7"},
    {"A", "Verfahren und Risikomanagement", 30, 19, 7, 4, "Allgemein 30"},
};

TEST(RequirementCatalogue, ChaptersHaveTheirCountsBindingnessAndTiers) {
    std::map<std::string, std::vector<const Anforderung*>> perKapitel;
    for (const Anforderung& a : anforderungen()) perKapitel[a.kapitel].push_back(&a);
    EXPECT_EQ(perKapitel.size(), std::size(KAPITEL_ERWARTET));
    for (const KapitelErwartung& k : KAPITEL_ERWARTET) {
        SCOPED_TRACE(k.kapitel);
        const auto& liste = perKapitel[k.kapitel];
        ASSERT_EQ(static_cast<int>(liste.size()), k.anzahl);
        std::map<std::string, int> bindung, tier;
        for (const Anforderung* a : liste) {
            EXPECT_EQ(a->kapitel_titel, k.titel);
            ++bindung[a->verbindlichkeit];
            ++tier[a->tier];
        }
        EXPECT_EQ(bindung["Pflicht"], k.pflicht);
        EXPECT_EQ(bindung["Empfehlung"], k.empfehlung);
        EXPECT_EQ(bindung["Optional"], k.optional);
        std::string tiers;
        for (const std::string& t : TIERS)
            if (tier.count(t)) tiers += (tiers.empty() ? "" : ", ") + t + " " + std::to_string(tier[t]);
        EXPECT_EQ(tiers, k.tiers);
        EXPECT_EQ(kapitelTitel(k.kapitel), k.titel);
    }
    // Definitional chapters carry a title but no requirements.
    EXPECT_EQ(kapitelTitel("2"), "Normative Verweisungen");
    EXPECT_EQ(kapitelTitel("3"), "Begriffe");
    EXPECT_EQ(perKapitel.count("2") + perKapitel.count("3"), 0u);
    EXPECT_EQ(kapitelTitel("22"), "");
}

struct AbschnittErwartung {
    const char* abschnitt;
    const char* titel;
    int anzahl;
};
const AbschnittErwartung ABSCHNITTE_ERWARTET[] = {
    {"1.3", "Anwendungs- und Geltungsbereich", 2},
    {"4.2", "Verantwortlichkeiten", 9}, {"4.3", "Topmanagement", 1},
    {"4.4", "Informationssicherheitsbeauftragter", 5}, {"4.5", "Informationssicherheitsteam", 2},
    {"4.6", "IT-Krisenmanager", 2}, {"4.7", "IT-Krisenstab", 3}, {"4.8", "IT-Verantwortliche", 2},
    {"4.9", "Administratoren", 2}, {"4.10", "Vorgesetzte", 1}, {"4.11", "Mitarbeiter", 1},
    {"4.12", "Projektverantwortliche", 1}, {"4.13", "Externe Personen", 1},
    {"5.2", "Allgemeine Anforderungen", 3}, {"5.3", "Inhalte", 2},
    {"6.2", "Allgemeine Anforderungen", 5}, {"6.3", "Inhalte", 3},
    {"6.4", "Aufbau und Funktionsweise des ISMS", 2}, {"6.5", "Regelungen für Nutzer", 9},
    {"6.6", "Weitere Richtlinien", 2},
    {"7.2", "Vor Aufnahme der Tätigkeit", 1}, {"7.3", "Aufnahme der Tätigkeit", 1},
    {"7.4", "Beendigung oder Wechsel der Tätigkeit", 1},
    {"8.2", "Aktualität des Wissens", 2}, {"8.3", "Schulung und Sensibilisierung", 6},
    {"9.1", "Grundlagen", 6}, {"9.2", "Prozesse", 3}, {"9.3", "Wichtige IT-Ressourcen", 5},
    {"9.4", "Kritische Informationen", 5}, {"9.5", "Kritische IT-Ressourcen", 4},
    {"9.6", "Weitere Schutzkategorien", 1},
    {"10.2", "Inventarisierung", 5}, {"10.3", "Lebenszyklus", 2}, {"10.4", "Basisschutz", 28},
    {"10.5", "Zusätzliche Maßnahmen für mobile IT-Systeme", 8},
    {"10.6", "Zusätzliche Maßnahmen für wichtige IT-Systeme", 20},
    {"10.7", "Zusätzliche Maßnahmen für kritische IT-Systeme", 7},
    {"11.2", "Netzwerkplan", 1}, {"11.3", "Aktive Netzwerkkomponenten", 1}, {"11.4", "Netzübergänge", 5},
    {"11.5", "Basisschutz", 13}, {"11.6", "Zusätzliche Maßnahmen für wichtige Verbindungen", 1},
    {"12.2", "IS-Richtlinie", 1}, {"12.3", "Zusätzliche Maßnahmen für wichtige mobile Datenträger", 2},
    {"13.1", "Grundlagen", 3},
    {"13.2", "Server, aktive Netzwerkkomponenten und Netzwerkverteilstellen", 4},
    {"13.3", "Datenleitungen", 3}, {"13.4", "Zusätzliche Maßnahmen für wichtige IT-Systeme", 2},
    {"14.2", "IS-Richtlinie", 2}, {"14.3", "Vertragsgestaltung", 3},
    {"14.4", "Zusätzliche Maßnahmen für wichtige externe IT-Ressourcen", 8},
    {"15.2", "Verwaltung", 2}, {"15.3", "Administrative Zugänge", 5},
    {"15.4", "Zusätzliche Maßnahmen für kritische IT-Systeme und Informationen", 2},
    {"16.1", "Grundlagen", 2}, {"16.2", "Speicherorte", 1}, {"16.3", "Verfahren", 6},
    {"16.4", "Weiterentwicklung", 2}, {"16.5", "Basisschutz", 9},
    {"16.6", "Zusätzliche Maßnahmen für wichtige IT-Systeme", 4},
    {"17.1", "Grundlagen", 2}, {"17.2", "IS-Richtlinie", 2}, {"17.3", "Erkennen", 4},
    {"17.4", "Reaktion auf Sicherheitsvorfälle", 10},
    {"17.5", "Vorbereitung auf den Ausfall wichtiger IT-Ressourcen", 13},
    {"18.1", "Grundlagen", 2}, {"18.2", "IS-Richtlinie", 2}, {"18.3", "IT-Krisenplan", 2},
    {"18.4", "Vorbereitung auf IT-Krisen", 9}, {"18.5", "Gesicherte Kommunikation", 2},
    {"19.1", "Grundlagen", 2}, {"19.2", "Basisschutz", 11}, {"19.3", "Kritische Informationen", 2},
    {"20.2", "Generelle Anforderungen", 5}, {"20.3", "Software", 1},
    {"21.2", "Kennzahlen", 7},
    {"A.1", "Verfahren", 10}, {"A.2.1", "Definitionen und Analysen", 3}, {"A.2.2", "Methodik", 3},
    {"A.2.3", "Risikoidentifikation", 2}, {"A.2.4", "Risikoanalyse", 1},
    {"A.2.5", "Risikobehandlung", 9}, {"A.2.6", "Wiederholung und Anpassung", 2},
};

TEST(RequirementCatalogue, SectionsAppearInOrderWithTheirTitlesAndCounts) {
    std::vector<std::pair<std::string, int>> runs;  // consecutive sections in list order
    for (const Anforderung& a : anforderungen()) {
        if (runs.empty() || runs.back().first != a.abschnitt) runs.emplace_back(a.abschnitt, 0);
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), std::size(ABSCHNITTE_ERWARTET));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const AbschnittErwartung& e = ABSCHNITTE_ERWARTET[i];
        SCOPED_TRACE(e.abschnitt);
        EXPECT_EQ(runs[i].first, e.abschnitt);
        EXPECT_EQ(runs[i].second, e.anzahl);
    }
    for (const Anforderung& a : anforderungen()) {
        const auto it = std::find_if(std::begin(ABSCHNITTE_ERWARTET), std::end(ABSCHNITTE_ERWARTET),
                                     [&](const AbschnittErwartung& e) { return a.abschnitt == e.abschnitt; });
        ASSERT_NE(it, std::end(ABSCHNITTE_ERWARTET)) << a.id;
        EXPECT_EQ(a.abschnitt_titel, it->titel) << a.id;
        EXPECT_EQ(a.kapitel, a.abschnitt.substr(0, a.abschnitt.find('.'))) << a.id;
    }
}

TEST(RequirementCatalogue, ModalVerbsPairWithBindingnessAndAppearInTheText) {
    const std::map<std::string, std::pair<const char*, int>> erwartet = {
        {"MUSS", {"Pflicht", 117}},      {"MÜSSEN", {"Pflicht", 123}},
        {"DÜRFEN NICHT", {"Pflicht", 1}}, {"DÜRFEN KEINE", {"Pflicht", 1}},
        {"SOLLTE", {"Empfehlung", 40}},  {"SOLLTEN", {"Empfehlung", 37}},
        {"KANN", {"Optional", 16}},      {"KÖNNEN", {"Optional", 16}},
    };
    std::vector<std::string> modal, bindung, tier;
    for (const Anforderung& a : anforderungen()) {
        SCOPED_TRACE(a.id);
        modal.push_back(a.modalwort);
        bindung.push_back(a.verbindlichkeit);
        tier.push_back(a.tier);
        const auto it = erwartet.find(a.modalwort);
        ASSERT_NE(it, erwartet.end());
        EXPECT_EQ(a.verbindlichkeit, it->second.first);
        // The verb stands in capitals as a word of its own ("MUSS", not inside "MÜSSEN").
        const std::size_t pos = a.control.find(a.modalwort);
        ASSERT_NE(pos, std::string::npos);
        const std::size_t end = pos + a.modalwort.size();
        EXPECT_TRUE(pos == 0 || a.control[pos - 1] == ' ');
        EXPECT_TRUE(end < a.control.size() && (a.control[end] == ' ' || a.control[end] == ','));
        EXPECT_EQ(a.control.back(), '.');
    }
    const auto modalCount = countBy(modal);
    for (const auto& [wort, e] : erwartet) EXPECT_EQ(modalCount.at(wort), e.second) << wort;
    EXPECT_EQ(countBy(bindung), (std::map<std::string, int>{{"Pflicht", 242}, {"Empfehlung", 77}, {"Optional", 32}}));
    EXPECT_EQ(countBy(tier), (std::map<std::string, int>{
                                 {"Allgemein", 209}, {"Basisschutz", 61}, {"Mobil", 8}, {"Wichtig", 55}, {"Kritisch", 18}}));
}

TEST(RequirementCatalogue, TextsAreDistinct) {
    std::set<std::string> texte;
    for (const Anforderung& a : anforderungen()) EXPECT_TRUE(texte.insert(a.control).second) << a.id;
}

TEST(RequirementCatalogue, SubHeadingsRolesDocumentsReferencesAndBsigNotes) {
    const std::set<std::string> gruppen = {
        "Risikomanagement", "Funktionalitäten und Maßnahmen", "Erheblicher Sicherheitsvorfall",
        "Beschränkung des Netzwerkverkehrs", "Vertragsgestaltung", "Wiederanlaufpläne", "Software",
        "Auswahl und Konfiguration", "Funktionstrennungen", "Protokollierung", "Schadsoftware",
        "Authentifizierung", "Verlust", "Abhängigkeiten", "Grundlagen", "Dokumentation", "Überwachung",
        "Änderungsmanagement", "Segmentierung", "Fernzugang", "Delegieren von Aufgaben", "Missbrauchskontrolle",
        "Externe Schnittstellen und Laufwerke", "Starten von fremden Medien", "Schutz der Informationen",
        "Robustheit", "Ersatzsysteme und -verfahren", "Netzwerkanschlüsse", "Netzwerkkopplung", "Datensicherung",
        "Schlüsselmanagement", "Verantwortlichkeiten", "Zuweisung und Dokumentation", "Zeitliche Ressourcen",
        "Generelle Nutzungsbedingungen", "Privatnutzung", "Grundlegende Verhaltensregeln",
        "Umgang mit Informationen der Organisation", "Informationsfluss bei Abwesenheit",
        "Inbetriebnahme und Änderung", "Ausmusterung und Wiederverwendung", "Zugänge und Zugriffe",
        "Administrative Zugänge", "IS-Richtlinie", "Notbetriebsniveau", "Kryptografische Maßnahmen",
        "Wichtige Individualsoftware", "Sicherheitsanforderungen", "Vorbereiten der Nutzung",
        "IT-Systeme für die Datensicherung und -wiederherstellung", "Speicherorte", "Server",
        "Aktive Netzwerkkomponenten", "Mobile IT-Systeme", "Verfahren"};
    const std::set<std::string> rollen = {
        "Topmanagement", "Mitarbeiter", "ISB", "IT-Krisenmanager", "IT-Verantwortliche", "Administratoren",
        "ISB, Krisenmanager", "IST", "Vorgesetzte", "Projektverantwortliche", "Externe", "IT-Verantwortlicher",
        "IT-Krisenmanager, IT-Krisenteam", "Projektverantwortlicher", "ISB, IST"};
    const std::set<std::string> dokumente = {
        "IS-Richtlinie", "Dokumentation", "Verfahren", "IS-Leitlinie", "Vertrag", "Nutzungsregelungen IT",
        "Inventar", "Wiederanlaufplan", "vorbereitete Kommunikationsinhalte", "Prozessdokumentation",
        "Dokumentation wichtiger IT-Ressourcen", "Dokumentation kritischer Informationen",
        "Dokumentation kritischer IT-Ressourcen", "Netzwerkplan", "Krisenbewältigungsverfahren",
        "IS-Richtlinien", "Verfahren zur Reaktion auf Sicherheitsvorfälle", "Adresslisten",
        "Abhängigkeitsdokumentation", "Sicherheitskonzept", "Dokumentation der Verantwortlichkeiten",
        "Dokumentation der Funktionsverteilung", "Jahresbericht an das IST", "IS-Richtlinie ISMS",
        "Dokumentenverzeichnis ISMS", "Verfahren Aufnahme der Tätigkeit", "Vertraulichkeitserklärung",
        "Verfahren Beendigung/Wechsel der Tätigkeit", "Verfahren Aktualität des Wissens",
        "Verfahren Schulung und Sensibilisierung", "Verfahren Schutzkategorisierung", "Datensicherungskonzept",
        "Dokumentation der Erkennungsprüfung", "Dokumentation des Sicherheitsvorfalls", "Meldungen an das BSI",
        "Empfängerlisten", "IT-Krisenplan", "Dokumentation der IT-Krise", "Testdokumentation", "Kryptokonzept",
        "Verfahren zum Schlüsselmanagement", "Verfahren zur Kennzahlenerhebung", "jährlicher ISB-Bericht",
        "Verfahrensdokumentation", "Verfahren zum Risikomanagement", "Dokumentation der Risikoidentifikation",
        "Dokumentation der Risikoanalyse", "Risikobehandlungsplan", "Dokumentation der Risikoakzeptanz"};
    ASSERT_EQ(gruppen.size(), 55u);
    ASSERT_EQ(rollen.size(), 15u);
    ASSERT_EQ(dokumente.size(), 49u);

    std::set<std::string> abschnitte, kapitel;
    for (const Anforderung& a : anforderungen()) {
        abschnitte.insert(a.abschnitt);
        kapitel.insert(a.kapitel);
    }
    int ohneGruppe = 0, ohneRolle = 0, mitDokumenten = 0, mitVerweisen = 0;
    std::set<std::string> gruppenGesehen, rollenGesehen, dokumenteGesehen;
    std::multiset<std::string> bsig;
    for (const Anforderung& a : anforderungen()) {
        SCOPED_TRACE(a.id);
        if (a.gruppe.empty()) ++ohneGruppe; else gruppenGesehen.insert(a.gruppe);
        if (a.rolle.empty()) ++ohneRolle; else rollenGesehen.insert(a.rolle);
        EXPECT_EQ(a.abschnitt.rfind("A.2.", 0) == 0, a.gruppe == "Risikomanagement");
        if (!a.dokumente.empty()) ++mitDokumenten;
        for (const std::string& d : a.dokumente) dokumenteGesehen.insert(d);
        if (!a.verweise.empty()) ++mitVerweisen;
        for (const std::string& v : a.verweise) {
            // A chapter, a section, the appendix block "A.2" or a numbered item of a section.
            const std::string sektion = v.substr(0, v.find('.', v.find('.') + 1));
            EXPECT_TRUE(kapitel.count(v) || abschnitte.count(v) || v == "A.2" || abschnitte.count(sektion)) << v;
            EXPECT_NE(v, a.abschnitt);
        }
        if (!a.map_bsig.empty()) bsig.insert(a.map_bsig);
    }
    EXPECT_EQ(ohneGruppe, 191);
    EXPECT_EQ(gruppenGesehen, gruppen);
    EXPECT_EQ(ohneRolle, 293);
    EXPECT_EQ(rollenGesehen, rollen);
    EXPECT_EQ(mitDokumenten, 117);
    EXPECT_EQ(dokumenteGesehen, dokumente);
    EXPECT_EQ(mitVerweisen, 90);
    EXPECT_EQ(bsig, (std::multiset<std::string>{"§38", "§38", "§56", "§ 32 BSIG", "§ 35 Abs. 2 BSIG"}));
}

TEST(RequirementCatalogue, LegalObligationKeysAreMergedById) {
    std::map<std::string, std::string> erwartet;
    for (std::size_t i = 0; i < data::MAP_ITACT_COUNT; ++i)
        erwartet[data::MAP_ITACT[i].id] = data::MAP_ITACT[i].keys;
    for (const Anforderung& a : anforderungen()) {
        const auto it = erwartet.find(a.id);
        EXPECT_EQ(a.map_itact, it == erwartet.end() ? "" : it->second) << a.id;
    }
    for (const auto& [id, keys] : erwartet) EXPECT_NE(anforderungById(id), nullptr) << id;
}

TEST(RequirementCatalogue, EvidenceRecordsCoverEveryRequirement) {
    const std::map<int, std::string> registerNamen = {
        {1, "Dokumentenverzeichnis ISMS (Dokumentenlenkung)"},
        {2, "Verzeichnis der Verantwortlichkeiten / Rollenmatrix"},
        {3, "IT-System-Inventar"},
        {4, "Software-/Lizenzverzeichnis"},
        {5, "Prozessverzeichnis (zentrale Prozesse & Prozesse mit hohem Schadenpotenzial)"},
        {6, "Verzeichnis wichtiger IT-Ressourcen"},  // the name before R8 was merged into R6
        {7, "Verzeichnis kritischer Informationen"},
        {8, "Verzeichnis kritischer IT-Ressourcen"},
        {9, "Risikoregister (Risikoidentifikation & -analyse)"},
        {10, "Risikobehandlungsplan"},
        {11, "Schwachstellenregister"},
        {12, "Maßnahmenregister (Maßnahmen-/Aktionsplan)"},
        {13, "Berechtigungs-/Identitätsverzeichnis (Zugänge, Zugriffs- & Zutrittsrechte)"},
        {14, "Verzeichnis administrativer Zugänge"},
        {15, "Wechseldatenträger-Verzeichnis"},
        {16, "Verzeichnis mobiler IT-Systeme"},
        {17, "Schulungs- und Awareness-Nachweise"},
        {18, "Nachweis Geschäftsleitungsschulung (NIS-2 / § 38 BSIG)"},
        {19, "Vorfallsregister / Logbuch der Sicherheitsvorfälle"},
        {20, "BSI-Meldungsregister (erhebliche Sicherheitsvorfälle)"},
        {21, "Krypto-/Schlüsselverzeichnis"},
        {22, "Protokollierungsquellen-Verzeichnis"},
        {23, "Kontakt-/Erreichbarkeits- und Adresslisten (intern/extern, Notfall)"},
        {24, "Kennzahlen-/KPI-Register"},
        {25, "Test- und Übungsnachweise (Krisen-/Verfahrenstests)"},
        {26, "Datensicherungs- und Restore-Test-Nachweise"},
        {27, "Lieferanten-/Dienstleisterverzeichnis (mit SLA/Audit)"},
        {28, "Verzeichnis administrativer Tätigkeiten (wichtige IT-Systeme)"},
        {29, "Abhängigkeitsverzeichnis & Wiederherstellungsreihenfolge"},
        {30, "Ausnahmeregister (genehmigte Abweichungen)"},
        {31, "Verzeichnis der Erkennungsmaßnahmen (Detection-Nachweis)"},
        {32, "Netzübergangs-/Konfigurationsverzeichnis (jährliche Prüfung)"},
    };
    ASSERT_EQ(data::NACHWEISE_COUNT, 351u);
    int ohneRegister = 0;
    std::set<std::string> ids;
    std::set<std::string> listen;
    for (std::size_t i = 0; i < data::NACHWEISE_COUNT; ++i) ids.insert(data::NACHWEISE[i].id);
    for (const Anforderung& a : anforderungen()) {
        SCOPED_TRACE(a.id);
        EXPECT_EQ(ids.count(a.id), 1u);
        const Nachweis* n = nachweisById(a.id);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->dokumente, a.dokumente);
        if (n->register_.empty()) ++ohneRegister;
        EXPECT_LE(n->register_.size(), 7u);
        std::set<int> nummern;
        for (const RegisterRef& r : n->register_) {
            EXPECT_TRUE(nummern.insert(r.nr).second) << "R" << r.nr << " twice";
            ASSERT_TRUE(registerNamen.count(r.nr)) << r.nr;
            EXPECT_EQ(r.name, registerNamen.at(r.nr));
        }
        // Three or four items of evidence, each its own: no list is a copy of another's.
        EXPECT_GE(n->evidenz.size(), 3u);
        EXPECT_LE(n->evidenz.size(), 4u);
        EXPECT_EQ(std::set<std::string>(n->evidenz.begin(), n->evidenz.end()).size(), n->evidenz.size());
        for (const std::string& e : n->evidenz) EXPECT_FALSE(e.empty());
        std::string joined;
        for (const std::string& e : n->evidenz) joined += e + "\n";
        EXPECT_TRUE(listen.insert(joined).second) << "evidence list repeated";
    }
    EXPECT_EQ(ohneRegister, 76);
    EXPECT_EQ(nachweisById("VdS10100-99.9-01"), nullptr);
}

}  // namespace
}  // namespace meridal
