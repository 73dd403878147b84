#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "registers/view.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

// The chain of a control inside row `row` of register `nr`.
std::vector<EventNode> inRow(int nr, int row, EventNode inner) {
    return {std::move(inner), node("tr", {{"row", std::to_string(row)}}), node("section", {{"reg", std::to_string(nr)}})};
}
std::vector<EventNode> inCard(int nr, EventNode inner) {
    return {std::move(inner), node("section", {{"reg", std::to_string(nr)}})};
}
const RegisterDef& reg(int nr) { return *registerByNr(nr); }

class RegisterTab : public ::testing::Test {
protected:
    void SetUp() override {
        c = &t.boot();
        t.event("click", {node("button", {{"tab", "register"}})});
    }
    const std::string& html() { return t.dom.html["view-register"]; }
    TestApp t;
    Core* c = nullptr;
};

TEST_F(RegisterTab, ShowsTheRegistersOfThisTabWithTheirGuidelineChips) {
    for (int nr = 1; nr <= 32; ++nr) {
        const bool shown = html().find("id=\"reg-" + std::to_string(nr) + "\"") != std::string::npos;
        EXPECT_EQ(shown, !(nr == 1 || nr == 8 || nr == 9 || nr == 10 || nr == 27)) << nr;
    }
    struct Chips {
        int nr;
        std::vector<std::string> want;
    };
    for (const Chips& k : {Chips{3, {"10.2", "10.3", "10.6", "11.3"}}, Chips{12, {"A.2", "21.2", "4.4"}},
                           Chips{26, {"16.3", "16.6"}}, Chips{32, {"11.4"}}, Chips{9, {"A.2", "10.4", "10.6", "11.4", "11.6", "12.3", "14.4", "15.3"}}})
        EXPECT_EQ(klauselnForRegister(reg(k.nr)), k.want) << k.nr;
    EXPECT_NE(t.dom.html["view-register"].find("Register (Verzeichnisse)"), std::string::npos);
    t.event("click", {node("button", {{"tab", "risiko"}})});
    t.event("click", {node("button", {{"riskraw", "1"}})});  // the raw-data block of the cockpit
    EXPECT_NE(t.dom.html["riskRawBody"].find("id=\"reg-9\""), std::string::npos);
    EXPECT_NE(t.dom.html["riskRawBody"].find("id=\"reg-10\""), std::string::npos);
}

TEST_F(RegisterTab, ACellVisitIsOneUndoStepAndOneAuditEntryWhenChanged) {
    const auto cell = inRow(3, 0, node("textarea", {{"regcell", "1"}, {"undoField", "1"}}));
    const std::string before = regCell(getRegRows(c->state, reg(3))[0], 1);
    t.event("focusin", cell);
    for (const char* v : {"F", "Fi", "File"}) t.event("input", cell, std::string(v));
    t.event("blur", cell, std::string("File"));
    EXPECT_EQ(regCell(getRegRows(c->state, reg(3))[0], 1), "File");
    EXPECT_EQ(c->undo.undoCount(), 1u);
    const auto& log = c->state.list("auditLog");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].at("area"), "Register R3");
    EXPECT_EQ(log[0].at("action"), "Zelle geändert");
    EXPECT_EQ(textOf(&log[0].at("detail")), "Zeile 1 · " + Audit::auditDelta("Bezeichnung", before, "File"));
    // Entering and leaving without a change writes nothing to the log.
    t.event("focusin", cell);
    t.event("blur", cell, std::string("File"));
    EXPECT_EQ(c->state.list("auditLog").size(), 1u);
    t.key("z", true);
    EXPECT_EQ(regCell(getRegRows(c->state, reg(3))[0], 1), before);
}

TEST_F(RegisterTab, RowsAreAddedDeletedAndRestored) {
    const std::size_t n = reg(4).beispiele.size();
    t.event("click", inCard(4, node("button", {{"regadd", "1"}})));
    ASSERT_EQ(getRegRows(c->state, reg(4)).size(), n + 1);
    EXPECT_EQ(getRegRows(c->state, reg(4)).back().as_array().size(), reg(4).spalten.size());
    EXPECT_EQ(t.dom.text["#reg-4 .reg-count"], std::to_string(n + 1) + " Zeile(n)");
    const std::string second = regCell(getRegRows(c->state, reg(4))[1], 0);
    t.event("click", inRow(4, 0, node("button", {{"regdel", "1"}})));
    EXPECT_EQ(regCell(getRegRows(c->state, reg(4))[0], 0), second);
    t.event("click", inCard(4, node("button", {{"regrestore", "1"}})));
    ASSERT_TRUE(c->frame.confirmOpen());
    EXPECT_NE(t.dom.html["confirmRoot"].find("Beispiel-Daten wiederherstellen?"), std::string::npos);
    t.event("click", {node("button", {{"confirm", "ok"}})});
    EXPECT_EQ(getRegRows(c->state, reg(4)).size(), n);
    EXPECT_EQ(t.toast(), "Beispiele wiederhergestellt");
    EXPECT_EQ(c->undo.undoCount(), 3u);
}

TEST_F(RegisterTab, ColumnsMoveByTheirOriginalIndexAndWidthsAreClamped) {
    t.event("dragstart", inCard(3, node("th", {{"regcol", "0"}})));
    EXPECT_TRUE(c->onEvent(Event{"dragover", inCard(3, node("th", {{"regcol", "2"}}))}).preventDefault);
    EXPECT_FALSE(c->onEvent(Event{"dragover", inCard(4, node("th", {{"regcol", "2"}}))}).preventDefault) << "other registers refuse";
    t.event("drop", inCard(3, node("th", {{"regcol", "2"}})));
    const auto order = getColOrder(c->state, reg(3));
    EXPECT_EQ(std::vector<std::size_t>(order.begin(), order.begin() + 4), (std::vector<std::size_t>{1, 2, 0, 3}));
    // Editing afterwards still writes the original column.
    const auto cell = inRow(3, 0, node("textarea", {{"regcell", "0"}}));
    t.event("input", cell, std::string("SRV-99"));
    EXPECT_EQ(regCell(getRegRows(c->state, reg(3))[0], 0), "SRV-99");
    // Stored orders that are no permutation are ignored, not deleted.
    for (const char* bad : {"[0,1,2]", "[0,0,2,3,4,5,6,7,8,9,10,11,12]", "[0,1,2,3,4,5,6,7,8,9,10,11,\"x\"]"}) {
        c->state.settings()["regcolorder"].as_object()["6"] = json::parse(bad);
        EXPECT_EQ(getColOrder(c->state, reg(6))[0], 0u) << bad;
        EXPECT_TRUE(c->state.settings().at("regcolorder").as_object().contains("6"));
    }
    // Width drag: below 60 stays at 60; a stored 5 px falls back to the default.
    Event start{"ptrstart", inCard(3, node("span", {{"drag", "colwidth"}, {"gripcol", "1"}}))};
    start.x = 500;
    EXPECT_TRUE(c->onEvent(start).preventDefault);
    Event move = start;
    move.type = "ptrmove";
    move.x = 300;
    c->onEvent(move);
    move.type = "ptrend";
    c->onEvent(move);
    EXPECT_EQ(getColWidth(c->state, "3", 1), 60);
    c->state.settings()["regcolwidth"].as_object()["3"].as_object()["2"] = 5;
    EXPECT_FALSE(getColWidth(c->state, "3", 2));
    setColWidth(c->state, "__docreg", 4, 2000);
    EXPECT_EQ(getColWidth(c->state, "__docreg", 4), 900);
}

TEST_F(RegisterTab, FiltersHideRowsInOnePassAndRowIndicesStay) {
    // A copy: the state's lists may move while events are handled.
    const json::array rows = getRegRows(c->state, reg(9));
    std::size_t want = 0;
    for (const auto& r : rows)
        want += lowerDe(regCell(r, 4)).find("hoch") != std::string::npos && lowerDe(regCell(r, 10)).find("offen") != std::string::npos;
    t.event("click", {node("button", {{"tab", "risiko"}})});
    t.event("click", {node("button", {{"riskraw", "1"}})});
    t.event("input", inCard(9, node("input", {{"regfilter", "4"}})), std::string("hoch"));
    t.event("input", inCard(9, node("input", {{"regfilter", "10"}})), std::string("Offen"));
    EXPECT_EQ(t.dom.text["#reg-9 .reg-filter-info"],
              "Filter aktiv: " + std::to_string(want) + " von " + std::to_string(rows.size()) + " Zeilen sichtbar");
    EXPECT_TRUE(t.dom.hasClass("#reg-9 .reg-filter-reset", "active"));
    // Delete under a filter removes the row that was clicked.
    const std::string third = regCell(getRegRows(c->state, reg(9))[2], 0);
    t.event("click", inRow(9, 2, node("button", {{"regdel", "1"}})));
    for (const auto& r : getRegRows(c->state, reg(9))) EXPECT_NE(regCell(r, 0), third);
    t.event("click", inCard(9, node("button", {{"regfilterreset", "1"}})));
    EXPECT_EQ(t.dom.text["#reg-9 .reg-filter-info"], "");
}

TEST_F(RegisterTab, CsvExportAndImportThroughThePorts) {
    t.event("click", inCard(11, node("button", {{"regexport", "1"}})));
    ASSERT_EQ(t.files.downloads.size(), 1u);
    const auto& d = t.files.downloads[0];
    EXPECT_EQ(d.name, registerCsvName(reg(11)));
    EXPECT_EQ(d.content.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(t.toast(), "CSV exportiert: Register 11");
    t.fileChooser.next = FileChooser::Picked{"x.csv", "Schwachstellen-ID;System\r\nSV-1;Fertigungs-PC\r\n\r\n"};
    t.event("click", inCard(11, node("button", {{"regimport", "1"}})));
    ASSERT_EQ(getRegRows(c->state, reg(11)).size(), 1u);
    EXPECT_EQ(regCell(getRegRows(c->state, reg(11))[0], 1), "Fertigungs-PC");
    EXPECT_EQ(t.toast(), "1 Zeile(n) importiert");
    t.fileChooser.next = FileChooser::Picked{"x.csv", "\"offen"};
    t.event("click", inCard(11, node("button", {{"regimport", "1"}})));
    EXPECT_EQ(t.toast(), "CSV-Import fehlgeschlagen");
    t.fileChooser.next = FileChooser::Picked{"x.csv", "Schwachstellen-ID\r\n"};
    t.event("click", inCard(11, node("button", {{"regimport", "1"}})));
    EXPECT_EQ(t.toast(), "CSV leer");
    EXPECT_EQ(getRegRows(c->state, reg(11)).size(), 1u) << "nothing replaced";
}

TEST_F(RegisterTab, JumpsLandOnTheRightTabAndCard) {
    struct Jump {
        const char* target;
        const char* tab;
        const char* card;
    };
    for (const Jump& j : {Jump{"8", "register", "#reg-6"}, Jump{"9", "risiko", "#reg-9"}, Jump{"27", "lieferanten", "#reg-27"},
                          Jump{"1", "dokumente", ""}, Jump{"BIA", "bia", ""}, Jump{"14", "register", "#reg-14"}}) {
        t.dom.scrolls.clear();
        c->registers.fristJumpToRegister(j.target);
        EXPECT_EQ(c->frame.currentView(), j.tab) << j.target;
        t.timers.advance(90);
        if (*j.card) {
            ASSERT_FALSE(t.dom.scrolls.empty()) << j.target;
            EXPECT_EQ(t.dom.scrolls.back().selector, j.card);
            EXPECT_EQ(t.dom.scrolls.back().align, ScrollAlign::Start);
        }
    }
    t.event("click", {node("button", {{"regzoom", "10"}})});
    t.event("click", {node("button", {{"regzoom", "10"}})});
    t.event("click", {node("button", {{"regzoom", "10"}})});
    EXPECT_EQ(c->state.settings().at("regZoom"), 120);
    EXPECT_EQ(t.dom.text[".reg-zoom-value"], "120%");
}

}  // namespace
}  // namespace meridal
