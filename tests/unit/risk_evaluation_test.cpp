#include <gtest/gtest.h>

#include <regex>

#include "documents/library.hpp"
#include "registers/rows.hpp"
#include "risk/evaluation.hpp"
#include "risk/links.hpp"
#include "risk/matrix.hpp"
#include "risk/writes.hpp"

namespace meridal {
namespace {

State freshState() {
    State s;
    s.root = initialState();
    return s;
}

json::array& rows9(State& s) { return getRegRows(s, *registerByNr(9)); }
json::array& rows10(State& s) { return getRegRows(s, *registerByNr(10)); }

// An R9 row of the catalogue's columns: id, asset, threat, likelihood, impact.
json::value r9Row(std::string id, std::string threat, std::string ew, std::string ausw) {
    json::array row(registerByNr(9)->spalten.size(), json::string());
    row[0] = json::string(id);
    row[1] = "Fileserver";
    row[2] = json::string(threat);
    row[4] = json::string(ew);
    row[5] = json::string(ausw);
    return row;
}

// Every occurrence of an attribute's value, in document order.
std::vector<std::string> attrValues(const std::string& html, const std::string& attr) {
    std::vector<std::string> out;
    const std::regex re(attr + "=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it) out.push_back((*it)[1]);
    return out;
}

TEST(RiskScale, ReadsNumbersFirstThenWordGroupsFromHighToLow) {
    struct Case {
        const char* text;
        int want;
    };
    for (const Case& c : std::vector<Case>{
             {"", 0}, {"   ", 0}, {"unbekannt", 0}, {"sehr", 0},
             {"0", 1}, {"-1", 1}, {"1", 1}, {"+2", 2}, {"2 (mittel)", 2}, {"3", 3}, {"17 Punkte", 3},
             {"niedrig", 1}, {"Mittel", 2}, {"HOCH", 3}, {"mittelhoch", 3}, {"sehr gering", 1},
             {"sehr   hoch", 3}, {"Stufe 3", 2}, {"Level 4", 3}, {"Groß", 3}, {"moderat", 2}, {"selten", 1}, {" low ", 1}})
        EXPECT_EQ(riskScale(c.text), c.want) << '"' << c.text << '"';
}

TEST(RiskScale, BandsFollowTheProduct) {
    // [impact - 1][likelihood - 1]
    const RiskBand want[3][3] = {{RiskBand::Niedrig, RiskBand::Niedrig, RiskBand::Mittel},
                                 {RiskBand::Niedrig, RiskBand::Mittel, RiskBand::Hoch},
                                 {RiskBand::Mittel, RiskBand::Hoch, RiskBand::Hoch}};
    for (int i = 1; i <= 3; ++i)
        for (int l = 1; l <= 3; ++l) EXPECT_EQ(riskLevelFromWA(l, i), want[i - 1][l - 1]) << l << "x" << i;
    EXPECT_EQ(riskLevelFromWA(0, 3), RiskBand::None);
    EXPECT_EQ(riskLevelFromWA(riskScale("2"), riskScale("mittel")), RiskBand::Mittel);
    EXPECT_EQ(riskLevelFromWA(riskScale("1"), riskScale("hoch")), RiskBand::Mittel);
}

TEST(RiskMatrix, CellsCarryTheBandOfTheirOwnProductAndTheirCounts) {
    State s = freshState();
    auto& r = rows9(s);
    r.clear();
    r.push_back(r9Row("R-1", "a", "mittel", "niedrig"));  // 2 × 1 = 2: niedrig
    r.push_back(r9Row("R-2", "b", "niedrig", "hoch"));    // 1 × 3 = 3: mittel
    r.push_back(r9Row("R-3", "c", "hoch", "hoch"));
    r.push_back(r9Row("R-4", "d", "3", "3"));
    // Text only in a comment-like column: counted, but without a band.
    json::array commentOnly(registerByNr(9)->spalten.size(), json::string());
    commentOnly[9] = "Maßnahme folgt";
    r.push_back(std::move(commentOnly));
    r.push_back(json::array{});  // an empty row is no risk

    const RiskStats st = computeRiskStats(s);
    EXPECT_EQ(st.total, 5);
    EXPECT_EQ(st.unbewertet, 1);
    EXPECT_EQ(st.hoch, 2);
    EXPECT_EQ(st.mittel, 1);
    EXPECT_EQ(st.niedrig, 1);

    const std::string html = riskModuleHTML(s);
    // Rows from impact "hoch" down to "niedrig", likelihood left to right.
    EXPECT_EQ(attrValues(html, "data-band"),
              (std::vector<std::string>{"mittel", "hoch", "hoch", "niedrig", "mittel", "hoch", "niedrig", "niedrig", "mittel"}));
    std::vector<std::string> counts;
    const std::regex count("rm-count\">(\\d+)<");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), count); it != std::sregex_iterator(); ++it) counts.push_back((*it)[1]);
    EXPECT_EQ(counts, (std::vector<std::string>{"1", "0", "2", "0", "0", "0", "0", "1", "0"}));
    EXPECT_NE(html.find("rm-cell band-niedrig is-zero"), std::string::npos);
    EXPECT_NE(html.find("1 Risiko(en) ohne (eindeutige) Bewertung"), std::string::npos);
    EXPECT_NE(html.find("Methodik: 3×3-Matrix"), std::string::npos);

    r.clear();
    const std::string empty = riskModuleHTML(s);
    EXPECT_NE(empty.find("Im Risikoregister sind noch keine Risiken erfasst."), std::string::npos);
    EXPECT_NE(empty.find("Zum Risikoregister R9"), std::string::npos);
}

TEST(RiskColumns, AreFoundByHeadingWhereverTheyStand) {
    const std::vector<std::string_view> shuffled = {"Status", "Restrisiko", "Risiko-ID", "Wahrscheinlichkeit des Eintritts",
                                                    "Schadenshöhe", "Bedrohung / Szenario"};
    EXPECT_EQ(ckResolveCol(9, "id", shuffled), 2u);
    EXPECT_EQ(ckResolveCol(9, "ew", shuffled), 3u);          // renamed, found by its second needle
    EXPECT_EQ(ckResolveCol(9, "ausw", shuffled), 4u);
    EXPECT_EQ(ckResolveCol(9, "bezeichnung", shuffled), 5u);
    EXPECT_EQ(ckResolveCol(9, "status", shuffled), 0u);
    EXPECT_EQ(ckResolveCol(9, "schwachstelle", shuffled), 3u) << "fallback index while the register is that wide";
    EXPECT_FALSE(ckResolveCol(9, "eigentuemer", shuffled)) << "fallback 7 beyond six columns";
    EXPECT_FALSE(ckResolveCol(9, "foo", shuffled));
    EXPECT_FALSE(ckResolveCol(11, "id", shuffled));
    // The delivered headings.
    const RegisterDef& r10 = *registerByNr(10);
    EXPECT_EQ(ckResolveCol(r10, "termin"), 4u);
    EXPECT_EQ(ckResolveCol(r10, "massnahme"), 2u);
    EXPECT_EQ(ckResolveCol(*registerByNr(9), "massnahme"), 9u);
}

TEST(RiskWrites, AMissingColumnWritesNothingNotEvenANewTreatmentRow) {
    State s = freshState();
    RegisterDef narrow10{10, "Risikobehandlungsplan", {"Risiko-ID", "Beschreibung"}, {}};
    const RiskRegs regs{registerByNr(9), &narrow10};
    getRegRows(s, narrow10).clear();
    int snapshots = 0;
    const auto w = riskSetCell(s, 10, "R-001", "verantwortlich", "CISO", [&] { ++snapshots; }, regs);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(snapshots, 0);
    EXPECT_TRUE(getRegRows(s, narrow10).empty());
    EXPECT_FALSE(riskSetCell(s, 9, "R-999", "ew", "hoch", {}, regs).ok) << "no R9 row of that id";
}

TEST(RiskWrites, TheResolvedColumnIsWrittenWhateverTheDisplayOrder) {
    State s = freshState();
    json::array reversed;
    for (int c = 14; c >= 0; --c) reversed.emplace_back(c);
    s.settings()["regcolorder"] = json::object{{"9", reversed}};
    int snapshots = 0;
    auto w = riskSetCell(s, 9, "R-001", "ew", "hoch", [&] { ++snapshots; });
    EXPECT_TRUE(w.ok && w.changed);
    EXPECT_EQ(w.before, "mittel");
    EXPECT_EQ(regCell(rows9(s)[0], 4), "hoch");
    EXPECT_EQ(snapshots, 1);
    // The same value again changes nothing and takes no snapshot.
    w = riskSetCell(s, 9, "R-001", "ew", "hoch", [&] { ++snapshots; });
    EXPECT_TRUE(w.ok);
    EXPECT_FALSE(w.changed);
    EXPECT_EQ(snapshots, 1);

    // Headings in another order: the write follows the heading, not the position.
    RegisterDef moved9{9, "Risikoregister", {"Eintrittswahrscheinlichkeit", "Risiko-ID", "Bedrohung"}, {}};
    auto& rows = getRegRows(s, moved9);
    rows.clear();
    rows.push_back(json::array{"niedrig", "R-077", "Brand"});
    EXPECT_TRUE(riskSetCell(s, 9, "R-077", "ew", "hoch", {}, RiskRegs{&moved9, nullptr}).ok);
    EXPECT_EQ(regCell(rows[0], 0), "hoch");
}

TEST(RiskWrites, ATreatmentFieldOfARiskWithoutR10RowAddsThePrefilledRow) {
    State s = freshState();
    rows10(s).erase(rows10(s).begin());  // R-001 has no treatment row now
    const std::size_t before = rows10(s).size();
    int snapshots = 0;
    const auto w = riskSetCell(s, 10, "R-001", "verantwortlich", "IT-Leitung", [&] { ++snapshots; });
    ASSERT_TRUE(w.ok && w.changed);
    EXPECT_EQ(snapshots, 1);
    ASSERT_EQ(rows10(s).size(), before + 1);
    const auto& added = rows10(s).back();
    EXPECT_EQ(regCell(added, 0), "R-001");
    EXPECT_EQ(regCell(added, 1), regCell(rows9(s)[0], 2));   // threat → description
    EXPECT_EQ(regCell(added, 2), regCell(rows9(s)[0], 9));   // measures → measure
    EXPECT_EQ(regCell(added, 7), regCell(rows9(s)[0], 11));  // residual risk
    EXPECT_EQ(regCell(added, 3), "IT-Leitung");
    EXPECT_EQ(regCell(added, 4), "");
}

TEST(RiskUnifiedList, OneRecordPerIdFirstRowWinsAndBlankIdsStaySeparate) {
    State s = freshState();
    auto& r = rows9(s);
    r.clear();
    r.push_back(r9Row("R-001", "erste", "hoch", "hoch"));
    r.push_back(r9Row(" R-001 ", "zweite", "niedrig", "niedrig"));
    r.push_back(r9Row("", "ohne ID 1", "mittel", ""));
    r.push_back(r9Row("", "ohne ID 2", "", ""));
    r.push_back(r9Row("R-005", "", "1", "1"));
    // R10: R-001 by id; R-005 only by its description.
    auto& t = rows10(s);
    t.clear();
    t.push_back(json::array{"R-001", "Beschreibung 1", "M1", "CISO", "31.03.2026", "offen"});
    t.push_back(json::array{"", "r 005", "M5", "", "", "erledigt"});

    const auto list = riskUnified(s);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].key, "R-001");
    EXPECT_EQ(list[0].bezeichnung, "erste");
    EXPECT_EQ(list[0].stufe(), "hoch");
    EXPECT_EQ(list[0].verantwortlich, "CISO");
    EXPECT_EQ(list[0].status(), "offen");
    EXPECT_EQ(list[1].key, "__row2");
    EXPECT_EQ(list[1].stufe(), "unbewertet");
    EXPECT_FALSE(list[1].r10RowIdx) << "a risk without id has no treatment row";
    EXPECT_EQ(list[2].key, "__row3");
    EXPECT_EQ(list[3].bezeichnung, "Fileserver") << "the second cell stands in for an empty threat";
    ASSERT_TRUE(list[3].r10RowIdx);
    EXPECT_EQ(*list[3].r10RowIdx, 1u);
    EXPECT_EQ(list[3].status(), "erledigt");
    EXPECT_FALSE(riskRowIndexById(*registerByNr(10), t, "  "));
}

TEST(RiskIds, BlankIdsGetTheNextNumbersAfterTheHighest) {
    State s = freshState();
    auto& r = rows9(s);
    r.clear();
    for (const char* id : {"r-040", "R12", "", "R-007", "", "Risiko A"}) r.push_back(r9Row(id, "x", "", ""));
    r.push_back(json::array{"", " ", ""});  // an empty row keeps its blank id
    EXPECT_EQ(riskEnsureIds(s), 2);
    EXPECT_EQ(regCell(r[0], 0), "r-040") << "existing ids are never changed";
    EXPECT_EQ(regCell(r[2], 0), "R-041");
    EXPECT_EQ(regCell(r[4], 0), "R-042");
    EXPECT_EQ(regCell(r[6], 0), "");
    EXPECT_EQ(riskEnsureIds(s), 0);
}

TEST(RiskLinks, OverridesStartFromTheDefaultsAndReplaceThemCompletely) {
    State s = freshState();
    const RiskControls def = defaultRiskControls("R-001");
    ASSERT_EQ(def.docs.size(), 4u);
    EXPECT_EQ(def.docs[0], "06_Richtlinie zur Datensicherung");
    EXPECT_EQ(def.regs, (std::vector<int>{26, 19, 11, 25}));
    EXPECT_TRUE(rcAddDoc(s, "R-001", "Vorlage_Kryptokonzept.md"));
    EXPECT_FALSE(rcAddDoc(s, "R-001", "Vorlage_Kryptokonzept")) << "already linked";
    EXPECT_EQ(effRiskControls(s, "R-001").docs.size(), 5u);
    EXPECT_EQ(effRiskControls(s, "R-001").docs.back(), "Vorlage_Kryptokonzept");
    EXPECT_EQ(effRiskControls(s, "R-001").regs, def.regs) << "the first edit copied the registers too";
    EXPECT_FALSE(rcAddReg(s, "R-001", 33));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(rcRemoveReg(s, "R-001", 0));
    EXPECT_FALSE(rcRemoveReg(s, "R-001", 0));
    EXPECT_TRUE(effRiskControls(s, "R-001").regs.empty()) << "an empty override replaces the default";
    EXPECT_TRUE(rcResetRow(s, "R-001"));
    EXPECT_EQ(effRiskControls(s, "R-001").regs, def.regs);
    // Overrides of ids that no longer exist stay.
    EXPECT_TRUE(rcAddReg(s, "R-999", 5));
    EXPECT_EQ(effRiskControls(s, "R-999").regs, std::vector<int>{5});
    EXPECT_TRUE(rcHasOverride(s, "R-999"));

    // Letters: R-004 has only "e"; removing it leaves an empty override, resetting brings it back.
    EXPECT_EQ(effRiskNis2(s, "R-004"), std::vector<char>{'e'});
    EXPECT_TRUE(rnRemove(s, "R-004", "e"));
    EXPECT_TRUE(effRiskNis2(s, "R-004").empty());
    EXPECT_TRUE(rnHasOverride(s, "R-004"));
    EXPECT_TRUE(rnAdd(s, "R-004", " C "));
    EXPECT_FALSE(rnAdd(s, "R-004", "k"));
    EXPECT_TRUE(rnAdd(s, "R-004", "a"));
    EXPECT_EQ(effRiskNis2(s, "R-004"), (std::vector<char>{'a', 'c'}));
    EXPECT_TRUE(rnReset(s, "R-004"));
    EXPECT_EQ(effRiskNis2(s, "R-004"), std::vector<char>{'e'});
    EXPECT_EQ(rnNormLetters({"j", "B", "b", "x", "a "}), (std::vector<char>{'a', 'b', 'j'}));
}

TEST(RiskLinks, EveryDeliveredLinkNamesAnExistingDocumentAndRegister) {
    for (int n = 1; n <= 40; ++n) {
        char id[8];
        std::snprintf(id, sizeof id, "R-%03d", n);
        const RiskControls c = defaultRiskControls(id);
        EXPECT_FALSE(c.docs.empty()) << id;
        for (const auto& d : c.docs) EXPECT_TRUE(libraryDocByFile(d + ".md")) << id << ": " << d;
        for (int r : c.regs) EXPECT_TRUE(registerByNr(r)) << id << ": R" << r;
        EXPECT_FALSE(defaultRiskNis2(id).empty()) << id;
    }
    EXPECT_TRUE(defaultRiskControls("R-023").regs.empty());
    EXPECT_EQ(defaultRiskNis2("R-036"), std::vector<char>{'c'});
    EXPECT_EQ(art21Label('h'), "Kryptografie/Verschlüsselung");
}

}  // namespace
}  // namespace meridal
