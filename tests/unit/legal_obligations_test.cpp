// The shipped legal-obligation catalogue and the requirement → obligation assignment.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "requirements/catalogue.hpp"
#include "requirements/catalogue_tables.hpp"
#include "requirements/gapdetails.hpp"
#include "requirements/itact.hpp"

namespace meridal {
namespace {

struct CategoryRow {
    const char* name;
    const char* paragraph;
    const char* keys;   // comma-separated, catalogue order
    int grouped;        // requirements whose first resolved entry lies here
};

// clang-format off
const CategoryRow kCategories[] = {
    {"Maßnahmen basierend auf Risiko-Exposition und gesellschaftlichen und wirtschaftlichen Auswirkungen (§30 (1) Satz 1)", "§30 (1) Satz 1", "§30 (1) Satz 1", 1},
    {"Dokumentation der NIS2 Risiko-Management Maßnahmen (§30 (1) Satz 3)", "§30 (1) Satz 3", "§30 (1) Satz 3", 1},
    {"Konzepte für IT-Sicherheit (ISMS) (§30 (2) Nr. 1)", "§30 (2) Nr. 1", "1.1.1, 1.1.2, 1.2.1, 1.2.2, 1.2.3, 1.2.4, 1.2.5, 1.2.6", 25},
    {"Konzepte zur Risiko-Analyse (IT-RM) (§30 (2) Nr. 1)", "§30 (2) Nr. 1", "2.1.1, 2.1.2, 2.1.3, 2.2.1, 2.2.2, 2.2.3, 2.3.1, 2.3.2, 2.3.3, 2.3.4", 22},
    {"Allgefahrenansatz und Stand der Technik (§30 (2) Satz 1)", "§30 (2) Satz 1", "§30 (2) Satz 1", 0},
    {"Bewältigung von Sicherheitsvorfällen (§30 (2) Nr. 2)", "§30 (2) Nr. 2", "3.1.1, 3.1.2, 3.1.3, 3.2.1, 3.2.2, 3.2.3, 3.2.4, 3.2.5, 3.2.6, 3.2.7, 3.3.1, 3.3.2, 3.4.1, 3.4.2, 3.5.1, 3.5.2, 3.5.3, 3.5.4, 3.5.5, 3.6.1, 3.6.2, 3.6.3", 25},
    {"Aufrechterhaltung Betrieb (BCM) (§30 (2) Nr. 3)", "§30 (2) Nr. 3", "4.1.1, 4.1.2, 4.1.3", 18},
    {"Wiederherstellung nach Notfällen (DR und IT-SCM) (§30 (2) Nr. 3)", "§30 (2) Nr. 3", "4.1.4", 1},
    {"Backup-Management (§30 (2) Nr. 3)", "§30 (2) Nr. 3", "4.2.1, 4.2.2, 4.2.3, 4.2.4, 4.2.5, 4.2.6", 15},
    {"Krisenmanagement (§30 (2) Nr. 3)", "§30 (2) Nr. 3", "4.3.1, 4.3.2, 4.3.3, 4.3.4", 11},
    {"Sicherheit der Lieferkette (§30 (2) Nr. 4)", "§30 (2) Nr. 4", "5.1.1, 5.1.2, 5.1.3, 5.1.4, 5.1.5, 5.1.6, 5.1.7", 12},
    {"Sicherheitsaspekte zu Anbietern und Dienstleistern (§30 (2) Nr. 4)", "§30 (2) Nr. 4", "5.2", 0},
    {"Sicherheit beim Einkauf von IT (§30 (2) Nr. 5)", "§30 (2) Nr. 5", "6.1.1, 6.1.2, 6.1.3", 2},
    {"Sicherheit bei der Entwicklung von IT (§30 (2) Nr. 5)", "§30 (2) Nr. 5", "6.2.1, 6.2.2, 6.2.3, 6.2.4", 5},
    {"Sicherheit bei der Wartung von IT (§30 (2) Nr. 5)", "§30 (2) Nr. 5", "6.3.1, 6.3.2, 6.3.3, 6.4.1, 6.4.2, 6.4.3, 6.4.4", 11},
    {"Management und Offenlegung von Schwachstellen (§30 (2) Nr. 5)", "§30 (2) Nr. 5", "6.5.1, 6.5.2, 6.5.3, 6.6.1, 6.6.2, 6.7.1, 6.7.2, 6.7.3, 6.8.1, 6.8.2, 6.8.3, 6.9.1, 6.9.2, 6.10.1, 6.10.2, 6.10.3, 6.10.4", 31},
    {"Bewertung der Wirksamkeit von Maßnahmen (§30 (2) Nr. 6)", "§30 (2) Nr. 6", "7.1.1, 7.1.2, 7.1.3", 5},
    {"Cyberhygiene und Awareness (§30 (2) Nr. 7)", "§30 (2) Nr. 7", "8, 8.1.1, 8.1.2, 8.1.3", 5},
    {"Schulungen Informationssicherheit (§30 (2) Nr. 7)", "§30 (2) Nr. 7", "8.2.1, 8.2.2, 8.2.3, 8.2.4, 8.2.5", 1},
    {"Kryptografie und Verschlüsselung (§30 (2) Nr. 8)", "§30 (2) Nr. 8", "9, 9.1.1, 9.1.2, 9.1.3", 15},
    {"Personalsicherheit (HR-Security) (§30 (2) Nr. 9)", "§30 (2) Nr. 9", "10.1.1, 10.1.2, 10.1.3, 10.2.1, 10.2.2, 10.2.3, 10.3.1, 10.3.2, 10.4.1, 10.4.2", 6},
    {"Konzepte für Zugriffskontrolle (§30 (2) Nr. 9)", "§30 (2) Nr. 9", "11, 11.1.1, 11.1.2, 11.1.3, 11.2.1, 11.2.2, 11.2.3, 11.3.1, 11.3.2, 11.3.3, 11.4.1, 11.4.2, 11.5.1, 11.5.2, 11.5.3, 11.6.1, 11.6.2, 11.6.3, 11.6.4", 12},
    {"Management von Anlagen (Asset Management) (§30 (2) Nr. 9)", "§30 (2) Nr. 9", "12.1.1, 12.1.2, 12.1.3, 12.2.1, 12.2.2, 12.2.3, 12.3.1, 12.3.2, 12.3.3, 12.4.1, 12.4.2, 12.4.3, 12.5", 25},
    {"Umweltsicherheit und unterstützende Versorgungseinrichtungen (§30 (2) Nr. 9)", "§30 (2) Nr. 9", "13.1.1, 13.1.2, 13.1.3", 5},
    {"Schutz vor ökologischen und physischen Bedrohungen (§30 (2) Nr. 9)", "§30 (2) Nr. 9", "13.2.1, 13.2.2, 13.2.3, 13.3.1, 13.3.2, 13.3.3", 2},
    {"Multi-Faktor-Authentifizierung (MFA) und kontinuierliche Authentifizierung (SSO) (§30 (2) Nr. 10)", "§30 (2) Nr. 10", "11.7.1, 11.7.2", 0},
    {"Gesicherte Sprach-, Video- und Textkommunikation (§30 (2) Nr. 10)", "§30 (2) Nr. 10", "§30 (2) Nr. 10 (Transport)", 0},
    {"Gesicherte Notfallkommunikationssysteme (§30 (2) Nr. 10)", "§30 (2) Nr. 10", "§30 (2) Nr. 10 (Notfallkomm.)", 0},
    {"Systeme zur Angriffserkennung (§31 (2))", "§31 (2)", "Kritis (§31 (2))", 1},
    {"Meldepflichten (§32 (1))", "§32 (1)", "§32 (1)", 1},
    {"Registrierung Einrichtung (§33 (1))", "§33 (1)", "§33 (1)", 0},
    {"Registrierung besondere Einrichtung (§34 (1))", "§34 (1)", "§34 (1)", 0},
    {"Unterrichtung Kunden (§35 (1))", "§35 (1)", "§35 (1)", 0},
    {"Gegenmaßnahmen Kunden (§35 (2))", "§35 (2)", "§35 (2)", 1},
    {"Verantwortung Geschäftsführung (§38 (1))", "§38 (1)", "§38 (1)", 1},
    {"Schulungen Geschäftsführung (§38 (3))", "§38 (3)", "§38 (3)", 2},
};
// clang-format on

template <class T>
std::map<std::string, int> countBy(const std::vector<ItactEntry>& entries, T field) {
    std::map<std::string, int> out;
    for (const ItactEntry& e : entries) ++out[e.*field];
    return out;
}

TEST(LegalObligationCatalogue, CategoriesKeysAndParagraphsInCatalogueOrder) {
    const auto& cat = itactCatalogue();
    ASSERT_EQ(cat.size(), 175u);
    ASSERT_EQ(itactCategories().size(), std::size(kCategories));

    std::size_t i = 0;
    for (std::size_t c = 0; c < std::size(kCategories); ++c) {
        const CategoryRow& row = kCategories[c];
        EXPECT_EQ(itactCategories()[c].name, row.name);
        EXPECT_EQ(itactCategories()[c].paragraph, row.paragraph);
        for (const std::string& key : itactNrs(row.keys)) {
            ASSERT_LT(i, cat.size());
            EXPECT_EQ(cat[i].nr, key);
            EXPECT_EQ(cat[i].kategorie, row.name) << key;
            EXPECT_EQ(cat[i].paragraph, row.paragraph) << key;
            ++i;
        }
    }
    EXPECT_EQ(i, cat.size());

    std::set<std::string> paragraphs;
    for (const ItactEntry& e : cat) paragraphs.insert(e.paragraph);
    EXPECT_EQ(paragraphs.size(), 21u);
}

TEST(LegalObligationCatalogue, EveryKeyResolvesToItsOwnRecord) {
    std::set<std::string> keys;
    for (const ItactEntry& e : itactCatalogue()) {
        EXPECT_TRUE(keys.insert(e.nr).second) << "duplicate key " << e.nr;
        EXPECT_EQ(itactByNr(e.nr), &e) << e.nr;
    }
}

TEST(LegalObligationCatalogue, SampleValueDistributions) {
    const auto& cat = itactCatalogue();
    EXPECT_EQ(countBy(cat, &ItactEntry::prio), (std::map<std::string, int>{{"hoch", 89}, {"mittel", 74}, {"niedrig", 12}}));
    EXPECT_EQ(countBy(cat, &ItactEntry::status),
              (std::map<std::string, int>{{"Offen", 128}, {"Nicht erfüllt", 25}, {"Teilweise", 21}, {"N/A", 1}}));
    EXPECT_EQ(countBy(cat, &ItactEntry::kommentar)[""], 158);
}

TEST(LegalObligationCatalogue, TextsAreDistinctSentences) {
    std::set<std::string> texts;
    for (const ItactEntry& e : itactCatalogue()) {
        ASSERT_GE(e.text.size(), 60u) << e.nr;
        EXPECT_EQ(e.text.back(), '.') << e.nr;
        EXPECT_TRUE(texts.insert(e.text).second) << "text repeated at " << e.nr;
        EXPECT_EQ(e.text.find("  "), std::string::npos) << e.nr;
    }
}

// The law's own text is told apart from the regulation's annex and other standards.
TEST(LegalObligationCatalogue, EveryEntryNamesItsSource) {
    const std::set<std::string> bsig = {"§30 (1) Satz 1", "§30 (1) Satz 3", "§30 (2) Satz 1", "8", "9", "11",
                                        "§30 (2) Nr. 10 (Transport)", "§30 (2) Nr. 10 (Notfallkomm.)",
                                        "Kritis (§31 (2))", "§32 (1)", "§33 (1)", "§34 (1)", "§35 (1)",
                                        "§35 (2)", "§38 (1)", "§38 (3)"};
    int dvo = 0;
    for (const ItactEntry& e : itactCatalogue()) {
        SCOPED_TRACE(e.nr);
        ASSERT_FALSE(e.fundstelle.empty());
        const std::string herkunft = itactHerkunft(e);
        if (bsig.count(e.nr)) {
            EXPECT_EQ(e.quelle, ItactQuelle::Bsig);
            EXPECT_EQ(herkunft.rfind("Gesetz: § ", 0), 0u) << herkunft;
            EXPECT_EQ(herkunft.substr(herkunft.size() - 5), " BSIG");
            // The cited paragraph and subsection are the entry's own.
            EXPECT_EQ(nis2ParseRefKey(e.fundstelle).substr(0, 9), nis2ParseRefKey(e.paragraph).substr(0, 9))
                << e.fundstelle << " / " << e.paragraph;
        } else if (e.quelle == ItactQuelle::Durchfuehrungsverordnung) {
            ++dvo;
            EXPECT_EQ(herkunft.rfind("Konkretisierung: DVO (EU) 2024/2690, Anhang Nr. ", 0), 0u) << herkunft;
            // The annex section lies in the area the key names ("6.10.4" → "Anhang Nr. 6.10").
            EXPECT_EQ(e.fundstelle.rfind("Anhang Nr. " + e.nr.substr(0, e.nr.find('.')) + ".", 0), 0u) << e.fundstelle;
        } else {
            EXPECT_EQ(e.quelle, ItactQuelle::StandDerTechnik);
            EXPECT_EQ(herkunft.rfind("Stand der Technik: ISO/IEC 27002:2022, ", 0), 0u) << herkunft;
        }
    }
    EXPECT_EQ(dvo, 155);
}

// Texts of the law say what the law says, nothing more.
TEST(LegalObligationCatalogue, LawTextsStateNoMoreThanTheLaw) {
    struct Case {
        const char* nr;
        const char* has;
        const char* hasNot;
    };
    const Case cases[] = {
        {"§30 (1) Satz 1", "zu berücksichtigen", "zu begründen"},
        {"§30 (1) Satz 3", "zu dokumentieren", "vorgelegt"},
        {"§30 (2) Satz 1", "gefahrenübergreifenden Ansatz", "Naturereignisse"},
        {"Kritis (§31 (2))", "sollen fortwährend", "Bedrohungen fortwährend identifizieren und"},
        {"§32 (1)", "spätestens 24 Stunden nach Kenntniserlangung", "BBK zu melden"},
        {"§35 (1)", "Ordnet das BSI", "Textbausteine"},
        {"§35 (2)", "soweit die Interessen der Empfänger überwiegen", "Weltraum"},
        {"§38 (1)", "umzusetzen und ihre Umsetzung zu überwachen", "delegiert"},
    };
    for (const Case& c : cases) {
        const ItactEntry* e = itactByNr(c.nr);
        ASSERT_NE(e, nullptr) << c.nr;
        EXPECT_NE(e->text.find(c.has), std::string::npos) << c.nr;
        EXPECT_EQ(e->text.find(c.hasNot), std::string::npos) << c.nr;
    }
}

// ---- the assignment, evaluated over the requirement catalogue

TEST(MapItact, RowsNameKnownRequirementsOnceAndEveryKeyResolves) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < data::MAP_ITACT_COUNT; ++i) {
        const data::MapItactRow& row = data::MAP_ITACT[i];
        EXPECT_TRUE(seen.insert(row.id).second) << "duplicate row " << row.id;
        const Anforderung* a = anforderungById(row.id);
        ASSERT_NE(a, nullptr) << row.id;
        EXPECT_EQ(a->map_itact, row.keys) << row.id;
        const auto nrs = itactNrs(row.keys);
        EXPECT_FALSE(nrs.empty()) << row.id;
        EXPECT_EQ(std::set<std::string>(nrs.begin(), nrs.end()).size(), nrs.size()) << "repeated key in " << row.id;
        for (const std::string& nr : nrs) EXPECT_NE(itactByNr(nr), nullptr) << row.id << ": " << nr;
    }
    EXPECT_EQ(anforderungen().size() - seen.size(), 89u);
}

TEST(MapItact, Nis2GroupSizes) {
    std::map<std::string, int> sizes;
    for (const Anforderung& a : anforderungen()) ++sizes[nis2PrimaryGroup(a)];
    for (const CategoryRow& row : kCategories) EXPECT_EQ(sizes[row.name], row.grouped) << row.name;
    EXPECT_EQ(sizes[std::string(NIS2_GROUP_NONE)], 89);
}

TEST(MapItact, Art21LetterCounts) {
    std::map<char, int> perLetter;
    int withLetter = 0;
    for (const Anforderung& a : anforderungen()) {
        const std::string letters = reqArt21Letters(a);
        withLetter += letters.empty() ? 0 : 1;
        for (char c : letters) ++perLetter[c];
    }
    EXPECT_EQ(withLetter, 254);
    EXPECT_EQ(perLetter, (std::map<char, int>{{'a', 47}, {'b', 29}, {'c', 52}, {'d', 13}, {'e', 64},
                                              {'f', 9}, {'g', 11}, {'h', 16}, {'i', 76}, {'j', 8}}));
}

TEST(MapItact, WorkedExamplesAreInTheCatalogue) {
    for (const char* keys : {"Kritis (§31 (2)), §30 (1) Satz 1, §33 (1), §34 (1)", "4.1.3, 12.4.2"}) {
        int found = 0;
        for (const Anforderung& a : anforderungen()) found += a.map_itact == keys ? 1 : 0;
        EXPECT_GE(found, 1) << keys;
    }
}

// Requirements whose subject is a core measure of the annex (backups and restore tests, malware
// protection, crisis preparation): a compliance officer must never find them in the group without
// a NIS-2 counterpart, whatever the norm reports' list says.
TEST(MapItact, RequirementsWithADirectObligationCarryIt) {
    const std::map<std::string, std::string> cases = {
        {"VdS10100-10.4-10", "6.9.1"}, {"VdS10100-10.4-11", "6.9.1"}, {"VdS10100-16.1-02", "4.2.1"},
        {"VdS10100-16.3-02", "4.2.4"}, {"VdS10100-16.3-03", "4.2.3"}, {"VdS10100-16.3-04", "4.2.2"},
        {"VdS10100-16.3-05", "4.2.3"}, {"VdS10100-18.1-01", "4.3.1"}, {"VdS10100-18.1-02", "4.3.1"},
        {"VdS10100-18.2-02", "4.3.1"}, {"VdS10100-18.4-02", "4.3.3"},
    };
    std::size_t seen = 0;
    for (const Anforderung& a : anforderungen()) {
        const auto it = cases.find(a.id);
        if (it == cases.end()) continue;
        ++seen;
        bool found = false;
        for (const ItactEntry* e : itactEntries(a)) found = found || e->nr == it->second;
        EXPECT_TRUE(found) << a.id << " lacks " << it->second;
        EXPECT_FALSE(gapDetail(a.id).has_value()) << a.id;
    }
    EXPECT_EQ(seen, cases.size());
}

TEST(GapDetails, ExplainExactlyTheRequirementsWithoutObligations) {
    EXPECT_EQ(gapDetailCount(), 89u);
    std::set<std::string> texts;
    for (const Anforderung& a : anforderungen()) {
        const auto detail = gapDetail(a.id);
        EXPECT_EQ(detail.has_value(), itactEntries(a).empty()) << a.id;
        if (!detail) continue;
        EXPECT_GE(detail->size(), 120u) << a.id;
        EXPECT_TRUE(texts.insert(std::string(*detail)).second) << "text repeated at " << a.id;
    }
    EXPECT_FALSE(gapDetail("VdS10100-99.9-01").has_value());
    EXPECT_FALSE(gapDetail("").has_value());
}

}  // namespace
}  // namespace meridal
