#include <gtest/gtest.h>

#include "deadlines/deadlines.hpp"
#include "deadlines/view.hpp"
#include "fakes/fake_ports.hpp"
#include "requirements/assessment.hpp"
#include "requirements/evidence.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

CivilDate day(int y, int m, int d) { return {y, m, d}; }

TEST(EvidenceValidity, ClassifiesAgainstTodayInCivilDays) {
    // Today 15.12.2025: the day itself is still valid, the day before has run out.
    struct Case {
        const char* stored;
        EvidenceKind kind;
        const char* badge;
    };
    const Case cases[] = {
        {"14.12.2025", EvidenceKind::Expired, "Nachweis abgelaufen"},
        {"01.01.2020", EvidenceKind::Expired, "Nachweis abgelaufen"},
        {"15.12.2025", EvidenceKind::Soon, "Nachweis läuft heute ab"},
        {"16.12.2025", EvidenceKind::Soon, "Nachweis läuft ab in 1 Tag"},
        {"14.01.2026", EvidenceKind::Soon, "Nachweis läuft ab in 30 Tagen"},
        {"15.01.2026", EvidenceKind::Valid, ""},
        {"", EvidenceKind::None, ""},
        {"unbefristet", EvidenceKind::None, ""},
    };
    State s;
    for (const Case& c : cases) {
        s.root["assessments"] = json::object{{"X", json::object{{"status", "Erfüllt"}, {"evGueltigBis", c.stored}}}};
        const auto v = evidenceValidity(s, "X", day(2025, 12, 15));
        EXPECT_EQ(v.kind, c.kind) << c.stored;
        EXPECT_EQ(evidenceBadgeText(v), c.badge) << c.stored;
    }
    EXPECT_EQ(evidenceValidity(s, "unknown", day(2025, 12, 15)).kind, EvidenceKind::None);
    EXPECT_FALSE(findKey(s.root["assessments"].as_object(), "unknown")) << "a read creates no record";
}

TEST(EvidenceValidity, TodayIsTheLocalDayAcrossAClockChange) {
    // Summer time begins 29.03.2026 at 01:00 UTC; a date counts in days, never in 24-hour steps.
    State s;
    s.root["assessments"] = json::object{{"X", json::object{{"evGueltigBis", "29.03.2026"}}}};
    struct Case {
        const char* instant;
        int offset;
        std::int64_t days;
        EvidenceKind kind;
    };
    const Case cases[] = {
        {"2026-03-28T22:30:00Z", 60, 1, EvidenceKind::Soon},    // 23:30 local, the day before
        {"2026-03-28T23:30:00Z", 60, 0, EvidenceKind::Soon},    // 00:30 local on the day
        {"2026-03-29T22:30:00Z", 120, -1, EvidenceKind::Expired},  // 00:30 local the day after
        {"2026-02-26T23:30:00Z", 60, 30, EvidenceKind::Soon},   // 27.02 local: 30 days across the change
        {"2026-02-25T23:30:00Z", 60, 31, EvidenceKind::Valid},
    };
    for (const Case& c : cases) {
        const auto v = evidenceValidity(s, "X", *parseIsoTimestamp(c.instant), c.offset);
        EXPECT_EQ(v.days, c.days) << c.instant;
        EXPECT_EQ(v.kind, c.kind) << c.instant;
    }
}

TEST(EvidenceValidity, TypedDatesAreNormalisedOrRefused) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"1.2.2027", "01.02.2027"},     {" 31.12.2026 ", "31.12.2026"}, {"1.1.27", "01.01.2027"},
        {"2027-03-01", "01.03.2027"},   {"", ""},                       {"   ", ""},
        {"31.02.2026", std::nullopt},   {"29.02.2027", std::nullopt},   {"01.01.2026 (jährlich)", std::nullopt},
        {"morgen", std::nullopt},       {"12/31/2026", std::nullopt},   {"01.13.2026", std::nullopt},
    };
    for (const auto& [typed, want] : cases) EXPECT_EQ(normaliseEvidenceDate(typed), want) << typed;
}

std::string card(const std::string& id) { return "[data-card=\"" + id + "\"]"; }
std::vector<EventNode> inCard(const std::string& id, EventNode inner) { return {std::move(inner), node("article", {{"card", id}})}; }

// Today on the fake clock is 15.12.2025 (local, UTC+1).
class EvidenceCard : public ::testing::Test {
protected:
    void SetUp() override {
        c = &t.boot();
        t.event("click", {node("button", {{"tab", "anforderungen"}})});
        t.event("click", {node("button", {{"reqcollapse", "none"}})});
    }
    void setDate(const std::string& id, const std::string& typed) {
        t.event("change", inCard(id, node("input", {{"evvalid", "1"}})), typed);
    }
    std::string stored(const std::string& id) { return evidenceValidity(c->state, id, c->requirements.today()).text; }
    TestApp t;
    Core* c = nullptr;
    const std::string a = "VdS10100-4.2-01", b = "VdS10100-4.2-02";
};

TEST_F(EvidenceCard, ADateIsOneUndoStepAuditedAndShownAsBadge) {
    t.event("click", inCard(a, node("button", {{"detailtoggle", "1"}})));
    EXPECT_NE(t.dom.html[card(a) + " .req-detail"].find("Nachweis gültig bis"), std::string::npos);
    const auto undos = c->undo.undoCount();
    setDate(a, "1.12.2025");
    EXPECT_EQ(stored(a), "01.12.2025");
    EXPECT_EQ(t.dom.values[card(a) + " [data-evvalid]"], "01.12.2025") << "the field shows the normal form";
    EXPECT_NE(t.dom.html[card(a) + " .ev-due"].find("Nachweis abgelaufen"), std::string::npos);
    EXPECT_EQ(t.dom.text["[data-cnt=\"nachweis|abgelaufen\"]"], "1");
    EXPECT_EQ(c->undo.undoCount(), undos + 1);
    const auto& log = c->state.list("auditLog");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(std::string(log.back().at("area").as_string()), "Anforderung " + a);
    EXPECT_EQ(log.back().at("action"), "Nachweis gültig bis geändert");
    EXPECT_EQ(log.back().at("detail"), "„“ → „01.12.2025“");
    t.timers.advance(400);
    EXPECT_NE(t.storedRecord().find("\"evGueltigBis\":\"01.12.2025\""), std::string::npos);

    // A wrong date is refused: the record, the field and the undo history keep the old value.
    setDate(a, "31.02.2026");
    EXPECT_EQ(stored(a), "01.12.2025");
    EXPECT_EQ(t.dom.values[card(a) + " [data-evvalid]"], "01.12.2025");
    EXPECT_EQ(t.toast(), "Ungültiges Datum – bitte als TT.MM.JJJJ eingeben (z. B. 31.12.2026)");
    EXPECT_TRUE(t.dom.hasClass(card(a) + " .ev-valid-msg", "is-error"));
    EXPECT_EQ(c->undo.undoCount(), undos + 1);
    setDate(a, "01.12.2025");
    EXPECT_EQ(c->undo.undoCount(), undos + 1) << "the same date again changes nothing";

    setDate(a, "20.12.2025");
    EXPECT_NE(t.dom.html[card(a) + " .ev-due"].find("Nachweis läuft ab in 5 Tagen"), std::string::npos);
    EXPECT_EQ(t.dom.text["[data-cnt=\"nachweis|abgelaufen\"]"], "0");
    EXPECT_EQ(t.dom.text["[data-cnt=\"nachweis|bald\"]"], "1");
    setDate(a, "");
    EXPECT_FALSE(findKey(getAssess(c->state, a), "evGueltigBis")) << "an emptied field removes the date";
    t.key("z", true);
    EXPECT_EQ(stored(a), "20.12.2025");
    t.key("z", true);
    EXPECT_EQ(stored(a), "01.12.2025");
}

TEST_F(EvidenceCard, SidebarFilterOverviewAndDeadlines) {
    setDate(a, "01.12.2025");
    setDate(b, "10.01.2026");
    t.event("change", {node("input", {{"reqfilter", "filterNachweis"}})}, std::string("abgelaufen"));
    ASSERT_EQ(c->requirements.filtered().size(), 1u);
    EXPECT_EQ(c->requirements.filtered()[0]->id, a);
    EXPECT_TRUE(t.dom.hasClass(card(b), "is-hidden"));
    EXPECT_FALSE(t.dom.hasClass(card(a), "is-hidden"));
    t.event("change", {node("input", {{"reqfilter", "filterNachweis"}})}, std::string("bald"));
    ASSERT_EQ(c->requirements.filtered().size(), 1u);
    EXPECT_EQ(c->requirements.filtered()[0]->id, b);
    // Under the filter a date that moves out of it hides the card.
    setDate(b, "10.06.2026");
    EXPECT_TRUE(c->requirements.filtered().empty());
    EXPECT_TRUE(t.dom.hasClass(card(b), "is-hidden"));
    setDate(b, "10.01.2026");

    // The overview counts the expired evidence and its tile sets the filter.
    t.event("click", {node("button", {{"tab", "uebersicht"}})});
    const std::string& dash = t.dom.html["view-uebersicht"];
    const auto tile = dash.find("data-dashevidence");
    ASSERT_NE(tile, std::string::npos);
    EXPECT_NE(dash.find(">1</span><span class=\"dash-tile-label\">Nachweis abgelaufen", tile), std::string::npos);
    t.event("click", {node("button", {{"dashevidence", "abgelaufen"}})});
    EXPECT_EQ(c->frame.currentView(), "anforderungen");
    EXPECT_EQ(ReqFilter::of(c->state).nachweis, "abgelaufen");

    // Each date is a deadline of the source "Anforderung"; its row jumps to the card.
    const auto items = collectFristen(c->state, c->fristen.today());
    std::vector<const FristItem*> anf;
    for (const auto& it : items)
        if (it.regNr == "ANF") anf.push_back(&it);
    ASSERT_EQ(anf.size(), 2u);
    EXPECT_EQ(anf[0]->reqId, a);
    EXPECT_EQ(anf[0]->regName, "Anforderung");
    EXPECT_EQ(anf[0]->fristArt, "Nachweis gültig bis");
    EXPECT_EQ(anf[0]->st.key, "overdue");
    EXPECT_EQ(anf[1]->st.key, "soon");
    t.event("click", {node("button", {{"tab", "fristen"}})});
    std::size_t row = 0;
    while (row < c->fristen.drawn().size() && c->fristen.drawn()[row].reqId != a) ++row;
    ASSERT_LT(row, c->fristen.drawn().size());
    t.dom.scrolls.clear();
    t.event("click", {node("div", {{"fristrow", std::to_string(row)}})});
    EXPECT_EQ(c->frame.currentView(), "anforderungen");
    t.timers.advance(100);
    ASSERT_FALSE(t.dom.scrolls.empty());
    EXPECT_EQ(t.dom.scrolls.back().selector, card(a));
    t.event("click", {node("button", {{"tab", "fristen"}})});
    t.event("click", {node("button", {{"fristicsall", "1"}})});
    ASSERT_FALSE(t.files.downloads.empty());
    std::string ics = t.files.downloads.back().content;
    for (std::size_t at; (at = ics.find("\r\n ")) != std::string::npos;) ics.erase(at, 3);  // unfolded
    EXPECT_NE(ics.find("Quelle/Register: Anforderung " + a), std::string::npos);
}

}  // namespace
}  // namespace meridal
