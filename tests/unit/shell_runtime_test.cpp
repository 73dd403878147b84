// Export saving, the event record and the jump alignment, on the fakes.
#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "platform/base64.hpp"
#include "shell/download.hpp"

using namespace meridal;
using namespace meridal::test;

namespace {

// Bytes no text round trip keeps: a byte-order mark, a NUL, invalid UTF-8, CR LF.
const std::string kBinary = std::string("\xEF\xBB\xBF", 3) + std::string("\x89PNG\r\n\x1A\n\0\xFF\xFE", 12) + "Größe";

TEST(Download, BrowserGetsTheBytesUnchanged) {
    TestApp t;
    Core& c = t.boot();
    downloadFile(c, "Projektplan-Gantt.png", kBinary, "image/png");
    downloadFile(c, "notiz.txt", "Text", "");
    ASSERT_EQ(t.files.downloads.size(), 2u);
    EXPECT_EQ(t.files.downloads[0].content, kBinary);
    EXPECT_EQ(t.files.downloads[0].mime, "image/png");
    EXPECT_EQ(t.files.downloads[1].mime, "text/plain;charset=utf-8");
    t.files.fail = true;
    downloadFile(c, "a.csv", "x", "text/csv");
    EXPECT_EQ(t.toast(), "Speichern fehlgeschlagen");
}

TEST(Download, HostSavesThroughItsDialogAndReportsEveryOutcome) {
    struct Case {
        bool ok;
        std::string value, toast;
    };
    for (const auto& k : std::vector<Case>{{true, "true", "Gespeichert: VdS10100_BIA_2025-12-15.csv"},
                                          {true, "false", "Speichern abgebrochen"},
                                          {false, "Schreibfehler: kein Platz", "Speichern fehlgeschlagen"},
                                          {true, "null", "Speichern fehlgeschlagen"}}) {
        TestApp t(true);
        Core& c = t.boot();
        t.host.responder = [&](const std::string& op, const std::string&) {
            return op == "save_file" ? std::pair<bool, std::string>{k.ok, k.value} : std::pair<bool, std::string>{true, "null"};
        };
        downloadFile(c, "VdS10100_BIA_2025-12-15.csv", kBinary, "text/csv;charset=utf-8");
        const auto calls = t.host.callsOf("save_file");
        ASSERT_EQ(calls.size(), 1u);
        const auto args = json::parse(calls[0]->args).as_object();
        EXPECT_EQ(args.at("name").as_string(), "VdS10100_BIA_2025-12-15.csv");
        EXPECT_EQ(base64Decode(std::string(args.at("b64").as_string())), kBinary);
        EXPECT_EQ(t.toast(), k.toast) << k.value;
        // A page download inside the desktop window would reach no file: never tried.
        EXPECT_TRUE(t.files.downloads.empty()) << k.value;
    }
}

TEST(EventRecord, CarriesDragsEditorHtmlAndTheTakenDefault) {
    const auto e = parseEvent(R"({"type":"ptrend","chain":[{"tag":"div","data":{"drag":"gantt","task":"p3"}}],
        "x":412.5,"y":-3,"canceled":true,"prevented":true,"value":"<p><b>fett</b></p>","editable":true})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, "ptrend");
    EXPECT_EQ(*e->data("task"), "p3");
    EXPECT_DOUBLE_EQ(e->x, 412.5);
    EXPECT_DOUBLE_EQ(e->y, -3);
    EXPECT_TRUE(e->canceled);
    EXPECT_TRUE(e->prevented);
    EXPECT_TRUE(e->editable);
    EXPECT_EQ(*e->value, "<p><b>fett</b></p>");
    const auto plain = parseEvent(R"({"type":"click","chain":[]})");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->canceled || plain->prevented);
}

TEST(Jumps, AskForTheAlignmentAndTheHighlight) {
    TestApp t;
    Core& c = t.boot();
    c.requirements.dashJumpToClause("VdS10100-4.2-01");
    t.timers.advance(100);
    ASSERT_EQ(t.dom.scrolls.size(), 1u);
    EXPECT_EQ(t.dom.scrolls[0].selector, "[data-card=\"VdS10100-4.2-01\"]");
    EXPECT_EQ(t.dom.scrolls[0].align, ScrollAlign::Center);
    EXPECT_TRUE(t.dom.scrolls[0].highlight);
    c.requirements.normJumpToClause("4.1");
    t.timers.advance(100);
    ASSERT_EQ(t.dom.scrolls.size(), 2u);
    EXPECT_EQ(t.dom.scrolls[1].align, ScrollAlign::Start);
}

}  // namespace
