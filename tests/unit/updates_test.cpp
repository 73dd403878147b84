#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "fakes/fake_ports.hpp"
#include "shell/net.hpp"
#include "shell/updates.hpp"

using namespace meridal;
using namespace meridal::test;
namespace json = boost::json;

namespace {

TEST(SemverCmp, ComparesPartsAsNumbers) {
    struct Case {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"2.28.12", "2.28.9", 1},
        {"2.28.9", "2.28.12", -1},
        {"2.28", "2.28.0", 0},
        {"2.x.1", "2.0.1", 0},
        {"3", "2.99.99", 1},
        {"2.28.012", "2.28.12", 0},
        {"", "0.0", 0},
        // Longer than any integer type: compared as digit strings, no overflow.
        {"1.1234567890123456789012345", "1.1234567890123456789012344", 1},
        {"1.9999999999999999999999999", "1.10000000000000000000000000", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(semverCmp(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

// One answer of the network: none (never answers), a failed transport, or status + body.
struct Answer {
    enum Kind { Http, Refused, Silent } kind = Http;
    int status = 200;
    std::string body;
};

struct Rig {
    explicit Rig(bool inHost) : t(inHost) {
        t.host.held = {"http_request"};
        t.host.responder = [](const std::string&, const std::string&) { return std::pair<bool, std::string>{true, "null"}; };
        t.boot();
        t.core->frame.switchTab("hilfe");
    }
    std::size_t requests() const { return t.host.callsOf("http_request").size() + t.http.calls.size(); }
    void click() { t.event("click", {node("button", {{"updcheck", "1"}})}); }
    void answer(const Answer& a) {
        if (a.kind == Answer::Silent) return;
        if (t.host.isPresent) {
            const auto* call = t.host.callsOf("http_request").back();
            if (a.kind == Answer::Refused) call->answer(false, "Verbindung abgelehnt");
            else call->answer(true, json::serialize(json::object{{"status", a.status}, {"body", a.body}}));
        } else {
            auto& call = t.http.calls.back();
            if (a.kind == Answer::Refused) call.done({false, 0, {}, "Failed to fetch"});
            else call.done({true, a.status, a.body, {}});
        }
    }
    std::string status() { return t.dom.html["updStatus"]; }
    TestApp t;
};

const std::string kFallback = "https://www.meridal.example/software/meridal.html";
const std::string kRed = "Aktualisierung konnte nicht geprüft werden (keine Internetverbindung?).";
const std::string kGreen = "Sie verwenden die aktuelle Version (2.28.12).";

TEST(UpdateCheck, AnswersOfTheVersionFileGiveTheRightLine) {
    struct Case {
        const char* what;
        Answer answer;
        std::vector<std::string> shows;
        std::string notShown;
    } cases[] = {
        {"newer",
         {Answer::Http, 200,
          R"({"version":"2.29.0","url":"https://dl.meridal.example/meridal-2.29.0.exe","date":"2027-01-10","notes":"<b>R&D</b>"})"},
         {"upd-amber", "<b>Update verfügbar:</b> 2.28.12 → 2.29.0 (2027-01-10). &lt;b&gt;R&amp;D&lt;/b&gt;",
          "data-extlink=\"https://dl.meridal.example/meridal-2.29.0.exe\"", ">Download öffnen<",
          "data-copy=\"https://dl.meridal.example/meridal-2.29.0.exe\""},
         "<b>R&D"},
        {"numeric order", {Answer::Http, 200, R"({"version":"2.28.13"})"}, {"Update verfügbar:", "2.28.12 → 2.28.13."}, ""},
        {"equal", {Answer::Http, 200, R"({"version":"2.28.12","url":"https://x.example/"})"}, {"upd-green", kGreen}, "Update"},
        {"older", {Answer::Http, 200, R"({"version":"2.9.99"})"}, {kGreen}, "Update"},
        {"no url", {Answer::Http, 200, R"({"version":"3.0.0"})"}, {"data-extlink=\"" + kFallback + "\""}, ""},
        {"url not https", {Answer::Http, 200, R"x({"version":"3.0.0","url":"javascript:alert(1)"})x"},
         {"data-extlink=\"" + kFallback + "\""}, "javascript"},
        {"url http", {Answer::Http, 200, R"({"version":"3.0.0","url":"http://evil.example/x.exe"})"},
         {"data-extlink=\"" + kFallback + "\""}, "evil"},
        {"empty object", {Answer::Http, 200, "{}"}, {"upd-red", kRed, "Neueste Version: ", "data-copy=\"" + kFallback + "\""}, kGreen},
        {"server error", {Answer::Http, 500, R"({"version":"9.0.0"})"}, {kRed}, "Update"},
        {"not JSON", {Answer::Http, 200, "<html>Wartung</html>"}, {kRed}, ""},
        {"version not text", {Answer::Http, 200, R"({"version":3})"}, {kRed}, ""},
        {"redirect", {Answer::Http, 302, ""}, {kRed}, ""},
        {"too large", {Answer::Http, 200, R"({"version":"9.0.0","notes":")" + std::string(300 * 1024, 'x') + "\"}"}, {kRed}, "Update"},
        {"refused", {Answer::Refused}, {kRed}, ""},
    };
    for (bool inHost : {false, true})
        for (const auto& c : cases) {
            Rig r(inHost);
            EXPECT_EQ(r.requests(), 0u) << "nothing is asked before a click";
            r.click();
            EXPECT_NE(r.status().find("Prüfe …"), std::string::npos);
            ASSERT_EQ(r.requests(), 1u);
            r.answer(c.answer);
            for (const auto& s : c.shows) EXPECT_NE(r.status().find(s), std::string::npos) << c.what << " " << inHost << ": " << s;
            if (!c.notShown.empty()) EXPECT_EQ(r.status().find(c.notShown), std::string::npos) << c.what << " " << inHost;
            r.t.timers.advance(20000);
            EXPECT_EQ(r.requests(), 1u) << c.what;
        }
}

TEST(UpdateCheck, OneRequestAtATimeAndASilentServerTimesOut) {
    for (bool inHost : {false, true}) {
        Rig r(inHost);
        r.click();
        r.click();
        r.t.core->frame.renderView("hilfe");
        r.click();
        ASSERT_EQ(r.requests(), 1u);
        if (inHost) {
            const auto args = json::parse(r.t.host.callsOf("http_request")[0]->args).as_object();
            EXPECT_EQ(args.at("url").as_string(), "https://www.meridal.example/downloads/latest-version.json");
            EXPECT_EQ(args.at("method").as_string(), "GET");
            EXPECT_EQ(args.at("timeoutMs").to_number<int>(), 8000);
        } else {
            EXPECT_EQ(r.t.http.calls[0].timeoutMs, 8000);
        }
        // A server trickling bytes never answers in time: the check gives up on its own.
        r.t.timers.advance(9100);
        EXPECT_NE(r.status().find(kRed), std::string::npos) << inHost;
        // The late answer changes nothing.
        r.answer({Answer::Http, 200, R"({"version":"9.0.0"})"});
        EXPECT_EQ(r.status().find("Update"), std::string::npos);
        // The result survives a rebuild of the help view, and a new check may start.
        r.t.core->frame.renderView("hilfe");
        EXPECT_NE(r.t.core->updates.sectionHtml().find(kRed), std::string::npos);
        r.click();
        EXPECT_EQ(r.requests(), 2u);
    }
}

TEST(UpdateCheck, MenuEntryShowsTheHelpViewAndChecks) {
    Rig r(false);
    r.t.core->frame.switchTab("uebersicht");
    r.t.event("click", {node("button", {{"menu", "updatecheck"}})});
    EXPECT_EQ(r.t.core->frame.currentView(), "hilfe");
    EXPECT_EQ(r.requests(), 1u);
    r.t.dom.scrolls.clear();
    r.t.timers.advance(89);
    EXPECT_TRUE(r.t.dom.scrolls.empty());
    r.t.timers.advance(1);
    ASSERT_EQ(r.t.dom.scrolls.size(), 1u);
    EXPECT_EQ(r.t.dom.scrolls[0].selector, "#updStatus");
}

}  // namespace
