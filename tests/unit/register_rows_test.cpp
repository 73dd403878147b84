#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "registers/rows.hpp"

namespace meridal {
namespace {

using test::TestApp;

State loaded(const std::string& text) {
    State s;
    s.root = initialState();
    loadState(s, std::string_view(text), LocalTime{1765800000000, 60});
    return s;
}

const RegisterDef& reg(int nr) { return *registerByNr(nr); }

TEST(RegisterRows, SeededOnFirstAccessOnlyAndEmptyStaysEmpty) {
    State s = loaded("{}");
    auto& r3 = getRegRows(s, reg(3));
    EXPECT_EQ(r3.size(), reg(3).beispiele.size());
    r3.clear();
    // Deleted down to zero: after a save and a reload the register stays empty.
    State again = loaded(serializeState(s));
    EXPECT_TRUE(getRegRows(again, reg(3)).empty());
    State odd = loaded(R"({"register":{"reg_4":"kaputt"}})");
    EXPECT_TRUE(getRegRows(odd, reg(4)).empty()) << "a stored value of the wrong kind reads as no rows";
}

TEST(RegisterRows, CellsByOriginalIndexAndEinstufung) {
    json::value row = json::array{"a"};
    EXPECT_EQ(regCell(row, 5), "");
    setRegCell(row, 3, "d");
    EXPECT_EQ(json::serialize(row), R"(["a","","","d"])");
    EXPECT_FALSE(regRowEmpty(row));
    EXPECT_TRUE(regRowEmpty(json::array{" ", ""}));
    State s = loaded("{}");
    EXPECT_EQ(einstufungColIdx(reg(6)), 2u);
    EXPECT_FALSE(einstufungColIdx(reg(3)));
    EXPECT_EQ(regRowsByEinstufung(s, reg(6), " Kritisch ").size(), 6u);
    EXPECT_EQ(regRowsByEinstufung(s, reg(6), "wichtig").size(), 6u);
    EXPECT_EQ(regRowsByEinstufung(s, reg(6), "").size(), 12u);
    EXPECT_EQ(mergedRegCarrier(8), 6);
    EXPECT_EQ(mergedRegEinstufung(8), "kritisch");
    EXPECT_TRUE(isMergedAwayRegNr(1) && isRiskRegNr(10) && isLieferantRegNr(27) && !isRiskRegNr(27));
}

TEST(RegisterMigrations, RiskRegistersAreReseededOnceAndTheUserIsTold) {
    std::string eight = "[";
    for (int i = 0; i < 8; ++i) eight += std::string(i ? "," : "") + R"(["R-00)" + std::to_string(i) + R"("])";
    eight += "]";
    for (int version : {2, 3}) {
        State s = loaded(R"({"register":{"reg_9":)" + eight + R"(},"settings":{"datasetVersion":)" + std::to_string(version) + "}}");
        const std::size_t want = version == 2 ? reg(9).beispiele.size() : 8u;
        EXPECT_EQ(getRegRows(s, reg(9)).size(), want) << version;
        EXPECT_EQ(s.migrationNotes.empty(), version == 3) << version;
        EXPECT_EQ(s.settings().at("datasetVersion"), 3);
    }
    State s = loaded(R"({"register":{"reg_9":)" + eight + R"(},"settings":{"datasetVersion":2}})");
    EXPECT_EQ(s.migrationNotes.front(), "Risikokatalog auf 40 Beispiele aktualisiert");
    // In the program: saved once the start has painted, the note 400 ms later.
    TestApp t;
    t.storage.items[STORAGE_KEY] = R"({"register":{"reg_10":[["R-001"]]},"settings":{"datasetVersion":2}})";
    Core& c = t.boot();
    t.timers.advance(400);
    EXPECT_EQ(t.toast(), "Risikokatalog auf 40 Beispiele aktualisiert");
    EXPECT_NE(t.storedRecord().find("\"R-040\""), std::string::npos);
    EXPECT_EQ(getRegRows(c.state, reg(10)).size(), 40u);
}

TEST(RegisterMigrations, R6AndR8BecomeOneThirteenColumnRegister) {
    const std::string old6 = R"(["WR-01","SAP","ERP","Begründung","4 h","PRZ-01","IT-Leitung","Notbetrieb","ja","01.01.2026","01.01.2027"])";
    const std::string old8 = R"([["KR-01","Firewall","Perimeter","Kritisch, weil …","Zugangsdaten","IT","ja","02.02.2026","02.02.2027"],["",""]])";
    State s = loaded(R"({"register":{"reg_6":[)" + old6 + R"(],"reg_8":)" + old8 + R"(},"settings":{"datasetVersion":2}})");
    const auto& r6 = getRegRows(s, reg(6));
    ASSERT_EQ(r6.size(), 2u) << "the empty R8 row is not carried over";
    EXPECT_EQ(json::serialize(r6[0]),
              R"(["WR-01","SAP","wichtig","ERP","Begründung","4 h","PRZ-01","","IT-Leitung","Notbetrieb","ja","01.01.2026","01.01.2027"])");
    EXPECT_EQ(json::serialize(r6[1]),
              R"(["KR-01","Firewall","kritisch","Perimeter","Kritisch, weil …","","","Zugangsdaten","IT","","ja","02.02.2026","02.02.2027"])");
    EXPECT_TRUE(getRegRows(s, reg(8)).empty());
    EXPECT_TRUE(s.migrated);
    // Loading the result again changes nothing.
    const std::string once = serializeState(s);
    State again = loaded(once);
    EXPECT_EQ(serializeState(again), once);
    EXPECT_FALSE(again.migrated);
    // A malformed row is mapped with empty cells, not dropped.
    State odd = loaded(R"({"register":{"reg_6":[7]},"settings":{"datasetVersion":1}})");
    EXPECT_EQ(getRegRows(odd, reg(6))[0].as_array().size(), 13u);
}

TEST(RegisterMigrations, TheSupplyChainOwnerRowComesBack) {
    State s = loaded(R"({"register":{"reg_2":[["ISB","Jonas Brandt"]]},"settings":{"datasetVersion":3}})");
    const auto& r2 = getRegRows(s, reg(2));
    ASSERT_EQ(r2.size(), 2u);
    EXPECT_EQ(regCell(r2[1], 0), "SCRM-Owner (Lieferkettensicherheit)");
    EXPECT_EQ(serializeState(loaded(serializeState(s))), serializeState(s)) << "only once";
    State fresh = loaded(R"({"settings":{"r1MigratedToDocMeta":true}})");
    EXPECT_FALSE(fresh.migrated) << "an unseeded R2 already holds the row";
}

TEST(RegisterCsv, ExportAndImportRoundTrip) {
    State s = loaded("{}");
    auto& rows = getRegRows(s, reg(19));
    setRegCell(rows[0], 3, "Phishing-Welle; \"CEO-Fraud\"\r\nzweite Zeile, Umlaute äöüß");
    const std::string csv = toCSV(reg(19), rows);
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(csv.substr(3, 10), "Vorfall-ID");
    EXPECT_NE(csv.find("\r\n"), std::string::npos);
    EXPECT_NE(csv.back(), '\n') << "no line break after the last line";
    const auto back = importRegisterRows(reg(19), csv);
    ASSERT_EQ(back.outcome, RegisterImport::Outcome::Rows);
    EXPECT_EQ(json::serialize(json::value(back.rows)), json::serialize(json::value(rows))) << "heading skipped, cells equal";
    EXPECT_EQ(registerCsvName(reg(19)), "VdS10100_Register_19_vorfallsregister_logbuch_der_sicherheitsvorfaelle.csv");
}

TEST(RegisterCsv, ImportCases) {
    struct Case {
        const char* name;
        std::string bytes;
        RegisterImport::Outcome outcome;
        std::size_t rows;
        std::string firstCell;
    };
    const Case cases[] = {
        {"no heading: the first line is a row", "SW-01;Server\r\nSW-02;Client", RegisterImport::Outcome::Rows, 2, "SW-01"},
        {"heading only", "Software;Hersteller\r\n", RegisterImport::Outcome::Empty, 0, ""},
        {"blank lines", "\r\n\r\n", RegisterImport::Outcome::Empty, 0, ""},
        {"empty file", "", RegisterImport::Outcome::Empty, 0, ""},
        {"unclosed quote", "a;\"offen\nb", RegisterImport::Outcome::Unreadable, 0, ""},
        {"Windows-1252 from Excel", "Software;Hersteller\r\nB\xFCrosoftware;M\xFCller\r\n", RegisterImport::Outcome::Rows, 1,
         "Bürosoftware"},
    };
    for (const auto& c : cases) {
        const auto r = importRegisterRows(reg(4), c.bytes);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        ASSERT_EQ(r.rows.size(), c.rows) << c.name;
        for (const auto& row : r.rows) EXPECT_EQ(row.as_array().size(), reg(4).spalten.size()) << c.name;
        if (c.rows) EXPECT_EQ(regCell(r.rows[0], 0), c.firstCell) << c.name;
    }
    EXPECT_EQ(safeFileName("  "), "register");
    EXPECT_EQ(safeFileName("Über  Größe & Co."), "ueber_groesse_co");
    EXPECT_EQ(safeFileName(std::string(80, 'x')).size(), 50u);
}

}  // namespace
}  // namespace meridal
