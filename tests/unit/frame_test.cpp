#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "shell/html.hpp"

#include <algorithm>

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
}

// The menu's entries in order, "|" for a separator.
std::vector<std::string> menuEntries(const std::string& shell) {
    std::vector<std::string> out;
    const auto begin = shell.find("id=\"mainMenu\"");
    const auto end = shell.find("</div>", begin);
    for (auto p = begin; p < end;) {
        const auto sep = shell.find("<hr", p), item = shell.find("data-menu=\"", p);
        if (std::min(sep, item) >= end) break;
        if (sep < item) {
            out.push_back("|");
            p = sep + 1;
        } else {
            const auto q = item + 11;
            out.push_back(shell.substr(q, shell.find('"', q) - q));
            p = q;
        }
    }
    return out;
}

TEST(Frame, MenuShowsEveryEntryWhoseTargetExists) {
    {
        TestApp t;
        t.boot();
        // Views exist (as tabs or menu views); actions of features that have not landed stay out,
        // and no separator stands at an edge or next to another.
        EXPECT_EQ(menuEntries(t.dom.html["app"]),
                  (std::vector<std::string>{"stammdaten", "glossar", "datenverwaltung", "feedback", "fristenreset", "|", "undo",
                                            "redo", "|", "reset", "instantnis2", "docsadoptall", "|", "uebersicht", "start", "|",
                                            "audit", "hilfe", "updatecheck"}));
    }
    {
        TestApp t;
        Core& c = t.make();
        int resets = 0;
        c.frame.addMenuAction("reset", [&] { ++resets; });
        c.frame.addMenuAction("updatecheck", [] {});
        c.boot();
        const auto entries = menuEntries(t.dom.html["app"]);
        EXPECT_EQ(std::count(entries.begin(), entries.end(), "reset"), 1);
        EXPECT_EQ(entries.back(), "updatecheck");
        t.event("click", {node("button", {{"menu", "reset"}}), node("div", {}, "mainMenu")});
        EXPECT_EQ(resets, 1);
        t.event("click", {node("button", {{"menu", "stammdaten"}}), node("div", {}, "mainMenu")});
        EXPECT_EQ(c.frame.currentView(), "stammdaten");
        const std::string& shell = t.dom.html["app"];
        EXPECT_NE(shell.find("title=\"Organisation, Ansprechpartner"), std::string::npos) << "every entry names its effect";
    }
}

TEST(Frame, ModalDialogsTakeEveryKey) {
    TestApp t;
    Core& c = t.boot();
    t.event("click", {node("button", {{"cycle", "1"}}), node("article", {{"card", "VdS10100-4.2-01"}})});
    ASSERT_EQ(c.undo.undoCount(), 1u);
    const std::string changed = t.storedRecord();
    c.requirements.instantNis2();
    ASSERT_TRUE(c.frame.confirmOpen());
    // Shortcuts never reach the page behind the dialog.
    EXPECT_FALSE(t.key("z", true).preventDefault);
    t.key("y", true);
    t.key("Z", true, true);
    EXPECT_EQ(c.undo.undoCount(), 1u);
    EXPECT_EQ(t.storedRecord(), changed);
    EXPECT_TRUE(c.frame.confirmOpen());
    EXPECT_TRUE(t.key("Escape", false).preventDefault);
    EXPECT_FALSE(c.frame.confirmOpen());
    // Other dialogs registered with the frame behave alike; Escape closes the topmost.
    bool open = true;
    c.frame.addModal([&] { return open; }, [&] { open = false; });
    t.key("z", true);
    EXPECT_EQ(c.undo.undoCount(), 1u);
    t.key("Escape", false);
    EXPECT_FALSE(open);
    t.key("z", true);
    EXPECT_EQ(c.undo.undoCount(), 0u) << "with every dialog closed the shortcut works again";
}

TEST(Frame, ExternalLinksOpenOnceAndCopyReportsTheOutcome) {
    struct Case {
        bool inHost, prevented;
        std::string url;
        std::vector<std::string> opened, hostOpened;
        std::string toast;
    };
    const std::vector<Case> cases = {
        {false, false, " https://www.bsi.bund.de/nis2 ", {"https://www.bsi.bund.de/nis2"}, {}, ""},
        {false, false, "mailto:isb@example.org", {"mailto:isb@example.org"}, {}, ""},
        {true, false, "https://www.bsi.bund.de/nis2", {}, {"https://www.bsi.bund.de/nis2"}, ""},
        // The host's link rule already handed a new-window link to the system.
        {true, true, "https://www.bsi.bund.de/nis2", {}, {}, ""},
        {false, false, "javascript:alert(1)", {}, {}, "Diese Adresse kann nicht geöffnet werden"},
        {false, false, "   ", {}, {}, ""},
    };
    for (const auto& k : cases) {
        TestApp t(k.inHost);
        t.host.responder = [](const std::string&, const std::string&) { return std::pair<bool, std::string>{true, "null"}; };
        t.boot();
        Event e;
        e.type = "click";
        e.chain = {node("a", {{"extlink", k.url}})};
        e.prevented = k.prevented;
        EXPECT_TRUE(t.core->onEvent(e).preventDefault) << k.url;
        EXPECT_EQ(t.opener.opened, k.opened) << k.url;
        std::vector<std::string> hostOpened;
        for (const auto* call : t.host.callsOf("open_url"))
            hostOpened.push_back(json::parse(call->args).as_object().at("url").as_string().c_str());
        EXPECT_EQ(hostOpened, k.hostOpened) << k.url;
        EXPECT_EQ(t.toast(), k.toast) << k.url;
    }
    TestApp t;
    t.boot();
    t.event("click", {node("button", {{"copy", "ISB: Jonas Brandt"}})});
    EXPECT_EQ(t.clipboard.copied, std::vector<std::string>{"ISB: Jonas Brandt"});
    EXPECT_EQ(t.toast(), "Kopiert");
    t.clipboard.refuse = true;
    t.event("click", {node("button", {{"copy", "x"}})});
    EXPECT_EQ(t.toast(), "Kopieren nicht möglich");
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
    EXPECT_EQ(t.dom.styles[":root|--zoom"], "1.9") << "the style sheet divides viewport units by it";
    // Sticky offsets follow the real heights, whatever changes them.
    EXPECT_EQ(t.layout.tracked["--hdr-h"], "#appHeader");
    EXPECT_EQ(t.layout.tracked["--tabs-h"], ".tabs");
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
    const std::string& shell = t.dom.html["app"];
    const std::string burger = shell.substr(shell.find("id=\"burgerBtn\""), 300);
    EXPECT_EQ(burger.find("☰"), std::string::npos) << "not the main menu's icon";
    EXPECT_NE(burger.find("aria-label=\"Filter\""), std::string::npos);
    t.event("click", {node("button", {{"burger", "1"}}, "burgerBtn")});
    EXPECT_EQ(c.frame.currentView(), "anforderungen");
    EXPECT_TRUE(t.dom.hasClass("body", "sidebar-open"));
    t.event("click", {node("div", {{"burgerclose", "1"}}, "sidebarBackdrop")});
    EXPECT_FALSE(t.dom.hasClass("body", "sidebar-open"));
}
}  // namespace
