#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fakes/fake_ports.hpp"
#include "requirements/assessment.hpp"
#include "requirements/itact.hpp"
#include "requirements/names.hpp"

using namespace meridal;
using namespace meridal::test;

namespace {

std::vector<std::string> labels(const std::vector<ReqGroup>& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups) out.push_back(g.label);
    return out;
}

std::string S(const json::value& v) { return textOf(&v); }

void setStatus(Core& c, const std::string& id, const std::string& st) { getAssess(c.state, id)["status"] = st; }

TEST(Assessment, PercentRoundsHalvesUp) {
    const std::vector<std::tuple<long, long, int>> cases = {{0, 0, 0}, {1, 2, 50},   {1, 3, 33},  {2, 3, 67},
                                                             {1, 8, 13}, {1, 200, 1}, {351, 351, 100}, {0, 351, 0}};
    for (auto [part, total, want] : cases) EXPECT_EQ(pct(part, total), want) << part << "/" << total;
}

TEST(Assessment, RecordsAreCreatedOnReadAndCompleted) {
    State s;
    s.root = initialState();
    s.field("assessments")["VdS10100-4.2-01"] = json::object{{"status", "Erfüllt"}, {"kommentar", "ok"}};
    auto& rec = getAssess(s, "VdS10100-4.2-01");
    EXPECT_TRUE(rec.at("evAttach").is_array());
    EXPECT_TRUE(rec.at("evLinks").is_array());
    EXPECT_EQ(rec.at("kommentar"), "ok");
    EXPECT_EQ(getAssess(s, "VdS10100-4.2-02").at("status"), "Offen");
    EXPECT_EQ(nextStatus("N.A."), "Offen");
    EXPECT_EQ(nextStatus("veraltet"), "In Arbeit");
    EXPECT_TRUE(statusComplete("N.A."));
    EXPECT_FALSE(statusComplete("Teilweise"));
}

TEST(Assessment, KeyFiguresCountUnknownStatusesAsOpen) {
    TestApp t;
    Core& c = t.boot();
    std::vector<const Anforderung*> all;
    for (const auto& a : anforderungen()) all.push_back(&a);
    for (const auto* a : all) setStatus(c, a->id, "N.A.");
    EXPECT_EQ(fulfilment(c.state, all), 100);
    setStatus(c, all[0]->id, "aus Import");
    setStatus(c, all[1]->id, "Teilweise");
    setStatus(c, all[2]->id, "Nicht erfüllt");
    setStatus(c, all[3]->id, "In Arbeit");
    const ReqKpis k = computeKpis(c.state, all);
    EXPECT_EQ(k.shown, 351);
    EXPECT_EQ(k.complete, 347);
    EXPECT_EQ(k.offen, 1);
    EXPECT_EQ(k.teil, 1);
    EXPECT_EQ(k.nicht, 1);
    EXPECT_EQ(k.arbeit, 1);
    EXPECT_EQ(k.degree, 99);
    EXPECT_EQ(computeKpis(c.state, {}).degree, 0);
}

TEST(Assessment, SearchCoversCatalogueFieldsAndNis2CategoriesButNotComments) {
    TestApp t;
    Core& c = t.boot();
    getAssess(c.state, "VdS10100-4.2-01")["kommentar"] = "Zauberwort";
    auto hits = [&](const std::string& q) {
        c.state.settings()["search"] = q;
        return filteredRequirements(c.state);
    };
    EXPECT_TRUE(hits("Zauberwort").empty());
    EXPECT_EQ(hits("VdS10100-4.2-01").size(), 1u);
    EXPECT_EQ(hits("  vds10100-4.2-0").size(), 9u) << "trimmed, case-insensitive";
    const Anforderung* a = anforderungById("VdS10100-4.2-01");
    const auto cats = nis2Categories(*a);
    ASSERT_FALSE(cats.empty());
    const auto byCategory = hits(cats[0]);
    EXPECT_NE(std::find(byCategory.begin(), byCategory.end(), a), byCategory.end());
    c.state.settings()["search"] = "";
    c.state.settings()["filterVerb"] = "Optional";
    c.state.settings()["filterTier"] = "Allgemein";
    for (const auto* r : filteredRequirements(c.state)) {
        EXPECT_EQ(r->verbindlichkeit, "Optional");
        EXPECT_EQ(r->tier, "Allgemein");
    }
    c.state.settings()["filterStatus"] = "Erfüllt";
    EXPECT_TRUE(filteredRequirements(c.state).empty());
}

TEST(Assessment, GroupingAndSortModes) {
    TestApp t;
    Core& c = t.boot();
    auto& st = c.state.settings();
    auto groups = [&] { return groupRequirements(c.state, filteredRequirements(c.state)); };

    auto g = groups();  // by chapter, catalogue order, with the two information groups
    EXPECT_EQ(g.size(), 22u);
    EXPECT_EQ(labels(g)[0], "1. Allgemeines");
    EXPECT_EQ(labels(g)[1], "2. Normative Verweisungen");
    EXPECT_TRUE(g[1].info && g[2].info);
    EXPECT_EQ(labels(g)[3], "4. Organisatorische Strukturen");
    EXPECT_EQ(g.back().label, "A. Verfahren und Risikomanagement");
    EXPECT_EQ(g[3].items.front()->id, "VdS10100-4.2-01");

    st["search"] = "Krise";
    for (const auto& grp : groups()) EXPECT_FALSE(grp.info) << "no information groups under a filter";
    st["search"] = "";

    st["reqSort"] = "nis2";  // groups by their smallest NIS-2 key, information groups last
    g = groups();
    EXPECT_TRUE(g[g.size() - 1].info && g[g.size() - 2].info);
    for (const auto& grp : g) {
        for (std::size_t i = 1; i < grp.items.size(); ++i)
            EXPECT_LE(nis2SortKey(*grp.items[i - 1]), nis2SortKey(*grp.items[i])) << grp.label;
    }

    st["group"] = "nis2";
    st["reqSort"] = "vds";  // first-appearance order, catalogue order inside
    g = groups();
    EXPECT_EQ(g.front().label, nis2PrimaryGroup(anforderungen().front()));
    std::size_t total = 0;
    for (const auto& grp : g) {
        EXPECT_FALSE(grp.info);
        total += grp.items.size();
        if (grp.label == NIS2_GROUP_NONE) EXPECT_EQ(grp.items.size(), 89u);
    }
    EXPECT_EQ(total, 351u);

    st["reqSort"] = "nis2";
    g = groups();
    EXPECT_EQ(g.back().label, NIS2_GROUP_NONE) << "no NIS-2 reference sorts last";
}

TEST(Assessment, InstantNis2NeverOverwritesWhatTheUserWrote) {
    TestApp t;
    Core& c = t.boot();
    getAssess(c.state, "VdS10100-4.2-01")["evidenz"] = "Eigener Nachweis";
    getAssess(c.state, "VdS10100-4.2-02")["evidenz"] = "Umgesetzt – Nachweis liegt vor (Instant NIS2)";
    getAssess(c.state, "VdS10100-4.2-03")["kommentar"] = 7;
    EXPECT_EQ(instantNis2Apply(c.state), 351);
    EXPECT_EQ(getAssess(c.state, "VdS10100-4.2-01").at("evidenz"), "Eigener Nachweis");
    EXPECT_EQ(S(getAssess(c.state, "VdS10100-4.2-02").at("evidenz")), nachweisSuggestion("VdS10100-4.2-02"));
    EXPECT_EQ(getAssess(c.state, "VdS10100-4.2-03").at("kommentar"), "");
    // A requirement without suggestion gets the generic text, which a second run keeps.
    for (const auto& a : anforderungen()) {
        EXPECT_EQ(getAssess(c.state, a.id).at("status"), "Erfüllt");
        if (a.id != "VdS10100-4.2-01" && nachweisSuggestion(a.id).empty())
            EXPECT_EQ(S(getAssess(c.state, a.id).at("evidenz")), INSTANT_NIS2_EVIDENCE);
    }
    const std::string first = serializeState(c.state);
    instantNis2Apply(c.state);
    EXPECT_EQ(serializeState(c.state), first);
    EXPECT_EQ(withSuggestion("  ", "Dokumente: X"), "Dokumente: X");
    EXPECT_EQ(withSuggestion("Meins \n\n", "Dokumente: X"), "Meins\nDokumente: X");
}

std::string card(const std::string& id) { return "[data-card=\"" + id + "\"]"; }
// The target chain of a control inside a card.
std::vector<EventNode> inCard(const std::string& id, EventNode inner) {
    return {std::move(inner), node("article", {{"card", id}})};
}

class RequirementsTab : public ::testing::Test {
protected:
    void SetUp() override {
        c = &t.boot();
        t.event("click", {node("button", {{"tab", "anforderungen"}})});
    }
    const std::string& html() { return t.dom.html["view-anforderungen"]; }
    TestApp t;
    Core* c = nullptr;
};

TEST_F(RequirementsTab, StatusChangePatchesTheCardInPlace) {
    const int renders = c->requirements.listRenders();
    t.event("click", inCard("VdS10100-4.2-01", node("button", {{"cycle", "1"}})));
    EXPECT_EQ(statusOf(c->state, "VdS10100-4.2-01"), "In Arbeit");
    EXPECT_EQ(c->requirements.listRenders(), renders) << "no list rebuild";
    EXPECT_FALSE(t.dom.hasClass(card("VdS10100-4.2-01"), "st-offen"));
    EXPECT_TRUE(t.dom.hasClass(card("VdS10100-4.2-01"), "st-arbeit"));
    EXPECT_EQ(t.dom.text[card("VdS10100-4.2-01") + " .st-label"], "In Arbeit");
    EXPECT_EQ(t.dom.text["[data-cnt=\"status|In Arbeit\"]"], "1");
    EXPECT_EQ(t.dom.text["[data-cnt=\"status|Offen\"]"], "350");
    // The shared status menu: one at a time, picking sets the status and closes it.
    t.event("click", inCard("VdS10100-4.2-02", node("button", {{"stmenu", "1"}})));
    EXPECT_TRUE(c->requirements.statusMenuOpen());
    EXPECT_NE(t.dom.html[card("VdS10100-4.2-02") + " .st-pop"].find("data-stpick=\"N.A.\""), std::string::npos);
    t.event("click", inCard("VdS10100-4.2-02", node("button", {{"stpick", "Erfüllt"}})));
    EXPECT_FALSE(c->requirements.statusMenuOpen());
    EXPECT_EQ(t.dom.html[card("VdS10100-4.2-02") + " .st-pop"], "");
    // Chapter 4 is the second group with requirements: 1 of 30 complete.
    EXPECT_EQ(t.dom.text["[data-grpidx=\"1\"] .grp-pct"], "3%");
    EXPECT_EQ(t.dom.attrs["[data-grpidx=\"1\"] .bar-fill|style"], "width:3%");
    const auto& log = c->state.list("auditLog");
    EXPECT_EQ(log[log.size() - 2].at("area"), "Anforderung VdS10100-4.2-01");
    EXPECT_EQ(log[log.size() - 2].at("detail"), "„Offen“ → „In Arbeit“");
    EXPECT_EQ(c->undo.undoCount(), 2u);
    EXPECT_NE(t.storedRecord().find("\"VdS10100-4.2-02\":{\"status\":\"Erfüllt\""), std::string::npos);
    t.event("click", inCard("VdS10100-4.2-02", node("button", {{"stmenu", "1"}})));
    t.event("click", inCard("VdS10100-4.2-02", node("button", {{"stpick", "Erfüllt"}})));
    EXPECT_EQ(c->undo.undoCount(), 2u) << "the same status again changes nothing";
    t.event("click", inCard("VdS10100-4.2-03", node("button", {{"stmenu", "1"}})));
    t.event("click", {node("button", {{"tab", "anforderungen"}})});
    EXPECT_FALSE(c->requirements.statusMenuOpen()) << "a click elsewhere closes the menu";
    EXPECT_EQ(renders, c->requirements.listRenders());
}

TEST_F(RequirementsTab, UnderAStatusFilterTheListFollowsAfterAPause) {
    t.event("change", {node("input", {{"reqfilter", "filterStatus"}})}, std::string("Offen"));
    const int renders = c->requirements.listRenders();
    t.event("click", inCard("VdS10100-4.2-01", node("button", {{"cycle", "1"}})));
    t.timers.advance(400);
    t.event("click", inCard("VdS10100-4.2-02", node("button", {{"cycle", "1"}})));
    t.timers.advance(649);
    EXPECT_FALSE(t.dom.hasClass(card("VdS10100-4.2-01"), "is-hidden"));
    t.timers.advance(1);
    EXPECT_TRUE(t.dom.hasClass(card("VdS10100-4.2-01"), "is-hidden"));
    EXPECT_TRUE(t.dom.hasClass(card("VdS10100-4.2-02"), "is-hidden"));
    EXPECT_EQ(c->requirements.listRenders(), renders) << "patched, not rebuilt";
    EXPECT_EQ(t.dom.text["[data-grpidx=\"1\"] .grp-count"], "28");
}

// Every card that is in the document is hidden exactly when the filter rejects it, and every
// group shows the number of its matching cards; the list is patched when its layout fits.
void expectShowsExactly(TestApp& t, Core& c, const std::vector<const Anforderung*>& want) {
    std::set<std::string> wanted;
    for (const auto* a : want) wanted.insert(a->id);
    std::size_t shown = 0;
    for (std::size_t g = 0; g < c.requirements.renderedGroups().size(); ++g) {
        const auto& grp = c.requirements.renderedGroups()[g];
        std::size_t n = 0;
        for (const auto& id : grp.ids) {
            const bool match = wanted.count(id) > 0;
            n += match;
            const std::string sel = "[data-card=\"" + id + "\"]|is-hidden";
            const auto it = t.dom.classes.find(sel);
            if (it != t.dom.classes.end()) {
                EXPECT_EQ(it->second, !match) << id;
                continue;
            }
            // Not patched since it was drawn: the markup says it.
            for (const auto& [where, markup] : t.dom.html) {
                const auto at = markup.find("data-card=\"" + id + "\"");
                if (at == std::string::npos) continue;
                const auto tag = markup.rfind("<article", at);
                EXPECT_EQ(markup.substr(tag, at - tag).find("is-hidden") != std::string::npos, !match) << id << " in " << where;
            }
        }
        EXPECT_EQ(grp.shown.size(), n) << grp.key;
        shown += n;
    }
    EXPECT_EQ(shown, wanted.size());
}

TEST_F(RequirementsTab, FiltersPatchWhichCardsAreShown) {
    t.event("click", {node("button", {{"reqcollapse", "none"}})});
    const int renders = c->requirements.listRenders();
    struct Step {
        const char* key;
        const char* value;
    };
    for (const Step& st : {Step{"filterVerb", "Pflicht"}, Step{"filterTier", "Mobil"}, Step{"filterVerb", "alle"},
                           Step{"filterTier", "alle"}}) {
        t.event("change", {node("input", {{"reqfilter", st.key}})}, std::string(st.value));
        expectShowsExactly(t, *c, filteredRequirements(c->state));
        EXPECT_TRUE(t.dom.hasClass("[data-radio=\"" + std::string(st.key) + "|" + st.value + "\"]", "checked"));
    }
    t.event("input", {node("input", {{"reqsearch", "1"}}, "reqSearch")}, std::string("Krise"));
    t.timers.advance(220);
    expectShowsExactly(t, *c, filteredRequirements(c->state));
    EXPECT_LT(filteredRequirements(c->state).size(), 40u);
    EXPECT_TRUE(t.dom.hasClass("#reqList", "filtering")) << "info chapters are hidden under a filter";
    EXPECT_EQ(c->requirements.listRenders(), renders) << "patched, not rebuilt";
    // In the NIS-2 order a filter may regroup the list (then it is drawn anew): still exact.
    c->state.settings()["reqSort"] = "nis2";
    c->frame.renderView("anforderungen");
    t.dom.html.clear();
    t.dom.classes.clear();
    t.event("change", {node("input", {{"reqfilter", "filterVerb"}})}, std::string("Optional"));
    expectShowsExactly(t, *c, filteredRequirements(c->state));
    t.dom.html.clear();
    t.dom.classes.clear();
    t.event("click", {node("button", {{"reqreset", "1"}})});
    expectShowsExactly(t, *c, filteredRequirements(c->state));
    EXPECT_EQ(filteredRequirements(c->state).size(), 351u);
}

TEST_F(RequirementsTab, GroupsStartCollapsedAndFiltersOpenThem) {
    EXPECT_NE(html().find("class=\"req-group collapsed\" data-grpidx=\"1\""), std::string::npos);
    EXPECT_EQ(html().find("data-card=\"VdS10100-4.2-01\""), std::string::npos) << "closed bodies are not built";
    t.event("click", {node("header", {{"grptoggle", "1"}})});
    EXPECT_FALSE(t.dom.hasClass("[data-grpidx=\"1\"]", "collapsed"));
    EXPECT_NE(t.dom.html["[data-grpidx=\"1\"] .grp-body"].find("data-card=\"VdS10100-4.2-01\""), std::string::npos);
    EXPECT_EQ(c->state.settings().at("collapsedGroups").at("4|Organisatorische Strukturen"), false);
    auto keyOnHeader = [&](const char* key) {
        Event e;
        e.type = "keydown";
        e.key = key;
        e.chain = {node("header", {{"grptoggle", "1"}})};
        return c->onEvent(e);
    };
    EXPECT_TRUE(keyOnHeader("Enter").preventDefault);
    EXPECT_TRUE(t.dom.hasClass("[data-grpidx=\"1\"]", "collapsed")) << "Enter on a focused header";
    EXPECT_EQ(t.dom.attrs["[data-grpidx=\"1\"] .grp-head|aria-expanded"], "false");
    keyOnHeader(" ");
    const int renders = c->requirements.listRenders();
    t.event("input", {node("input", {{"reqsearch", "1"}}, "reqSearch")}, std::string("Krise"));
    EXPECT_EQ(c->state.settings().at("search"), "Krise") << "stored at once";
    t.timers.advance(219);
    EXPECT_FALSE(t.dom.hasClass("[data-grpidx=\"2\"]", "collapsed")) << "debounced";
    t.timers.advance(1);
    for (std::size_t g = 0; g < c->requirements.renderedGroups().size(); ++g)
        EXPECT_FALSE(t.dom.hasClass("[data-grpidx=\"" + std::to_string(g) + "\"]", "collapsed")) << "all open under a filter";
    // Collapsing under a filter shows at once and is not stored.
    t.event("click", {node("header", {{"grptoggle", "2"}})});
    EXPECT_TRUE(t.dom.hasClass("[data-grpidx=\"2\"]", "collapsed"));
    EXPECT_FALSE(c->state.settings().at("collapsedGroups").as_object().contains("5|Leitlinie zur Informationssicherheit"));
    EXPECT_EQ(c->requirements.listRenders(), renders);
    t.event("click", {node("button", {{"reqreset", "1"}})});
    EXPECT_FALSE(t.dom.hasClass("[data-grpidx=\"1\"]", "collapsed")) << "stored state back";
    EXPECT_TRUE(t.dom.hasClass("[data-grpidx=\"2\"]", "collapsed"));
    t.event("click", {node("button", {{"reqcollapse", "none"}})});
    for (std::size_t g = 0; g < c->requirements.renderedGroups().size(); ++g) {
        EXPECT_FALSE(t.dom.hasClass("[data-grpidx=\"" + std::to_string(g) + "\"]", "collapsed"));
        EXPECT_TRUE(c->requirements.renderedGroups()[g].built);
    }
    EXPECT_EQ(c->requirements.listRenders(), renders) << "toggles flip classes";
}

TEST_F(RequirementsTab, DetailNamesTheSourceOfEachObligation) {
    // Only BSIG paragraphs: each names its paragraph, no note on the regulation.
    const std::string law = "VdS10100-1.3-02";
    t.event("click", inCard(law, node("button", {{"detailtoggle", "1"}})));
    const std::string& lawHtml = t.dom.html[card(law) + " .req-detail"];
    for (const char* line : {"Gesetz: § 31 Abs. 2 BSIG", "Gesetz: § 30 Abs. 1 Satz 1 und 2 BSIG", "Gesetz: § 33 Abs. 1 BSIG"})
        EXPECT_NE(lawHtml.find(line), std::string::npos) << line;
    EXPECT_EQ(lawHtml.find("itact-hint"), std::string::npos);

    // Entries from the regulation's annex say so, and the note says whom it binds.
    const std::string dvo = "VdS10100-4.2-01";
    t.event("click", inCard(dvo, node("button", {{"detailtoggle", "1"}})));
    const std::string& dvoHtml = t.dom.html[card(dvo) + " .req-detail"];
    EXPECT_NE(dvoHtml.find("Konkretisierung: DVO (EU) 2024/2690, Anhang Nr. 1.2"), std::string::npos);
    EXPECT_NE(dvoHtml.find("itact-hint"), std::string::npos);
    EXPECT_NE(dvoHtml.find("Stand der Technik nach § 30 Abs. 2 BSIG"), std::string::npos);
}

TEST_F(RequirementsTab, TypingIsOneUndoStepAndOneAuditEntryPerMinute) {
    const std::string id = "VdS10100-4.2-01";
    t.event("click", inCard(id, node("button", {{"detailtoggle", "1"}})));
    EXPECT_NE(t.dom.html[card(id) + " .req-detail"].find("Detail (IT-ACT-Bezug)"), std::string::npos);
    const auto field = inCard(id, node("textarea", {{"field", "kommentar"}, {"undoField", "1"}}));
    t.event("focusin", field);
    for (const char* v : {"R", "Ro", "Rol", "Rolle"}) t.event("input", field, std::string(v));
    t.event("blur", field);
    EXPECT_EQ(c->undo.undoCount(), 1u);
    EXPECT_EQ(c->state.list("auditLog").size(), 1u);
    EXPECT_EQ(c->state.list("auditLog")[0].at("action"), "Kommentar geändert");
    t.timers.advance(400);
    EXPECT_NE(t.storedRecord().find("\"kommentar\":\"Rolle\""), std::string::npos);
    t.key("z", true);
    EXPECT_EQ(getAssess(c->state, "VdS10100-4.2-01").at("kommentar"), "");
}

TEST_F(RequirementsTab, EvidenceSuggestionIsAppended) {
    getAssess(c->state, "VdS10100-4.2-01")["evidenz"] = "Organigramm 2026  ";
    t.event("click", inCard("VdS10100-4.2-01", node("button", {{"fillev", "1"}})));
    EXPECT_EQ(S(getAssess(c->state, "VdS10100-4.2-01").at("evidenz")), "Organigramm 2026\n" + nachweisSuggestion("VdS10100-4.2-01"));
    EXPECT_EQ(t.toast(), "Nachweis-Vorschlag in Evidenz übernommen");
    EXPECT_EQ(c->undo.undoCount(), 1u);
}

TEST_F(RequirementsTab, ImagesAreCompressedStoredTwiceAndRemovedWithUndo) {
    const std::string id = "VdS10100-4.2-01";
    t.images.next = {{"screen.png", "data:image/png;base64,AAAA"}};
    t.event("click", inCard(id, node("button", {{"evimg", "1"}})));
    t.event("images", inCard(id, node("div", {{"dropzone", "1"}})));
    Event paste;
    paste.type = "images";
    paste.chain = {node("article", {{"card", id}})};
    paste.files = {"data:image/png;base64,AAAA"};
    c->onEvent(paste);
    const auto& imgs = getAssess(c->state, id).at("evAttach").as_array();
    ASSERT_EQ(imgs.size(), 2u) << "the same image twice is stored twice";
    EXPECT_EQ(imgs[0].at("data"), "data:image/jpeg;base64,KOMPRIMIERT:AAAA:1000:0.7");
    EXPECT_EQ(imgs[0].at("name"), "screen.png");
    EXPECT_EQ(imgs[1].at("name"), "Bild");
    EXPECT_EQ(t.toast(), "Bild hinzugefügt");
    EXPECT_NE(t.dom.html[card(id) + " .attach"].find("data-evimgdel"), std::string::npos);
    t.event("click", inCard(id, node("button", {{"evimgdel", "1"}, {"idx", "7"}})));
    EXPECT_EQ(getAssess(c->state, id).at("evAttach").as_array().size(), 2u) << "index outside the list";
    t.event("click", inCard(id, node("button", {{"evimgdel", "1"}, {"idx", "0"}})));
    EXPECT_EQ(getAssess(c->state, id).at("evAttach").as_array().size(), 1u);
    EXPECT_EQ(t.toast(), "Bild entfernt");
    c->undo.undo();
    EXPECT_EQ(getAssess(c->state, id).at("evAttach").as_array().size(), 2u);
    t.images.decodeFails = true;
    c->onEvent(paste);
    EXPECT_EQ(t.toast(), "Bild konnte nicht verarbeitet werden");
}

TEST_F(RequirementsTab, AFullStorageRollsTheImageBack) {
    const std::string id = "VdS10100-4.2-01";
    t.storage.full = true;
    Event paste;
    paste.type = "images";
    paste.chain = {node("article", {{"card", id}})};
    paste.files = {"data:image/png;base64,BBBB"};
    c->onEvent(paste);
    EXPECT_TRUE(getAssess(c->state, id).at("evAttach").as_array().empty());
    EXPECT_EQ(t.toast(), "Speicher voll – Bild nicht gespeichert. Bitte Bilder reduzieren.");
}

TEST_F(RequirementsTab, LinksAskForAddressAndLabel) {
    const std::string id = "VdS10100-4.2-01";
    t.dialogs.answers = {std::nullopt};
    t.event("click", inCard(id, node("button", {{"evlink", "1"}})));
    t.dialogs.answers = {std::string("  https://intranet/ticket/4711 "), std::nullopt};
    t.event("click", inCard(id, node("button", {{"evlink", "1"}})));
    t.dialogs.answers = {std::string("javascript:alert(1)"), std::string("Trick")};
    t.event("click", inCard(id, node("button", {{"evlink", "1"}})));
    const auto& links = getAssess(c->state, id).at("evLinks").as_array();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].at("url"), "https://intranet/ticket/4711");
    EXPECT_EQ(links[0].at("label"), "");
    EXPECT_EQ(t.dialogs.asked[2], "Bezeichnung (optional):");
    const std::string& area = t.dom.html[card(id) + " .attach"];
    EXPECT_NE(area.find("href=\"https://intranet/ticket/4711\" target=\"_blank\""), std::string::npos);
    EXPECT_EQ(area.find("href=\"javascript"), std::string::npos) << "a script address is never a link";
    EXPECT_EQ(t.toast(), "Link hinzugefügt");
}

TEST_F(RequirementsTab, InstantNis2AsksTwiceAndIsOneUndoStep) {
    t.event("click", {node("button", {{"menu", "instantnis2"}})});
    ASSERT_TRUE(c->frame.confirmOpen());
    t.event("click", {node("button", {{"confirm", "ok"}})});
    EXPECT_NE(t.dom.html["confirmRoot"].find("Letzte Sicherheitsabfrage"), std::string::npos);
    t.event("click", {node("button", {{"confirm", "cancel"}})});
    EXPECT_EQ(statusOf(c->state, "VdS10100-4.2-01"), "Offen");
    c->requirements.instantNis2();
    t.event("click", {node("button", {{"confirm", "ok"}})});
    t.event("click", {node("button", {{"confirm", "ok"}})});
    EXPECT_EQ(statusOf(c->state, "VdS10100-A.2-20"), "Erfüllt");
    EXPECT_EQ(t.toast(), "Alle Anforderungen auf konform gesetzt (351)");
    EXPECT_EQ(c->state.list("auditLog").back().at("detail"), "Alle 351 Anforderungen auf „Erfüllt“ gesetzt");
    EXPECT_EQ(c->undo.undoCount(), 1u);
    c->undo.undo();
    EXPECT_EQ(statusOf(c->state, "VdS10100-A.2-20"), "Offen");
}

TEST_F(RequirementsTab, EntryPointsResetFiltersAndJump) {
    c->state.settings()["filterTier"] = "Mobil";
    c->requirements.dashFilterByStatus("Teilweise");
    EXPECT_EQ(c->state.settings().at("filterTier"), "alle");
    EXPECT_EQ(c->state.settings().at("filterStatus"), "Teilweise");
    EXPECT_EQ(c->frame.currentView(), "anforderungen");
    c->requirements.dashJumpToClause("VdS10100-16.3-01");
    EXPECT_EQ(c->state.settings().at("collapsedGroups").at("16|Datensicherung und -wiederherstellung"), false);
    EXPECT_TRUE(t.timers.has("reqJump"));
    c->requirements.normJumpToClause(" 16.3 ");
    EXPECT_EQ(c->state.settings().at("search"), "16.3");
    EXPECT_EQ(t.toast(), "VdS 16.3");
}

TEST_F(RequirementsTab, EmptyListShowsTheNoteAndZeroPercent) {
    c->state.settings()["search"] = "gibt es nirgends";
    c->frame.renderView("anforderungen");
    EXPECT_NE(html().find("Keine Anforderungen entsprechen den aktuellen Filtern."), std::string::npos);
    EXPECT_NE(html().find("<div id=\"reqKpiDegree\" class=\"kpi-value\">0%</div>"), std::string::npos);
}

}  // namespace
