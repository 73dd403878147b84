#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "requirements/assessment.hpp"

using namespace meridal;
using namespace meridal::test;

namespace {

std::vector<EventNode> cardChain(const std::string& id, EventNode inner) {
    return {std::move(inner), node("div", {{"card", id}})};
}

struct KeptTexts : ::testing::Test {
    TestApp t;
    Core* c = nullptr;
    void SetUp() override {
        c = &t.boot();
        t.event("click", {node("button", {{"tab", "anforderungen"}})});
        // A record with evidence images, so that a text made needlessly would show.
        for (int i = 0; i < 5; ++i) {
            auto& rec = getAssess(c->state, "VdS10100-4.2-0" + std::to_string(i + 1));
            rec["evAttach"].as_array().push_back(
                json::object{{"type", "img"}, {"data", "data:image/jpeg;base64," + std::string(200000, 'A')}, {"name", "b.jpg"}});
        }
        c->texts.touchAll();
        t.timers.advance(1000);
    }
    // The saved text and the record must say the same.
    void expectSavedIsRecord() {
        const json::value saved = json::parse(t.storedRecord());
        EXPECT_EQ(saved.at("assessments"), c->state.root.at("assessments"));
        EXPECT_EQ(saved.at("register"), c->state.root.at("register"));
    }
    void clickStatus(const std::string& id) { t.event("click", cardChain(id, node("button", {{"cycle", "1"}}))); }
};

TEST_F(KeptTexts, AClickMakesOnlyTheTextOfThePartItChanges) {
    clickStatus("VdS10100-4.2-01");
    t.timers.advance(0);
    const auto before = c->texts.made();
    clickStatus("VdS10100-4.2-02");
    t.timers.advance(0);
    EXPECT_LE(c->texts.made() - before, 2u) << "the snapshot and the save make the one changed record";
    expectSavedIsRecord();
    t.key("z", true);
    EXPECT_EQ(statusOf(c->state, "VdS10100-4.2-02"), "Offen");
    EXPECT_EQ(statusOf(c->state, "VdS10100-4.2-01"), "In Arbeit") << "undo takes back only the last click";
}

TEST_F(KeptTexts, AChangeNobodyAnnouncedIsStillSavedAndSnapshotted) {
    // A timer that changes a part without saying so, as future code might.
    t.timers.start("quiet", 10, [this] { getAssess(c->state, "VdS10100-4.2-03")["kommentar"] = "still geändert"; });
    t.timers.advance(20);
    clickStatus("VdS10100-4.2-04");
    t.timers.advance(0);
    expectSavedIsRecord();
    EXPECT_NE(t.storedRecord().find("still geändert"), std::string::npos);
    t.key("z", true);
    EXPECT_EQ(textOf(findKey(getAssess(c->state, "VdS10100-4.2-03"), "kommentar")), "still geändert")
        << "undoing the click keeps the earlier change";
}

TEST_F(KeptTexts, TypingThenClickingThenUndoingKeepsEveryStepExact) {
    const std::string id = "VdS10100-4.2-05";
    const auto field = cardChain(id, node("textarea", {{"field", "kommentar"}, {"undoField", "1"}}));
    t.event("focusin", field);
    for (const char* v : {"A", "AB", "ABC"}) t.event("input", field, std::string(v));
    t.event("blur", field);
    clickStatus(id);
    t.timers.advance(1000);
    expectSavedIsRecord();
    t.key("z", true);
    EXPECT_EQ(statusOf(c->state, id), "Offen");
    EXPECT_EQ(textOf(findKey(getAssess(c->state, id), "kommentar")), "ABC");
    t.key("z", true);
    EXPECT_EQ(textOf(findKey(getAssess(c->state, id), "kommentar")), "");
    t.key("y", true);
    t.timers.advance(1000);
    expectSavedIsRecord();
}

}  // namespace
