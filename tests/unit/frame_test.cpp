#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "shell/html.hpp"

using namespace meridal;
using namespace meridal::test;

namespace {

TEST(HtmlBuilder, EscapesTextAndAttributesByDefault) {
    Html h;
    h.open("div", {{"title", "\"x\" onmouseover='y'"}}).text("<img src=x onerror=alert(1)> & Co").close();
    EXPECT_EQ(h.str(), "<div title=\"&quot;x&quot; onmouseover=&#39;y&#39;\">&lt;img src=x onerror=alert(1)&gt; &amp; Co</div>");
}

TEST(Frame, StartShowsTheOverviewWithFifteenTabs) {
    TestApp t;
    Core& c = t.boot();
    EXPECT_EQ(t.dom.title, "Meridal - NIS-2 & VdS 10100 Umsetzungsmanager");
    const std::string& shell = t.dom.html["app"];
    std::size_t tabs = 0;
    for (auto p = shell.find("data-tab=\""); p != std::string::npos; p = shell.find("data-tab=\"", p + 1)) ++tabs;
    EXPECT_EQ(tabs, 15u);
    EXPECT_EQ(c.frame.currentView(), "uebersicht");
    EXPECT_TRUE(t.dom.hasClass("#view-uebersicht", "active"));
    EXPECT_EQ(c.frame.history(), std::vector<std::string>{"uebersicht"});
    EXPECT_EQ(t.dom.text["#hdrOrg"], "Mandant: –");
    // Menu entries of features that have not landed are absent.
    EXPECT_EQ(shell.find("⚙ Stammdaten"), std::string::npos);
    EXPECT_NE(shell.find("data-menu=\"instantnis2\""), std::string::npos);
    EXPECT_NE(shell.find("data-menu=\"audit\""), std::string::npos);
}

TEST(Frame, HistoryDropsTheForwardBranch) {
    TestApp t;
    Core& c = t.boot();
    for (const char* v : {"reporting", "start", "start"}) t.event("click", {node("button", {{"tab", v}})});
    EXPECT_EQ(c.frame.history(), (std::vector<std::string>{"uebersicht", "reporting", "start"}));
    t.event("click", {node("button", {{"navback", "1"}})});
    t.event("click", {node("button", {{"navback", "1"}})});
    EXPECT_EQ(c.frame.currentView(), "uebersicht");
    EXPECT_FALSE(t.dom.hasAttr("#navFwd", "disabled"));
    t.event("click", {node("button", {{"tab", "bia"}})});
    EXPECT_EQ(c.frame.history(), (std::vector<std::string>{"uebersicht", "bia"}));
    EXPECT_TRUE(t.dom.hasAttr("#navFwd", "disabled"));
    EXPECT_FALSE(t.dom.hasAttr("#navBack", "disabled"));
}

TEST(Frame, ZoomIsClampedAndStoredOnTheDevice) {
    TestApp t;
    t.storage.items[ZOOM_KEY] = "3";
    Core& c = t.boot();
    EXPECT_DOUBLE_EQ(c.frame.getZoom(), 1);
    c.frame.setZoom(1.95 + 0.1);
    EXPECT_EQ(t.storage.items[ZOOM_KEY], "2.0");
    EXPECT_EQ(t.dom.text["#zoomLabel"], "200%");
    t.event("click", {node("button", {{"zoom", "out"}})});
    EXPECT_EQ(t.dom.text["#zoomLabel"], "190%");
    EXPECT_EQ(t.dom.styles["body|zoom"], "1.9");
    EXPECT_EQ(c.state.root.find("vds10100_zoom"), c.state.root.end()) << "never part of the record";
}

TEST(Frame, TwoStageConfirmationRunsOnlyAfterTheLastStage) {
    TestApp t;
    Core& c = t.boot();
    int ran = 0;
    ConfirmOptions o;
    o.title = "Alles zurücksetzen?";
    o.danger = true;
    o.message = "Zeile 1\nZeile <2>";
    o.step2 = std::make_shared<ConfirmOptions>();
    o.step2->title = "Wirklich?";
    c.frame.uiConfirm(o, [&] { ++ran; });
    EXPECT_NE(t.dom.html["confirmRoot"].find("Zeile 1<br>Zeile &lt;2&gt;"), std::string::npos);
    EXPECT_NE(t.dom.html["confirmRoot"].find("Ja, fortfahren"), std::string::npos);
    EXPECT_EQ(t.dom.focused.back(), "#confirmCancel");
    t.event("click", {node("button", {{"confirm", "ok"}}), node("div", {{"confirmCard", "1"}}), node("div", {{"confirmBackdrop", "1"}})});
    EXPECT_NE(t.dom.html["confirmRoot"].find("Wirklich?"), std::string::npos);
    t.event("click", {node("div", {{"confirmCard", "1"}}), node("div", {{"confirmBackdrop", "1"}})});
    EXPECT_TRUE(c.frame.confirmOpen()) << "a click inside the card is not a cancel";
    t.key("Escape", false);
    EXPECT_FALSE(c.frame.confirmOpen());
    EXPECT_EQ(ran, 0);
    c.frame.uiConfirm(o, [&] { ++ran; });
    t.event("click", {node("button", {{"confirm", "ok"}})});
    t.event("click", {node("button", {{"confirm", "ok"}})});
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(t.dom.html["confirmRoot"], "");
}

TEST(Frame, ToastStaysForItsTimeFromTheLastMessage) {
    TestApp t;
    Core& c = t.boot();
    c.frame.toast("erste");
    t.timers.advance(1000);
    c.frame.toast("zweite");
    t.timers.advance(2100);
    EXPECT_TRUE(t.dom.hasClass("#toast", "show"));
    EXPECT_EQ(t.toast(), "zweite");
    t.timers.advance(100);
    EXPECT_FALSE(t.dom.hasClass("#toast", "show"));
}

TEST(Frame, MenuClosesOnOutsideClicksAndAfterAnAction) {
    TestApp t;
    Core& c = t.boot();
    t.event("click", {node("button", {{"menubtn", "1"}}, "menuBtn")});
    EXPECT_TRUE(c.frame.menuOpen());
    EXPECT_EQ(t.dom.attrs["#menuBtn|aria-expanded"], "true");
    t.event("click", {node("button", {{"tab", "register"}})});
    EXPECT_FALSE(c.frame.menuOpen());
    EXPECT_EQ(c.frame.currentView(), "register") << "the outside click still does its own job";
    t.event("click", {node("button", {{"menubtn", "1"}}, "menuBtn")});
    t.event("click", {node("button", {{"menu", "audit"}}), node("div", {}, "mainMenu")});
    EXPECT_FALSE(c.frame.menuOpen());
    EXPECT_EQ(c.frame.currentView(), "audit");
    EXPECT_NE(t.dom.html["view-audit"].find("Noch keine Änderungen protokolliert."), std::string::npos);
}

TEST(Frame, StoredMarkupIsEscapedInViews) {
    TestApp t;
    Core& c = t.boot();
    c.state.settings()["currentUser"] = "<img src=x onerror=alert(1)>";
    c.audit.audit("<b>Bereich</b>", "Aktion", "\"><script>alert(1)</script>");
    c.frame.switchTab("audit");
    const std::string& html = t.dom.html["view-audit"];
    EXPECT_EQ(html.find("<img src=x"), std::string::npos);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
}

}  // namespace

namespace {
TEST(Frame, BurgerOpensTheRequirementFiltersAndTheBackdropClosesThem) {
    TestApp t;
    Core& c = t.boot();
    t.event("click", {node("button", {{"burger", "1"}}, "burgerBtn")});
    EXPECT_EQ(c.frame.currentView(), "anforderungen");
    EXPECT_TRUE(t.dom.hasClass("body", "sidebar-open"));
    t.event("click", {node("div", {{"burgerclose", "1"}}, "sidebarBackdrop")});
    EXPECT_FALSE(t.dom.hasClass("body", "sidebar-open"));
}
}  // namespace
