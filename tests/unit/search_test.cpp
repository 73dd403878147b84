#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/fake_ports.hpp"
#include "registers/rows.hpp"
#include "requirements/catalogue.hpp"
#include "shell/glossary.hpp"
#include "shell/search.hpp"

namespace meridal {
namespace {

// A register of one row. Written out because `json::array{json::array{…}}` with a single element
// is a copy for one compiler and a one-element list for another.
json::array oneRow(json::array row) {
    json::array rows;
    rows.push_back(std::move(row));
    return rows;
}

using test::node;
using test::occurrences;
using test::TestApp;

const EventNode kField = node("input", {{"gsfield", "1"}}, "gsInput");
std::vector<EventNode> inSearch(EventNode inner) { return {std::move(inner), node("div", {}, "gsWrap")}; }

class Search : public ::testing::Test {
protected:
    void SetUp() override { c = &t.boot(); }
    void setRows(int nr, json::array rows) { registersObj()[regKey(nr)] = std::move(rows); }
    json::object& registersObj() { return c->state.root["register"].as_object(); }
    // Types the text and lets the pause pass.
    void type(const std::string& q) {
        t.event("input", inSearch(kField), q);
        t.timers.advance(200);
    }
    const GsGroup* group(const std::vector<GsGroup>& gs, const std::string& name) {
        for (const auto& g : gs)
            if (g.name == name) return &g;
        return nullptr;
    }
    const std::string& list() { return t.dom.html["gsList"]; }
    TestApp t;
    Core* c = nullptr;
};

json::array rowsWith(int n, const std::string& text) {
    json::array rows;
    for (int i = 0; i < n; ++i) rows.push_back(json::array{"Zeile" + std::to_string(i), text});
    return rows;
}

TEST_F(Search, OneCharacterShowsNothingTwoSearchAfterThePause) {
    t.event("input", inSearch(kField), std::string("i"));
    EXPECT_TRUE(t.dom.hasClass("#gsWrap", "has-text")) << "the clear button shows while the field holds text";
    t.timers.advance(200);
    EXPECT_FALSE(c->search.open());
    EXPECT_TRUE(list().empty());
    t.event("input", inSearch(kField), std::string("is"));
    t.timers.advance(199);
    EXPECT_FALSE(c->search.open()) << "only after 200 ms without typing";
    t.timers.advance(1);
    EXPECT_TRUE(c->search.open());
    EXPECT_TRUE(t.dom.hasClass("#gsList", "open"));
    EXPECT_NE(list().find("Anforderungen"), std::string::npos);
    type("qqxqq");
    EXPECT_NE(list().find("Keine Treffer für „qqxqq“."), std::string::npos);
}

TEST_F(Search, CountsEveryFurtherHitAndAPlainNameHitOnlyWithoutRowHits) {
    setRows(5, rowsWith(20, "Zzqx-System"));
    type("zzqx");
    EXPECT_EQ(occurrences(list(), "class=\"gs-hit\""), 8u);
    EXPECT_NE(list().find("+ 12 weitere…"), std::string::npos);

    // Register 27's name: its rows hold the name too, register 2 only mentions it in a row.
    const std::string name = std::string(registerByNr(27)->name);
    setRows(27, oneRow(json::array{"ACME", name}));
    setRows(2, oneRow(json::array{"ISB", "pflegt das " + name}));
    const auto gs = c->search.gsSearch(name);
    const GsGroup* reg = group(gs, "Register");
    ASSERT_NE(reg, nullptr);
    std::vector<std::string> labels;
    for (const auto& h : reg->hits) labels.push_back(h.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"R2 · ISB", "R27 · ACME"})) << "catalogue order, no name hit beside row hits";
    EXPECT_EQ(reg->hits[1].subtitle, name);

    // An emptied register has no rows; its name still matches.
    setRows(27, json::array{});
    const auto byName = c->search.gsSearch(name);
    const auto& hits = group(byName, "Register")->hits;
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].label, "R27 · " + name);
    EXPECT_EQ(hits[1].subtitle, "Register");
    // A row without text in its first cells is named by its number.
    setRows(4, oneRow(json::array{"", " ", "Qwzq"}));
    EXPECT_EQ(group(c->search.gsSearch("qwzq"), "Register")->hits.at(0).label, "R4 · Qwzq");
    setRows(4, json::array{json::array{"", ""}, json::array{"", "", ""}});
    const auto r4 = c->search.gsSearch("r4");
    const auto& r4hits = group(r4, "Register")->hits;
    EXPECT_TRUE(std::any_of(r4hits.begin(), r4hits.end(), [](const GsHit& h) {
        return h.label == "R4 · " + std::string(registerByNr(4)->name) && h.subtitle == "Register";
    }));
}

TEST_F(Search, FoldsGermanCaseAndEscapesWhatItMarks) {
    const auto upper = c->search.gsSearch("ÄNDERUNG");
    const auto lower = c->search.gsSearch("änderung");
    ASSERT_NE(group(upper, "Anforderungen"), nullptr);
    EXPECT_GT(group(upper, "Anforderungen")->total, 0u);
    EXPECT_EQ(group(upper, "Anforderungen")->total, group(lower, "Anforderungen")->total);

    struct Case {
        const char* text;
        const char* query;
        const char* want;
    };
    for (const Case& k : {Case{"<b>R&D</b>", "r&d", "&lt;b&gt;<mark>R&amp;D</mark>&lt;/b&gt;"},
                          Case{"<b>R&D</b>", "amp", "&lt;b&gt;R&amp;D&lt;/b&gt;"},
                          Case{"Änderung der Änderung", "ÄND", "<mark>Änd</mark>erung der Änderung"},
                          Case{"Ohne Treffer", "xy", "Ohne Treffer"}})
        EXPECT_EQ(gsHighlight(k.text, k.query), k.want) << k.text << " / " << k.query;

    setRows(3, oneRow(json::array{"<b>R&D</b>", "Labor"}));
    type("r&d");
    EXPECT_NE(list().find("R3 · &lt;b&gt;<mark>R&amp;D</mark>&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(list().find("<b>"), std::string::npos);
    type("amp");
    EXPECT_EQ(list().find("R3 ·"), std::string::npos) << "the escaped form is not searched";
}

TEST_F(Search, FollowsACellEditAndItsUndo) {
    t.event("click", {node("button", {{"tab", "register"}})});
    const std::vector<EventNode> cell{node("textarea", {{"regcell", "1"}, {"undoField", "1"}}), node("tr", {{"row", "0"}}),
                                      node("section", {{"reg", "3"}})};
    const std::string before = regCell(getRegRows(c->state, *registerByNr(3))[0], 1);
    ASSERT_FALSE(before.empty());
    EXPECT_NE(group(c->search.gsSearch(before), "Register"), nullptr);
    t.event("focusin", cell);
    t.event("input", cell, std::string("Quarzuhr"));
    t.event("blur", cell, std::string("Quarzuhr"));
    EXPECT_EQ(group(c->search.gsSearch("quarzuhr"), "Register")->total, 1u);
    c->undo.undo();
    EXPECT_EQ(group(c->search.gsSearch("quarzuhr"), "Register"), nullptr);
    EXPECT_NE(group(c->search.gsSearch(before), "Register"), nullptr);
}

TEST_F(Search, EnterSearchesAPendingQueryAndChoosingCancelsIt) {
    t.event("input", inSearch(kField), std::string("Informationssicherheitsleitlinie"));
    t.key("Enter", false);  // not a field event: the document's shortcuts ignore it
    t.event("keydown", inSearch(kField));
    EXPECT_EQ(c->frame.currentView(), "uebersicht") << "an event without a key does nothing";
    Event e;
    e.type = "keydown";
    e.key = "Enter";
    e.chain = inSearch(kField);
    c->onEvent(e);
    EXPECT_NE(c->frame.currentView(), "uebersicht") << "the first hit was chosen at once";
    EXPECT_FALSE(c->search.open());
    EXPECT_EQ(t.dom.values["#gsInput"], "");
    EXPECT_FALSE(t.timers.has("gsSearch"));
    t.timers.advance(500);
    EXPECT_FALSE(c->search.open()) << "the list does not reopen later";

    // Enter without hits does nothing; Escape closes, a second one clears.
    type("qqxqq");
    const std::string view = c->frame.currentView();
    e.key = "Enter";
    c->onEvent(e);
    EXPECT_EQ(c->frame.currentView(), view);
    e.key = "Escape";
    c->onEvent(e);
    EXPECT_FALSE(c->search.open());
    c->onEvent(e);
    EXPECT_EQ(t.dom.values["#gsInput"], "");
    EXPECT_FALSE(t.dom.hasClass("#gsWrap", "has-text"));

    type("isms");
    t.event("click", inSearch(kField));
    EXPECT_TRUE(c->search.open()) << "a click inside keeps it";
    t.event("click", {node("button", {{"tab", "bia"}})});
    EXPECT_FALSE(c->search.open());
    type("isms");
    t.event("click", inSearch(node("button", {{"gsclear", "1"}}, "gsClear")));
    EXPECT_FALSE(c->search.open());
    EXPECT_EQ(t.dom.focused.back(), "#gsInput");
}

TEST_F(Search, JumpsLandOnAVisibleTarget) {
    // A requirement under a status filter that hides it, in a collapsed group.
    const Anforderung& a = anforderungen().front();
    c->state.settings()["filterStatus"] = "Erfüllt";
    const std::string grp = a.kapitel + "|" + a.kapitel_titel;
    c->state.settings()["collapsedGroups"] = json::object{{grp, true}};
    c->search.gsGo("req", a.id);
    EXPECT_EQ(c->frame.currentView(), "anforderungen");
    EXPECT_EQ(c->state.settings().at("filterStatus"), "alle");
    EXPECT_FALSE(c->state.settings().at("collapsedGroups").at(grp).as_bool());
    t.timers.advance(60);
    ASSERT_FALSE(t.dom.scrolls.empty());
    EXPECT_EQ(t.dom.scrolls.back().align, ScrollAlign::Center);
    EXPECT_NE(t.dom.scrolls.back().selector.find(a.id), std::string::npos);

    struct Reg {
        const char* key;
        const char* view;
        const char* card;
    };
    for (const Reg& k : {Reg{"8", "register", "#reg-6"}, Reg{"27", "lieferanten", "#reg-27"}, Reg{"9", "risiko", "#reg-9"}}) {
        c->search.gsGo("reg", k.key);
        EXPECT_EQ(c->frame.currentView(), k.view) << k.key;
        t.timers.advance(90);
        EXPECT_EQ(t.dom.scrolls.back().selector, k.card);
        EXPECT_EQ(t.dom.scrolls.back().align, ScrollAlign::Start);
    }

    // A document hidden by the tab's own search, in a group that is not open.
    const auto& docs = c->search.gsSearch("Nutzung von KI-Systemen");
    const GsGroup* dg = group(docs, "Dokumente");
    ASSERT_NE(dg, nullptr);
    const std::string file = dg->hits.front().key;
    c->documents.applyDocSearch("nichts passt hierauf");
    c->search.gsGo("doc", file);
    EXPECT_EQ(c->frame.currentView(), "dokumente");
    t.timers.advance(90);
    EXPECT_NE(t.dom.scrolls.back().selector.find(file), std::string::npos);
    bool groupOpened = false;
    for (const auto& [k, on] : t.dom.classes)
        if (on && k.find("docgroup") != std::string::npos && k.find("|open") != std::string::npos) groupOpened = true;
    EXPECT_TRUE(groupOpened);

    c->search.gsGo("gloss", "ISMS");
    EXPECT_EQ(c->frame.currentView(), "glossar");
    c->search.gsGo("plan", "x");
    EXPECT_EQ(c->frame.currentView(), "start");
}

TEST(Glossary, ViewShowsEighteenTermsWithTheirTooltips) {
    EXPECT_EQ(glossaryEntries().size(), 18u);
    const std::string html = renderGlossar();
    EXPECT_EQ(occurrences(html, "class=\"gloss-term"), 18u);
    EXPECT_EQ(occurrences(html, "<section"), 4u);
    EXPECT_NE(html.find("title=\"" + std::string(tipFor("Kritisch")).substr(0, 20)), std::string::npos);
    EXPECT_EQ(occurrences(html, "has-tip"), 8u) << "the three bindingness levels and five tiers";
    EXPECT_EQ(tipFor("ISMS"), "");
}

TEST_F(Search, HelpViewHasItsTenSectionsAndKeepsTheUpdateBox) {
    c->hilfeUpdateHtml = [] { return std::string("<p id=\"letzterStand\">geprüft</p>"); };
    t.event("click", {node("button", {{"tab", "hilfe"}})});
    const std::string& html = t.dom.html["view-hilfe"];
    EXPECT_NE(html.find("<h2>Hilfe &amp; Info</h2>"), std::string::npos);
    EXPECT_EQ(occurrences(html, "<section"), 9u) << "nine sections below the heading";
    for (const char* s : {"Schnellstart – in dieser Reihenfolge ausfüllen", "Bedien-Tipps je Bereich", "Über", "Meine Webseite", "Support",
                          "Update", "Datenschutz-Hinweis", "Haftungsausschluss", "Impressum"})
        EXPECT_NE(html.find(std::string("<h3>") + s + "</h3>"), std::string::npos) << s;
    EXPECT_NE(html.find("<div id=\"hilfeUpdate\" class=\"hilfe-update\"><p id=\"letzterStand\">"), std::string::npos);
    EXPECT_NE(html.find("Version: " + std::string(APP_VERSION)), std::string::npos);
    EXPECT_NE(html.find("Feedback-Formular („💬 Feedback“)"), std::string::npos) << "the privacy note names the form that sends";
    EXPECT_EQ(occurrences(html, "<li><strong>"), 10u);
}

}  // namespace
}  // namespace meridal
