// NIS-2 derivations of a requirement from its legal-obligation keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "requirements/itact.hpp"

namespace meridal {
namespace {

Anforderung req(std::string id, std::string mapItact, std::string mapBsig = "") {
    Anforderung a;
    a.id = std::move(id);
    a.map_itact = std::move(mapItact);
    a.map_bsig = std::move(mapBsig);
    return a;
}

std::vector<std::string> keysOf(const std::vector<const ItactEntry*>& entries) {
    std::vector<std::string> out;
    for (const ItactEntry* e : entries) out.push_back(e->nr);
    return out;
}

const char* const kCritis = "Kritis (§31 (2)), §30 (1) Satz 1, §33 (1), §34 (1)";

TEST(Nis2ParseRefKey, ReadsParagraphSubsectionNumberLetterSentence) {
    struct Case {
        const char* ref;
        const char* key;
    };
    const Case cases[] = {
        {"§30 (2) Nr. 9", "0030.0002.0009.0000.0000"},
        {"§30 (1) Satz 1", "0030.0001.0000.0000.0001"},
        {"§38 (1)", "0038.0001.0000.0000.0000"},
        {"§30 (2) Nr. 10 (Transport)", "0030.0002.0010.0000.0000"},
        // The first parenthesised number is the subsection even inside an outer parenthesis.
        {"Kritis (§31 (2))", "0031.0002.0000.0000.0000"},
        {"§ 30 Abs. 2 Nr.3", "0030.0002.0003.0000.0000"},
        {"Art. 21 Abs. 2 lit. d", "0021.0002.0000.0004.0000"},
        {"ART21 ABS2 BUCHST J", "0021.0002.0000.0010.0000"},
        {"Art 23 (4) litera b", "0023.0004.0000.0002.0000"},
        {"Art. 21 (2) Buchst. a Satz 2", "0021.0002.0000.0001.0002"},
        // "§" wins over "Art" when both occur.
        {"§8a i. V. m. Art. 21", "0008.0000.0000.0000.0000"},
        {"§ 007 (02)", "0007.0002.0000.0000.0000"},
        {"VdS-spezifisch", "0000.0000.0000.0000.0000"},
        {"", "0000.0000.0000.0000.0000"},
    };
    for (const Case& c : cases) EXPECT_EQ(nis2ParseRefKey(c.ref), c.key) << c.ref;
}

TEST(Nis2ParseRefKey, PaddingMakesTextOrderNumeric) {
    EXPECT_LT(nis2ParseRefKey("§30 (2) Nr. 9"), nis2ParseRefKey("§30 (2) Nr. 10"));
    EXPECT_LT(nis2ParseRefKey("§30 (2) Satz 1"), nis2ParseRefKey("§30 (2) Nr. 1"));
    EXPECT_LT(nis2ParseRefKey("§30 (2) Nr. 10"), nis2ParseRefKey("§31 (2)"));
    EXPECT_LT(nis2ParseRefKey("§38 (3)"), std::string(NIS2_SORT_NONE));
    EXPECT_LT(std::string(NIS2_SORT_NONE), std::string(NIS2_SORT_INFO));
}

TEST(ItactNrs, SplitsTrimsAndDropsEmptyPartsKeepingUnknownKeys) {
    EXPECT_EQ(itactNrs(" 4.1.3 ,, 12.4.2 , "), (std::vector<std::string>{"4.1.3", "12.4.2"}));
    EXPECT_EQ(itactNrs("99.9, 4.1.3"), (std::vector<std::string>{"99.9", "4.1.3"}));
    EXPECT_EQ(itactNrs(kCritis),
              (std::vector<std::string>{"Kritis (§31 (2))", "§30 (1) Satz 1", "§33 (1)", "§34 (1)"}));
    EXPECT_TRUE(itactNrs("").empty());
    EXPECT_TRUE(itactNrs(" , ,").empty());
}

TEST(ItactLookup, IsByExactKeyText) {
    ASSERT_NE(itactByNr("4.1.3"), nullptr);
    EXPECT_EQ(itactByNr("4.1.3")->nr, "4.1.3");
    EXPECT_EQ(itactByNr(" 4.1.3"), nullptr);
    EXPECT_EQ(itactByNr("§30 (1) satz 1"), nullptr);
    EXPECT_EQ(itactByNr(""), nullptr);
}

TEST(Nis2Derivations, ParagraphKeysOfACriticalFacility) {
    const Anforderung a = req("VdS10100-1.3-01", kCritis);
    EXPECT_EQ(keysOf(itactEntries(a)),
              (std::vector<std::string>{"Kritis (§31 (2))", "§30 (1) Satz 1", "§33 (1)", "§34 (1)"}));
    EXPECT_EQ(nis2PrimaryGroup(a), "Systeme zur Angriffserkennung (§31 (2))");
    EXPECT_EQ(nis2ShortLabels(a), (std::vector<std::string>{"§31 (2)", "§30 (1) Satz 1", "§33 (1)", "§34 (1)"}));
    EXPECT_EQ(nis2SortKey(a), nis2ParseRefKey("§30 (1) Satz 1"));
    EXPECT_EQ(reqArt21Letters(a), "");
}

TEST(Nis2Derivations, ContinuityAndAssetKeys) {
    const Anforderung a = req("VdS10100-17.5-01", "4.1.3, 12.4.2");
    EXPECT_EQ(nis2Categories(a), (std::vector<std::string>{"Aufrechterhaltung Betrieb (BCM) (§30 (2) Nr. 3)",
                                                           "Management von Anlagen (Asset Management) (§30 (2) Nr. 9)"}));
    EXPECT_EQ(reqArt21Letters(a), "ci");
    EXPECT_EQ(nis2SortKey(a), "0030.0002.0003.0000.0000");
}

TEST(Nis2Derivations, RequirementWithoutKeys) {
    const Anforderung a = req("VdS10100-4.9-01", "");
    EXPECT_TRUE(itactEntries(a).empty());
    EXPECT_TRUE(nis2Categories(a).empty());
    EXPECT_EQ(nis2PrimaryGroup(a), NIS2_GROUP_NONE);
    EXPECT_EQ(nis2SortKey(a), NIS2_SORT_NONE);
    EXPECT_EQ(reqArt21Letters(a), "");
}

TEST(Nis2Derivations, UnknownKeysContributeNothingButTheBadge) {
    const Anforderung onlyUnknown = req("x", "99.9, §99 (9)");
    EXPECT_EQ(itactNrs(onlyUnknown).size(), 2u);
    EXPECT_TRUE(itactEntries(onlyUnknown).empty());
    EXPECT_EQ(nis2PrimaryGroup(onlyUnknown), NIS2_GROUP_NONE);
    EXPECT_EQ(nis2SortKey(onlyUnknown), NIS2_SORT_NONE);
    EXPECT_EQ(reqArt21Letters(onlyUnknown), "");

    // The first *resolved* entry decides the group, not the first key.
    const Anforderung mixed = req("y", "99.9, 9.1.2");
    EXPECT_EQ(nis2PrimaryGroup(mixed), "Kryptografie und Verschlüsselung (§30 (2) Nr. 8)");
    EXPECT_EQ(reqArt21Letters(mixed), "h");
}

TEST(Nis2Derivations, CategoriesAndLabelsAreDistinctInFirstAppearanceOrder) {
    const Anforderung a = req("x", "2.1.1, 1.1.1, 2.3.2, 6.7.1, 1.2.2");
    EXPECT_EQ(nis2Categories(a), (std::vector<std::string>{"Konzepte zur Risiko-Analyse (IT-RM) (§30 (2) Nr. 1)",
                                                           "Konzepte für IT-Sicherheit (ISMS) (§30 (2) Nr. 1)",
                                                           "Management und Offenlegung von Schwachstellen (§30 (2) Nr. 5)"}));
    EXPECT_EQ(nis2ShortLabels(a), (std::vector<std::string>{"§30 (2) Nr. 1", "§30 (2) Nr. 5"}));
    EXPECT_EQ(reqArt21Letters(a), "ae");
}

TEST(Art21Letters, ParagraphPattern) {
    struct Case {
        const char* paragraph;
        char letter;
    };
    const Case cases[] = {
        {"§30 (2) Nr. 1", 'a'},   {"§30 (2) Nr. 9", 'i'},  {"§30 (2) Nr. 10", 'j'},
        {"§ 30 ( 2 ) nr 4", 'd'}, {"§30(2)NR.7", 'g'},     {"§30 (2) Nr. 01", 'a'},
        {"§30 (2) Nr. 11", 0},    {"§30 (2) Nr. 0", 0},    {"§30 (2) Satz 1", 0},
        {"§30 (1) Satz 3", 0},    {"§31 (2)", 0},          {"§130 (2) Nr. 1", 0},
        {"§30 (3) Nr. 1", 0},     {"Art. 21 (2) lit. a", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(art21LetterOf(c.paragraph), c.letter) << c.paragraph;
}

TEST(Art21Letters, ExplicitMarkersComeFirstAndDuplicatesAreDropped) {
    EXPECT_EQ(reqArt21Letters("1.1.1, (j)", "siehe (d) und (k)"), "jda");
    EXPECT_EQ(reqArt21Letters("6.5.1, 6.10.2, 6.3.1", ""), "e");
    EXPECT_EQ(reqArt21Letters("11.7.1, 11.1.1, 11.7.2", ""), "ji");
    // Upper-case markers are not letters of Art. 21.
    EXPECT_EQ(reqArt21Letters("", "(A) (B)"), "");
    EXPECT_EQ(reqArt21Letters(req("x", "4.2.1", "§ 32 BSIG (b)")), "bc");
}

TEST(SortRequirementsByNis2, StableByKeyWithUnmappedLast) {
    const std::vector<Anforderung> list = {
        req("none-1", ""),
        req("nr10", "11.7.1"),
        req("nr9-a", "12.4.1"),
        req("satz1", kCritis),
        req("nr9-b", "10.1.1, 99.9"),
        req("unknown", "99.9"),
        req("nr3", "4.2.2, 13.1.1"),
        req("sec38", "§38 (1)"),
    };
    const std::vector<Anforderung> before = list;
    std::vector<std::string> ids;
    for (const Anforderung* a : sortRequirementsByNis2(list)) ids.push_back(a->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"satz1", "nr3", "nr9-a", "nr9-b", "nr10", "sec38", "none-1", "unknown"}));
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].id, before[i].id);

    std::vector<const Anforderung*> ptrs = {&list[5], &list[0]};
    const auto sorted = sortRequirementsByNis2(ptrs);
    EXPECT_EQ(sorted, ptrs) << "ties keep input order";
    EXPECT_TRUE(sortRequirementsByNis2(std::vector<const Anforderung*>{}).empty());
}

}  // namespace
}  // namespace meridal
