#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "fakes/fake_ports.hpp"
#include "shell/feedback.hpp"

using namespace meridal;
using namespace meridal::test;
namespace json = boost::json;

namespace {

struct Form {
    explicit Form(bool inHost = false) : t(inHost) {
        t.host.held = {"http_request"};
        t.host.responder = [](const std::string&, const std::string&) { return std::pair<bool, std::string>{true, "null"}; };
        t.boot();
        ensureKunde(t.core->state)["organisation"] = "Beispiel GmbH";
        t.event("click", {node("button", {{"fropen", "1"}})});
    }
    void type(const std::string& field, const std::string& value) {
        t.event(field == "type" ? "change" : "input", {node("textarea", {{"frfield", field}}), node("div", {{"frcard", "1"}})}, value);
    }
    void fill(const std::string& msg = "Export bricht ab", const std::string& email = "ines@beispiel.de") {
        type("message", msg);
        type("email", email);
    }
    void send() { t.event("click", {node("button", {{"frsend", "1"}}), node("div", {{"frcard", "1"}})}); }
    std::size_t requests() const { return t.host.callsOf("http_request").size() + t.http.calls.size(); }
    std::string frToast() { return t.dom.html["frToast"]; }
    TestApp t;
};

TEST(Feedback, RefusesShortDescriptionsAndOddAddressesBeforeSending) {
    struct Case {
        const char *msg, *email, *toast;
    } cases[] = {
        {"Ääää", "ines@beispiel.de", "Bitte eine Beschreibung eingeben."},  // 8 bytes, 4 characters
        {"   abcd   ", "ines@beispiel.de", "Bitte eine Beschreibung eingeben."},
        {"Äääää", "", "Bitte eine gueltige E-Mail angeben."},
        {"Äääää", "ines@beispiel", "Bitte eine gueltige E-Mail angeben."},
        {"Äääää", "ines@.de", "Bitte eine gueltige E-Mail angeben."},
        {"Äääää", "ines@beispiel.", "Bitte eine gueltige E-Mail angeben."},
        {"Äääää", "in es@beispiel.de", "Bitte eine gueltige E-Mail angeben."},
        {"Äääää", "ines@@beispiel.de", "Bitte eine gueltige E-Mail angeben."},
    };
    for (const auto& c : cases) {
        Form f;
        f.fill(c.msg, c.email);
        f.send();
        EXPECT_EQ(f.requests(), 0u) << c.msg << " " << c.email;
        EXPECT_NE(f.frToast().find(c.toast), std::string::npos) << c.msg << " " << c.email;
        EXPECT_NE(f.frToast().find("fr-toast-err"), std::string::npos);
    }
    Form f;
    f.fill("Äääää", " ines@beispiel.de ");
    f.send();
    EXPECT_EQ(f.requests(), 1u);
}

TEST(Feedback, ScreenshotsCountThoseStillCompressingAndAreScaled) {
    Form f;
    auto& img = f.t.images;
    img.holdCompress = true;
    img.next = {{"a.png", "data:image/png;base64,QQ=="}, {"b.png", "data:image/png;base64,Qg=="}};
    f.t.event("click", {node("button", {{"frpick", "1"}}), node("div", {{"frcard", "1"}})});
    // Two more pasted while the first two still compress: only one fits.
    Event paste;
    paste.type = "images";
    paste.chain = {node("div", {{"frcard", "1"}})};
    paste.files = {"data:image/png;base64,Qw==", "data:image/png;base64,RA==", "data:text/html;base64,PGI+"};
    f.t.core->onEvent(paste);
    ASSERT_EQ(img.heldCompress.size(), 3u);
    for (auto& run : img.heldCompress) run();
    EXPECT_EQ(f.t.core->feedback.screenshotCount(), 3u);
    // The longer side at most 1400 px, JPEG at 0.75, as the port was asked.
    EXPECT_NE(f.t.dom.html["frShots"].find("KOMPRIMIERT:QQ==:1400:0.7"), std::string::npos);
    f.t.core->onEvent(paste);
    EXPECT_EQ(img.heldCompress.size(), 3u) << "a fourth screenshot is ignored";
    // Removing one frees a slot; an unreadable image is skipped and frees it again.
    f.t.event("click", {node("button", {{"frshotdel", "0"}}), node("div", {{"frcard", "1"}})});
    EXPECT_EQ(f.t.core->feedback.screenshotCount(), 2u);
    img.holdCompress = false;
    img.decodeFails = true;
    f.t.core->onEvent(paste);
    EXPECT_EQ(f.t.core->feedback.screenshotCount(), 2u);
    img.decodeFails = false;
    f.t.core->onEvent(paste);
    EXPECT_EQ(f.t.core->feedback.screenshotCount(), 3u);
}

TEST(Feedback, FormShowsWhatIsSentAndSendsOnlyOnAbsenden) {
    Form f;
    const std::string& html = f.t.dom.html["frRoot"];
    EXPECT_NE(html.find("Zusätzlich übermittelt:"), std::string::npos);
    EXPECT_NE(html.find("Organisation: Beispiel GmbH"), std::string::npos);
    EXPECT_NE(html.find("Version: 2.28.12"), std::string::npos);
    EXPECT_NE(html.find("Browser: Mozilla/5.0"), std::string::npos);
    // A local file's path would name the user's home folder: its name only.
    EXPECT_NE(html.find("Seite: index.html"), std::string::npos);
    EXPECT_EQ(html.find("/home/jonas"), std::string::npos);
    EXPECT_NE(html.find("KORVANT (feedback.meridal.example)"), std::string::npos);
    f.fill();
    f.type("type", "feature");
    f.t.timers.advance(60000);
    EXPECT_EQ(f.requests(), 0u);
    f.send();
    f.send();  // a second click while the first is on its way sends nothing
    ASSERT_EQ(f.t.http.calls.size(), 1u);
    const auto& call = f.t.http.calls[0];
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(call.url, "https://feedback.meridal.example/platform.php?action=feature-request");
    EXPECT_EQ(call.timeoutMs, 20000);
    const auto headers = json::parse(call.headers).as_object();
    EXPECT_EQ(headers.at("Content-Type").as_string(), "application/json");
    const std::string key1(headers.at("Idempotency-Key").as_string());
    EXPECT_EQ(key1.size(), 32u);
    std::vector<std::string> keys;
    const auto payload = json::parse(call.body).as_object();
    for (const auto& kv : payload) keys.emplace_back(kv.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "email", "type", "message", "source", "app_name", "app_version",
                                              "user_agent", "url", "attachments"}));
    EXPECT_EQ(payload.at("name").as_string(), "Beispiel GmbH");
    EXPECT_EQ(payload.at("type").as_string(), "feature");
    EXPECT_EQ(payload.at("url").as_string(), "index.html");
    // The service refuses: the mail draft, a new click gets a new key.
    call.done({true, 500, "", {}});
    f.send();
    ASSERT_EQ(f.t.http.calls.size(), 2u);
    EXPECT_NE(std::string(json::parse(f.t.http.calls[1].headers).as_object().at("Idempotency-Key").as_string()), key1);
}

TEST(Feedback, AnswersOfTheServiceDecideBetweenThanksAndMailDraft) {
    struct Case {
        const char* what;
        bool transportOk;
        int status;
        std::string body;
        bool thanks;
    } cases[] = {
        {"success", true, 200, R"({"success":true})", true},
        {"not JSON", true, 200, "OK", true},
        {"success false", true, 200, R"({"success":false,"error":"Spam"})", false},
        {"empty object", true, 200, "{}", false},
        {"server error", true, 500, R"({"success":true})", false},
        {"redirect", true, 302, "", false},
        {"refused", false, 0, "", false},
    };
    for (bool inHost : {false, true})
        for (const auto& c : cases) {
            Form f(inHost);
            f.fill("Bitte Export nach Excel", "ines@beispiel.de");
            f.send();
            ASSERT_EQ(f.requests(), 1u);
            if (inHost) {
                const auto* call = f.t.host.callsOf("http_request")[0];
                if (c.transportOk) call->answer(true, json::serialize(json::object{{"status", c.status}, {"body", c.body}}));
                else call->answer(false, "Verbindung abgelehnt");
            } else {
                f.t.http.calls[0].done({c.transportOk, c.status, c.body, {}});
            }
            const std::string toast = f.frToast();
            std::vector<std::string> mails = f.t.opener.opened;
            for (const auto* o : f.t.host.callsOf("open_url"))
                mails.emplace_back(json::parse(o->args).as_object().at("url").as_string());
            if (c.thanks) {
                EXPECT_NE(toast.find("Danke! Ihre Meldung wurde an KORVANT übermittelt."), std::string::npos) << c.what;
                EXPECT_NE(toast.find("fr-toast-ok"), std::string::npos);
                EXPECT_FALSE(f.t.core->feedback.isOpen());
                EXPECT_TRUE(mails.empty());
            } else {
                EXPECT_NE(toast.find("Direktversand nicht möglich – E-Mail-Entwurf geöffnet."), std::string::npos) << c.what;
                EXPECT_TRUE(f.t.core->feedback.isOpen()) << c.what;
                EXPECT_EQ(f.t.dom.text["#frSendBtn"], "Absenden");
                ASSERT_EQ(mails.size(), 1u) << c.what << " " << inHost;
                EXPECT_EQ(mails[0],
                          "mailto:support@meridal.example?subject=%5Bbug%5D%20Meridal%20Feedback&body=Art%3A%20bug%0AVersion%3A%202.28.12"
                          "%0AOrganisation%3A%20Beispiel%20GmbH%0AE-Mail%3A%20ines%40beispiel.de%0A%0ABeschreibung%3A%0ABitte%20Export"
                          "%20nach%20Excel%0A%0A%28Screenshots%20konnten%20per%20Mail%20nicht%20automatisch%20angehaengt%20werden.%29");
            }
            f.t.timers.advance(4700);
            EXPECT_EQ(f.frToast(), "");
        }
}

TEST(Feedback, ClosesByBackdropCrossAndEscapeButNotByClicksInside) {
    Form f;
    f.t.event("click", {node("select", {{"frfield", "type"}}), node("div", {{"frcard", "1"}}), node("div", {{"frbackdrop", "1"}})});
    EXPECT_TRUE(f.t.core->feedback.isOpen());
    f.t.event("click", {node("div", {{"frbackdrop", "1"}})});
    EXPECT_FALSE(f.t.core->feedback.isOpen());
    EXPECT_EQ(f.t.dom.html["frRoot"], "");
    f.t.event("click", {node("button", {{"fropen", "1"}})});
    f.t.key("Escape", false);
    EXPECT_FALSE(f.t.core->feedback.isOpen());
}

}  // namespace
