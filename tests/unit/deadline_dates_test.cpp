#include <gtest/gtest.h>

#include <map>
#include <set>

#include "deadlines/deadlines.hpp"
#include "registers/catalogue.hpp"

namespace meridal {
namespace {

std::string read(std::string_view text) {
    const auto d = parseFristDate(text);
    return d ? fmtDateDE(*d) : "-";
}

TEST(FristDate, ReadsGermanAndIsoDatesAtTheStartOfTheText) {
    const std::pair<const char*, const char*> cases[] = {
        {"15.3.26", "15.03.2026"},
        {"15.03.69", "15.03.2069"},
        {"15.03.70", "15.03.1970"},
        {"  01.01.2026 (jährlich)", "01.01.2026"},
        {"01.01.2026ä", "01.01.2026"},  // a non-ASCII letter is no word character
        {"01.01.202", "-"},
        {"01.01.20261", "-"},
        {"01.01.2026x", "-"},
        {"1.1.026", "-"},
        {"2026-02-30", "-"},
        {"2026-2-3", "03.02.2026"},
        {"2026-02-031", "-"},
        {"12026-01-01", "-"},
        {"31.04.2026", "-"},
        {"29.02.2028", "29.02.2028"},
        {"29.02.2027", "-"},
        {"29.02.2100", "-"},
        {"29.02.2000", "29.02.2000"},
        {"00.01.2026", "-"},
        {"15.13.2026", "-"},
        {"[Datum]", "-"},
        {"jährlich", "-"},
        {"01.2026", "-"},
        {"bis 31.12.2026", "-"},
        {"123.1.2026", "-"},
        {"", "-"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(read(in), want) << in;
}

TEST(FristDate, TodayPlusOneYearMovesTheLeapDayToTheFirstOfMarch) {
    // An hour later it is 00:30 on 01.03. local while UTC still shows 29.02.: the local day counts.
    const std::int64_t leap = 1835476200000;  // 2028-02-29T22:30:00Z, 23:30 local
    EXPECT_EQ(fristTodayPlusYear(leap, 60), "01.03.2029");
    EXPECT_EQ(fristTodayPlusYear(leap + 3600000, 60), "01.03.2029") << "00:30 on 01.03.2028 local";
    EXPECT_EQ(fristTodayPlusYear(leap - 86400000, 60), "28.02.2029");
    EXPECT_EQ(fristTodayPlusYear(1765800000000, 60), "15.12.2026");
}

TEST(FristStatus, ClassifiesByCalendarDaysFromTheLocalToday) {
    const CivilDate today{2026, 3, 15};
    struct Case {
        CivilDate date;
        const char* key;
        std::int64_t days;
        const char* label;
    };
    const Case cases[] = {
        {{2026, 3, 15}, "soon", 0, "heute fällig"},
        {{2026, 3, 16}, "soon", 1, "in 1 Tag"},
        {{2026, 3, 14}, "overdue", -1, "überfällig"},
        {{2026, 4, 14}, "soon", 30, "in 30 Tagen"},
        {{2026, 4, 15}, "later", 31, "später"},
        {{2026, 3, 31}, "soon", 16, "in 16 Tagen"},
        {{2028, 2, 29}, "later", 716, "später"},
        // The clock changes on 29.03. and 25.10.2026: each still counts as one day.
        {{2026, 3, 30}, "soon", 15, "in 15 Tagen"},
        {{2026, 3, 29}, "soon", 14, "in 14 Tagen"},
    };
    for (const auto& c : cases) {
        const auto st = fristStatus(c.date, today);
        EXPECT_EQ(st.key, c.key) << fmtDateDE(c.date);
        EXPECT_EQ(st.days, c.days) << fmtDateDE(c.date);
        EXPECT_EQ(st.label, c.label) << fmtDateDE(c.date);
    }
    EXPECT_EQ(fristStatus({2026, 10, 26}, {2026, 10, 25}).days, 1);
    EXPECT_EQ(fristStatus({2026, 3, 1}, {2026, 2, 28}).label, "in 1 Tag");
    // 00:30 local time in UTC+1 while UTC still shows the day before.
    const CivilDate local = localDate(1773531000000, 60);  // 2026-03-14T23:30:00Z
    EXPECT_EQ(fmtDateDE(local), "15.03.2026");
    EXPECT_EQ(fristStatus({2026, 3, 15}, local).label, "heute fällig");
    EXPECT_EQ(fmtDateDE(localDate(1773531000000, 0)), "14.03.2026");
}

TEST(FristCol, SelectsTheDocumentedColumnsOfTheCatalogue) {
    // Register → deadline columns by default, and the additions when all date columns count.
    const std::map<int, std::pair<std::set<std::string>, std::set<std::string>>> want = {
        {9, {{"Letzte Prüfung", "Nächste Prüfung", "Review-Datum"}, {}}},
        {10, {{"Fälligkeit", "Letzte Prüfung", "Nächste Prüfung"}, {"Wirksamkeitsprüfung", "Datum"}}},
        {11, {{"Frist", "Letzte Prüfung", "Nächste Prüfung"}, {}}},
        {12, {{"Fälligkeit", "Abschlussdatum", "Letzte Prüfung", "Nächste Prüfung"}, {"Wirksamkeit geprüft"}}},
        {13, {{"Nächste Prüfung"}, {}}},
        {27, {{"Nächste Prüfung"}, {}}},
        {17, {{"Nächster Turnus"}, {"Datum"}}},
        {18, {{"Nächste fällige Schulung (max. 3 Jahre)"}, {"Schulungsdatum"}}},
        {19, {{"BSI-Meldungen (Erst/Bewertung/Abschluss)"}, {}}},
        {20, {{"Meldungstyp (Erst/Bewertung/Zwischen/Fortschritt/Abschluss)", "Frist"}, {}}},
        {21, {{"Gültig bis/Erneuerung"}, {}}},
        {24, {{"Nächste Prüfung", "Letzte Prüfung"}, {}}},
        {29, {{"Nächste Prüfung", "Letzte Prüfung"}, {}}},
        {25, {{"Nächster Test"}, {"Datum"}}},
        {26, {{"Nächster Test"}, {"Datum", "Geprüftes System/Speicherort"}}},
        {28, {{}, {"Datum/Zeitpunkt"}}},
        {30, {{"Befristung/Gültig bis"}, {}}},
        {32, {{"Nächste Prüfung"}, {"Letzte jährliche Prüfung"}}},
    };
    for (const auto& reg : registerCatalogue()) {
        if (reg.nr == 1 || reg.nr == 8) continue;
        std::set<std::string> def, extra;
        for (auto h : reg.spalten) {
            if (isFristCol(h, false)) def.emplace(h);
            else if (isFristCol(h, true)) extra.emplace(h);
        }
        auto it = want.find(reg.nr);
        const std::set<std::string> wantDef = it != want.end() ? it->second.first
                                                                : std::set<std::string>{"Letzte Prüfung", "Nächste Prüfung"};
        const std::set<std::string> wantExtra = it != want.end() ? it->second.second : std::set<std::string>{};
        EXPECT_EQ(def, wantDef) << "R" << reg.nr;
        EXPECT_EQ(extra, wantExtra) << "R" << reg.nr;
    }
}

TEST(FristCol, SpellingsAndExclusions) {
    EXPECT_TRUE(isFristCol("NAECHSTE   Pruefung", false));
    EXPECT_TRUE(isFristCol("nächste\u00a0prüfung", false));
    EXPECT_TRUE(isFristCol("Gültig\tbis", false));
    EXPECT_FALSE(isFristCol("Ausgabedatum", true));
    EXPECT_FALSE(isFristCol("Termin der Beschaffung", true)) << "an exclusion wins over a deadline word";
    EXPECT_FALSE(isFristCol("Datum der  Meldung", true));
    EXPECT_FALSE(isFristCol("Datum", false));
    EXPECT_TRUE(isFristCol("Datum", true));
}

}  // namespace
}  // namespace meridal
