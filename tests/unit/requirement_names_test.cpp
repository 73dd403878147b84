// Name normalisation, chapter order, evidence suggestions and the template matcher.
#include "requirements/names.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "documents/template_files.hpp"

namespace meridal {
namespace {

TEST(RequirementNames, NormNameFoldsUmlautsAndCollapsesSeparators) {
    struct Fall { const char* ein; const char* aus; };
    const Fall faelle[] = {
        {"Verfahren zum Schlüsselmanagement", "verfahren zum schluesselmanagement"},
        {"ÄÖÜ äöü ß", "aeoeue aeoeue ss"},
        {"ẞ-Test", "ss test"},                                  // capital sharp s
        {"Beendigung/Wechsel der Tätigkeit", "beendigung wechsel der taetigkeit"},
        {"  --R6:  Verzeichnis (wichtig)!! ", "r6 verzeichnis wichtig"},
        {"Café № 5", "caf 5"},                                  // other letters are separators
        {"IS-Leitlinie\tv2\n", "is leitlinie v2"},
        {"", ""},
        {" - / ", ""},
        {"\xC3", ""},                                           // truncated UTF-8 sequence
    };
    for (const Fall& f : faelle) EXPECT_EQ(normName(f.ein), f.aus) << f.ein;
}

TEST(RequirementNames, TokensDropShortWordsAndStopWords) {
    struct Fall { const char* ein; std::vector<std::string> aus; };
    const Fall faelle[] = {
        {"Dokumentation der Risikoakzeptanz", {"dokumentation", "risikoakzeptanz"}},
        {"Vorlage_Verfahren_Kennzahlenerhebung.md", {"verfahren", "kennzahlenerhebung"}},
        {"IS-Richtlinie ISMS", {"isms"}},
        {"Richtlinie für das Incident Management", {"incident", "management"}},
        {"Jahresbericht an das IST", {"jahresbericht", "ist"}},
        {"IT je an im mit des von", {}},
        {"ab abc", {"abc"}},
        {"", {}},
    };
    for (const Fall& f : faelle) EXPECT_EQ(tokens(f.ein), f.aus) << f.ein;
}

TEST(RequirementNames, KapOrderPutsTheAppendixAfterTheNumberedChapters) {
    EXPECT_EQ(kapOrder("1"), 1);
    EXPECT_EQ(kapOrder("21"), 21);
    EXPECT_EQ(kapOrder("A"), 965);
    EXPECT_EQ(kapOrder("a"), 965);
    EXPECT_EQ(kapOrder("B.1"), 966);
    EXPECT_EQ(kapOrder("ä"), 900 + 0xC4);
    EXPECT_EQ(kapOrder(""), 999);
    std::vector<std::string> kapitel = {"A", "10", "", "2", "21", "9"};
    std::stable_sort(kapitel.begin(), kapitel.end(),
                     [](const std::string& x, const std::string& y) { return kapOrder(x) < kapOrder(y); });
    EXPECT_EQ(kapitel, (std::vector<std::string>{"2", "9", "10", "21", "A", ""}));
}

TEST(RequirementNames, NachweisSuggestionWritesOneLinePerNonEmptyList) {
    Nachweis voll;
    voll.dokumente = {"Netzwerkplan", "Dokumentation"};
    voll.register_ = {{32, "Netzübergangs-/Konfigurationsverzeichnis (jährliche Prüfung)"}, {0, "BIA-Übersicht"}};
    voll.evidenz = {"Export der Regelbasis", "Protokoll der Regelprüfung"};
    EXPECT_EQ(nachweisSuggestion(voll),
              "Dokumente: Netzwerkplan, Dokumentation\n"
              "Register: 32 Netzübergangs-/Konfigurationsverzeichnis (jährliche Prüfung), BIA-Übersicht\n"
              "Typische Evidenz: Export der Regelbasis; Protokoll der Regelprüfung");

    Nachweis nurEvidenz;
    nurEvidenz.evidenz = {"Verantwortliche Person + Datum der Umsetzung", "Screenshot"};
    EXPECT_EQ(nachweisSuggestion(nurEvidenz), "Typische Evidenz: Verantwortliche Person + Datum der Umsetzung; Screenshot");
    EXPECT_EQ(nachweisSuggestion(Nachweis{}), "");

    // From the shipped data: a requirement without documents and registers.
    const std::string einzeilig = nachweisSuggestion("VdS10100-6.2-05");
    EXPECT_EQ(einzeilig.rfind("Typische Evidenz: ", 0), 0u);
    EXPECT_EQ(einzeilig.find('\n'), std::string::npos);
    // And one with all three parts.
    const std::string dreizeilig = nachweisSuggestion("VdS10100-4.2-01");
    EXPECT_EQ(dreizeilig.rfind("Dokumente: Dokumentation der Verantwortlichkeiten\n"
                               "Register: 2 Verzeichnis der Verantwortlichkeiten / Rollenmatrix\n"
                               "Typische Evidenz: ", 0), 0u);
    EXPECT_EQ(nachweisSuggestion("VdS10100-0.0-00"), "");
}

TEST(RequirementNames, TemplateFilesFollowTheLibraryOrder) {
    EXPECT_EQ(TEMPLATE_FILES.size(), 49u);
    EXPECT_EQ(TEMPLATE_FILES.front(), "00_Anleitung.md");
    EXPECT_EQ(TEMPLATE_FILES[34], "34_Richtlinie für das Security Operations Center (SOC).md");
    EXPECT_EQ(TEMPLATE_FILES[35], "Vorlage_Kryptokonzept.md");  // entry 35 (a report) has no template file
    EXPECT_EQ(TEMPLATE_FILES.back(), "Vorlage_Wiederanlaufplan_je_IT-Ressource.md");
    EXPECT_EQ(std::set<std::string_view>(TEMPLATE_FILES.begin(), TEMPLATE_FILES.end()).size(), 49u);
    EXPECT_EQ(TEMPLATE_BASE, "./dokumente/");
    EXPECT_EQ(TEMPLATE_EXAMPLE_BASE, "./dokumente/beispiele/");
    EXPECT_EQ(templateExampleName("06_Richtlinie zur Datensicherung.md"), "06_Richtlinie zur Datensicherung_BEISPIEL.md");
}

TEST(RequirementNames, MatchTemplateScoresTokenOverlap) {
    struct Fall { const char* dokument; const char* vorlage; };  // nullptr: no match
    const Fall faelle[] = {
        // 2/3 ties with two later "Verfahren" templates; the first in the list wins.
        {"Verfahren", "Vorlage_Verfahren_Kennzahlenerhebung.md"},
        {"IS-Leitlinie", nullptr},
        {"Kryptokonzept", "Vorlage_Kryptokonzept.md"},
        {"Netzwerkplan", "Vorlage_Netzwerkplan.md"},
        {"Wiederanlaufplan", "Vorlage_Wiederanlaufplan_je_IT-Ressource.md"},
        {"Vertraulichkeitserklärung", "Vorlage_Vertraulichkeitserklaerung_NDA.md"},
        {"Verfahren zum Risikomanagement", "Vorlage_Verfahren_Risikomanagement.md"},
        // Containment scores 1 and the numeric prefix is not part of the base name.
        {"Datensicherungskonzept", "06_Richtlinie zur Datensicherung.md"},
        {"Verfahren Aktualität des Wissens", "Vorlage_Verfahren_Aktualitaet_Wissen.md"},
        {"Anleitung", nullptr},                 // the instructions file is never a candidate
        {"IT", nullptr},                        // no tokens
        {"", nullptr},
        {"Dokumentation der IT-Krise", nullptr},  // best score below 0.34
    };
    for (const Fall& f : faelle) {
        const auto m = matchTemplate(f.dokument);
        if (f.vorlage) {
            ASSERT_TRUE(m.has_value()) << f.dokument;
            EXPECT_EQ(*m, f.vorlage) << f.dokument;
        } else {
            EXPECT_FALSE(m.has_value()) << f.dokument << " → " << m.value_or("");
        }
    }
}

TEST(RequirementNames, SixteenOfTheRequiredDocumentsFindATemplate) {
    std::set<std::string> namen;
    for (const Anforderung& a : anforderungen())
        for (const std::string& d : a.dokumente) namen.insert(d);
    ASSERT_EQ(namen.size(), 49u);
    std::set<std::string> gefunden;
    for (const std::string& d : namen)
        if (matchTemplate(d)) gefunden.insert(d);
    EXPECT_EQ(gefunden.size(), 16u);
    for (const char* d : {"Kryptokonzept", "Netzwerkplan", "Wiederanlaufplan", "Vertraulichkeitserklärung",
                          "Verfahren zum Risikomanagement"})
        EXPECT_EQ(gefunden.count(d), 1u) << d;
}

}  // namespace
}  // namespace meridal
