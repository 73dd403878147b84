/*
 * Checks the training series: the twelve modules with their 63 checkpoints, and which checkpoint
 * links count as valid for each link kind and target. The TrainingTab fixture stores optional
 * JSON, boots, opens the tab and sends tick events the way the runtime does. Tests then read the
 * rendered view, settings.schulungChecks and the audit log. Further tests cover the overlay view,
 * its print path, and opening the PDF through the host or, without one, through a URL.
 */
#include <gtest/gtest.h>

#include "emergency/schulung.hpp"
#include "fakes/fake_ports.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

// The expected counts add up to 63; module numbers have two digits, with a leading zero below 10.
TEST(TrainingSeries, TwelveModulesWithTheirCheckpointCountsAndFiveStatements) {
    const auto& mods = DATA_SCHULUNG();
    ASSERT_EQ(mods.size(), 12u);
    const std::size_t want[] = {4, 6, 5, 5, 3, 6, 5, 6, 5, 5, 6, 7};
    for (std::size_t i = 0; i < 12; ++i) {
        const auto& m = mods[i];
        EXPECT_EQ(m.nr, (i < 9 ? "0" : "") + std::to_string(i + 1));
        EXPECT_EQ(m.checks.size(), want[i]) << m.nr;
        EXPECT_FALSE(m.lehrsatz.empty());
        for (const auto& s : m.slidesNarr) EXPECT_TRUE(!s.k.empty() && !s.t.empty()) << m.nr;
        for (const auto& c : m.checks) EXPECT_TRUE(!c.was.empty() && !c.vonWem.empty() && !c.wieOft.empty()) << m.nr;
    }
    EXPECT_EQ(schulungTotalChecks(), 63);
    EXPECT_FALSE(mods[11].checks[0].lmsHint.empty());
}

// With all eight report keys registered, each of the 58 checkpoint links must resolve.
TEST(TrainingSeries, EveryListedLinkIsValidOnceItsTargetExists) {
    SchulungReports all;
    for (const char* k : {"compliance", "soa", "notfallplan", "gf", "lieferanten", "managementbewertung", "iso27001", "iso22301"})
        all[k] = [] {};
    std::size_t links = 0;
    for (const auto& m : DATA_SCHULUNG())
        for (const auto& c : m.checks)
            if (!c.link.kind.empty()) {
                ++links;
                EXPECT_TRUE(schulungLinkValid(c.link, all)) << m.nr << " " << c.link.label;
            }
    EXPECT_EQ(links, 58u);
}

TEST(TrainingLinks, ValidityByKind) {
    // soa is registered without a builder. jahresbericht gets a builder only after the case list
    // is built, before the loop, so its row tests an unknown key that has one.
    SchulungReports reports{{"gf", [] {}}, {"soa", nullptr}};
    struct Case {
        SchulungLink link;
        bool valid;
    };
    const Case cases[] = {
        {{"tab", "bia", "→ BIA"}, true},
        {{"tab", "ki", "→ KI"}, false},                      // a tab, but not one a checkpoint may open
        {{"tab", "bia", ""}, false},                         // no label
        {{"reg", "26", "R26"}, true},
        {{"reg", "33", "R33"}, false},
        {{"reg", "09", "R9"}, false},
        {{"report", "gf", "→ GF"}, true},
        {{"report", "soa", "→ SoA"}, false},                 // key known, builder missing
        {{"report", "compliance", "→ C"}, false},            // not registered yet
        {{"report", "jahresbericht", "→ J"}, false},         // unknown key, even with a builder
        {{"doc", "Vorlage_Kryptokonzept.md", "→ K"}, true},
        {{"doc", "Vorlage_Kryptokonzept", "→ K"}, true},     // ".md" appended
        {{"doc", "Vorlage_Gibtesnicht.md", "→ X"}, false},
        {{"doc", "Vorlage_Gibtesnicht", "→ X"}, false},
        {{"", "bia", "→ BIA"}, false},
        {{"url", "https://example.org", "→ X"}, false},
    };
    reports["jahresbericht"] = [] {};
    for (const auto& c : cases) EXPECT_EQ(schulungLinkValid(c.link, reports), c.valid) << c.link.kind << " " << c.link.target;
}

class TrainingTab : public ::testing::Test {
protected:
    void open(const std::string& stored = {}) {
        if (!stored.empty()) t.storage.items[STORAGE_KEY] = stored;
        c = &t.boot();
        t.event("click", {node("button", {{"tab", "schulung"}})});
    }
    const std::string& html() { return t.dom.html["view-schulung"]; }
    // A tick box's change event, as the runtime sends it.
    void tick(const std::string& key, bool on) {
        Event e;
        e.type = "change";
        // The chain carries the input with its checkpoint key and the enclosing module's details
        // element, numbered by the key's first two characters.
        e.chain = {node("input", {{"scheck", key}}), node("details", {{"smodule", key.substr(0, 2)}})};
        e.checked = on;
        c->onEvent(e);
        // Flushing frames runs work the change queued for the next frame, so the view is current
        // before the test reads it.
        t.timers.flushFrames();
    }
    TestApp t;
    Core* c = nullptr;
};

TEST_F(TrainingTab, ProgressFromNoneToAllAndOnlyTrueCounts) {
    open(R"({"settings":{"schulungChecks":{"01.0":"true","01.1":1,"02.0":{},"99.0":true,"01.9":true}}})");
    EXPECT_NE(html().find("0 von 63 Checkpunkten erledigt (0%)"), std::string::npos);
    EXPECT_TRUE(validUtf8(html()));  // every attribute text outlives the builder
    EXPECT_EQ(schulungDoneCount(c->state), 0);
    EXPECT_EQ(test::occurrences(html(), "<details"), 12u);
    EXPECT_EQ(test::occurrences(html(), " open>") + test::occurrences(html(), " open=\"\""), 1u);

    for (const auto& m : DATA_SCHULUNG())
        for (std::size_t i = 0; i < m.checks.size(); ++i) c->state.settings()["schulungChecks"].as_object()[schulungCheckKey(m.nr, i)] = true;
    c->frame.renderView("schulung");
    EXPECT_NE(html().find("63 von 63 Checkpunkten erledigt (100%)"), std::string::npos);
    EXPECT_EQ(test::occurrences(html(), "sch-mod done"), 12u);
    EXPECT_EQ(schulungPercent(1, 63), 2);
    EXPECT_EQ(schulungPercent(0, 0), 0);
}

TEST_F(TrainingTab, TickAndUntickStoreTheKeyWriteTheAuditAndKeepOpenModulesOpen) {
    open();
    t.event("click", {node("summary", {{"smod", "04"}})});  // the user opens module 04
    const auto before = c->state.list("auditLog").size();
    tick("04.2", true);
    const auto& ticks = c->state.settings().at("schulungChecks").as_object();
    EXPECT_EQ(ticks.at("04.2"), json::value(true));
    EXPECT_NE(html().find("1 von 63 Checkpunkten erledigt (2%)"), std::string::npos);
    EXPECT_NE(html().find("data-scount=\"04\">1/5 erledigt"), std::string::npos);
    EXPECT_NE(html().find("data-smodule=\"04\" open"), std::string::npos);
    EXPECT_NE(html().find("data-smodule=\"01\" open"), std::string::npos);

    tick("04.2", false);
    EXPECT_FALSE(c->state.settings().at("schulungChecks").as_object().contains("04.2"));
    const auto& log = c->state.list("auditLog");
    ASSERT_EQ(log.size(), before + 2);
    EXPECT_EQ(log[before].at("action").as_string(), "Checkpunkt abgehakt");
    EXPECT_EQ(log[before + 1].at("action").as_string(), "Haken entfernt");
    EXPECT_EQ(log[before + 1].at("detail").as_string(), "04.2");
    EXPECT_EQ(log[before].at("area").as_string(), "Schulung");

    // A key that is no checkpoint is refused.
    tick("04.9", true);
    EXPECT_FALSE(c->state.settings().at("schulungChecks").as_object().contains("04.9"));
}

// The 10.3 jump only switches to the supplier tab and starts no print. The 06.1 jump switches to
// the documents tab, then scrolls to and highlights the document card after exactly 90 ms, not
// before.
TEST_F(TrainingTab, JumpsShowOnlyForValidLinksAndTheSupplierReportOpensTheTab) {
    open();
    // The reports register their builders: report links show a button, like the others.
    EXPECT_NE(html().find("data-sjump=\"02.0\""), std::string::npos);
    EXPECT_NE(html().find("data-sjump=\"02.2\""), std::string::npos);
    // The supplier report's jump is there in the real app, and it only opens the supplier tab.
    c->frame.renderView("schulung");
    ASSERT_NE(html().find("data-sjump=\"10.3\""), std::string::npos);
    const int printed = t.printer.prints;
    t.event("click", {node("button", {{"sjump", "10.3"}})});
    EXPECT_EQ(t.printer.prints, printed) << "no report is started";
    EXPECT_EQ(c->frame.currentView(), "lieferanten");

    t.event("click", {node("button", {{"tab", "schulung"}})});
    t.event("click", {node("button", {{"sjump", "06.1"}})});
    EXPECT_EQ(c->frame.currentView(), "dokumente");
    t.dom.scrolls.clear();
    t.timers.advance(89);
    EXPECT_TRUE(t.dom.scrolls.empty());
    t.timers.advance(1);
    ASSERT_EQ(t.dom.scrolls.size(), 1u);
    EXPECT_EQ(t.dom.scrolls[0].selector, "[data-doccard=\"06_Richtlinie zur Datensicherung.md\"]");
    EXPECT_TRUE(t.dom.scrolls[0].highlight);
}

// Opening twice leaves one overlay, dated from the fake clock, naming the organisation from
// settings and locking body scroll; the opening is audited. Escape closes it, a second close
// changes nothing, and a jump from inside the view closes it before switching tabs.
TEST_F(TrainingTab, TheTrainingViewOpensOnceClosesIdempotentlyAndNamesTheOrganisation) {
    open(R"({"settings":{"kunde":{"organisation":"Muster Logistik GmbH"}}})");
    t.event("click", {node("button", {{"schulung", "open"}})});
    t.event("click", {node("button", {{"schulung", "open"}})});
    const std::string& overlay = t.dom.html["schulungOverlayRoot"];
    EXPECT_EQ(test::occurrences(overlay, "class=\"sch-overlay\""), 1u);
    EXPECT_NE(overlay.find("für Muster Logistik GmbH"), std::string::npos);
    EXPECT_NE(overlay.find("Stand: 15.12.2025"), std::string::npos);
    EXPECT_EQ(test::occurrences(overlay, "data-stile="), 12u);
    EXPECT_NE(overlay.find("Diese Pflichten sind nicht delegierbar."), std::string::npos);
    EXPECT_TRUE(t.dom.hasClass("body", "overlay-lock"));
    EXPECT_EQ(c->state.list("auditLog").back().at("action").as_string(), "HTML-Schulung geöffnet");

    // Escape closes it (a dialog of the frame); closing again does nothing.
    t.key("Escape", false);
    EXPECT_FALSE(c->schulung.htmlViewOpen());
    EXPECT_EQ(t.dom.html["schulungOverlayRoot"], "");
    EXPECT_FALSE(t.dom.hasClass("body", "overlay-lock"));
    c->schulung.closeSchulungHtmlView();
    EXPECT_FALSE(t.dom.hasClass("body", "overlay-lock"));

    // A jump from inside the view closes it first.
    t.event("click", {node("button", {{"schulung", "open"}})});
    t.event("click", {node("button", {{"sjump", "09.3"}})});
    EXPECT_FALSE(c->schulung.htmlViewOpen());
    EXPECT_EQ(c->frame.currentView(), "notfall");
}

TEST_F(TrainingTab, PrintGoesThroughThePrintPipelineWithTheDatedTitle) {
    open();
    std::string title, body;
    // Replacing print captures what would go to the print pipeline: a title with today's date, and
    // a body holding the modules but not the overlay markup.
    c->schulung.print = [&](std::string t, std::string h) {
        title = std::move(t);
        body = std::move(h);
    };
    t.event("click", {node("button", {{"schulung", "open"}})});
    t.event("click", {node("button", {{"schulung", "print"}})});
    EXPECT_EQ(title, "KORVANT_NIS2-Schulung_2025-12-15");
    EXPECT_NE(body.find("Modul 12"), std::string::npos);
    EXPECT_EQ(body.find("sch-overlay"), std::string::npos);  // the overlay itself is never printed
}

// In the host app, open_sibling is called with the PDF's name and its answer picks the toast: true
// opens, false means not found, and a failed call could not open. Calls are cleared first so
// exactly one call is seen after boot. In the browser, the PDF URL is opened and no toast appears.
TEST(TrainingPdf, OpenSiblingAnswersBecomeTheirMessages) {
    struct Case {
        bool ok;
        std::string value, toast;
    };
    for (const Case& k : {Case{true, "true", "Schulung (PDF) wird geöffnet"},
                          Case{true, "false", "PDF nicht gefunden — liegt im Download-Paket (NIS2-Schulung-GF.pdf)"},
                          Case{false, "\"kein Verzeichnis\"", "Konnte PDF nicht öffnen"}}) {
        TestApp t(true);
        Core& c = t.boot();
        t.host.calls.clear();
        c.schulung.schulungOpenPdf();
        const auto calls = t.host.callsOf("open_sibling");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]->args, R"({"name":"NIS2-Schulung-GF.pdf"})");
        calls[0]->answer(k.ok, k.value);
        EXPECT_EQ(t.dom.text["#toast"], k.toast);
    }
    TestApp browser;
    Core& c = browser.boot();
    c.schulung.schulungOpenPdf();
    ASSERT_EQ(browser.opener.opened.size(), 1u);
    EXPECT_EQ(browser.opener.opened[0], SCHULUNG_PDF_URL);
    EXPECT_EQ(browser.dom.text["#toast"], "");
}

}  // namespace
}  // namespace meridal
