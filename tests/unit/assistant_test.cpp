#include <gtest/gtest.h>

#include "assistant/ki.hpp"
#include "assistant/view.hpp"
#include "fakes/fake_ports.hpp"
#include "registers/rows.hpp"
#include "shell/core.hpp"
#include "state/json_write.hpp"

namespace meridal {
namespace {

using test::node;
using test::FakeHttpStream;
using test::TestApp;

TEST(KiBase, OnlyPlainHttpToThisMachine) {
    const std::pair<const char*, bool> cases[] = {
        {"http://localhost:11434", true},       {"http://127.0.0.1:8080", true},     {"http://LOCALHOST:11434/", true},
        {"HTTP://localhost", true},             {"http://localhost/ollama", true},   {"https://localhost:11434", false},
        {"http://localhost.evil.de", false},    {"http://127.0.0.2:11434", false},   {"http://user@localhost:11434", false},
        {"http://evil.de@localhost", false},    {"http://localhost:11434@evil.de", false},
        {"http://localhost\\@evil.de", false},  {"http://local host", false},        {"http://localhost :1", false},
        {"http://localhost:", false},           {"http://localhost:99999", false},   {"http://localhost:1a", false},
        {"ftp://localhost", false},             {"localhost:11434", false},          {"http://[::1]:11434", false},
        {"http://0.0.0.0:11434", false},        {"", false},
    };
    for (const auto& [base, ok] : cases) EXPECT_EQ(kiBaseAllowed(base), ok) << base;
}

TEST(KiKeywords, LongWordsWithoutStopWordsOnce) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Backup-Konzept?", {"backup-konzept"}},
        {"Was fehlt in R27?", {"fehlt"}},
        {"Wie ist das mit der und die?", {}},
        {"Über Schlüssel, ÜBER schlüssel: Maßnahmen für Patch-Management!", {"schlüssel", "maßnahmen", "patch-management"}},
        {"eins zwei drei vier fünf sechs sieben achtel neunte zehnte elfte", {"eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "achtel", "neunte", "zehnte"}},
        {"Größe€ärger", {"größe", "ärger"}},
    };
    for (const auto& [q, want] : cases) EXPECT_EQ(kiKeywords(q), want) << q;
}

TEST(KiContext, CutAtCodePointsAndFallback) {
    // 5999 ASCII then "ü": the cut keeps the whole letter.
    const std::string t = std::string(5999, 'a') + "üü";
    const std::string cut = kiCutContext(t);
    EXPECT_EQ(cut, std::string(5999, 'a') + "ü\n…(gekürzt)");
    EXPECT_EQ(kiCutContext("kurz"), "kurz");

    State s;
    s.root = initialState();
    const auto ctx = kiBuildContext(s, "und die das", "", nullptr);
    EXPECT_TRUE(ctx.keywords.empty());
    EXPECT_TRUE(ctx.sources.empty());
    EXPECT_EQ(ctx.text.rfind("Es liegen noch keine spezifischen Inhalte im System vor.", 0), 0u);
}

TEST(KiRetrieve, RegistersRowsAndCatalogueOrder) {
    State s;
    s.root = initialState();
    for (const auto& r : registerCatalogue()) getRegRows(s, r).clear();
    const auto& r3 = *std::find_if(registerCatalogue().begin(), registerCatalogue().end(), [](auto& r) { return r.nr == 3; });
    getRegRows(s, r3).push_back(json::array{"NAS-01", "", "Nächtliches Backup auf Band"});
    const auto r = kiRetrieve(s, kiKeywords("Wie sieht unser Backup aus?"));
    auto reg = std::find_if(r.chunks.begin(), r.chunks.end(), [](auto& c) { return c.title.rfind("Register R3 ", 0) == 0; });
    ASSERT_NE(reg, r.chunks.end());
    EXPECT_EQ(reg->text, "NAS-01 | Nächtliches Backup auf Band");
    // at most three per group
    int regs = 0;
    for (const auto& u : r.used) regs += u.jumpKind == "reg";
    EXPECT_LE(regs, 3);
    const auto stored = toJson(s.root);
    kiRetrieve(s, kiKeywords("Risikoregister Lieferanten"));
    EXPECT_EQ(toJson(s.root), stored);  // retrieval only reads
}

TEST(KiLineCutter, JoinsSplitLinesSkipsJunk) {
    struct Case {
        std::vector<std::string> pieces;
        std::string want;
    };
    const Case cases[] = {
        {{"{\"message\":{\"content\":\"Hal", "lo\"}}\n{\"message\":{\"content\":\" Welt\"}}\n"}, "Hallo Welt"},
        {{"{\"message\":{\"content\":\"a\"}}\r\n\r\n  \n{\"message\":{\"content\":\"b\"}}\r\n"}, "ab"},
        {{"<html>\nkein json\n{\"message\":{\"content\":42}}\n{\"message\":{\"content\":\"ok\"}}\n"}, "ok"},
        {{"{\"message\":{\"content\":\"ohne\"}}\n{\"message\":{\"content\":\" Ende\"},\"done\":true}"}, "ohne Ende"},
    };
    for (const auto& c : cases) {
        KiLineCutter cut;
        std::string got;
        auto on = [&](const json::object& o) { got += kiContentOf(o); };
        for (const auto& p : c.pieces) cut.feed(p, on);
        cut.finish(on);
        EXPECT_EQ(got, c.want);
    }
}

// An app on the overview with HTTP and the start-up ping answered by `tags` (or left open).
struct KiApp {
    TestApp app;
    Core& core;
    KiApp() : core((app.httpStream.isAvailable = true, app.boot())) {}
    FakeHttpStream::Call& answer(int status, const std::string& body, std::size_t pieces = 1) {
        auto& c = app.httpStream.last();
        c.h.response(status);
        const std::size_t step = std::max<std::size_t>(1, body.size() / pieces);
        for (std::size_t i = 0; i < body.size(); i += step) c.h.chunk(body.substr(i, step));
        c.h.end();
        return c;
    }
    void connect() {
        app.timers.advance(0);
        ASSERT_FALSE(app.httpStream.calls.empty());
        answer(200, R"({"models":[{"name":"korvant-nis2"},{"name":"llama"}]})");
        ASSERT_EQ(core.ki.connState(), "ok");
        app.event("click", {node("button", {{"tab", "ki"}})});
    }
    void type(const std::string& q) { app.event("input", {node("textarea", {{"kiinput", "1"}})}, q); }
    void send(const std::string& q) {
        type(q);
        app.event("click", {node("button", {{"kisend", "1"}})});
    }
    std::string view() { return app.dom.html["view-ki"]; }
    const KiView::Message& answerMsg() { return core.ki.history().back(); }
};

TEST(KiPing, StartUpPingAndItsOutcomes) {
    struct Case {
        int status;
        const char* body;
        bool hang;
        std::string state;
        std::size_t models;
    };
    const Case cases[] = {
        {200, R"({"models":[{"name":"a"},{"x":1},{"name":"b"}]})", false, "ok", 2},
        {200, R"({"models":[]})", false, "ok", 0},
        {200, "<!doctype html><p>Router</p>", false, "off", 0},
        {404, R"({"error":"not found"})", false, "off", 0},
        {200, "", true, "off", 0},
    };
    for (const auto& c : cases) {
        KiApp k;
        EXPECT_TRUE(k.app.httpStream.calls.empty());  // nothing while starting and drawing
        k.app.timers.advance(0);
        ASSERT_EQ(k.app.httpStream.calls.size(), 1u);
        EXPECT_EQ(k.app.httpStream.last().url, "http://localhost:11434/api/tags");
        EXPECT_TRUE(k.app.httpStream.last().body.empty());
        if (c.hang) {
            k.app.timers.advance(7999);
            EXPECT_EQ(k.core.ki.connState(), "unknown");
            k.app.timers.advance(1);
            EXPECT_TRUE(k.app.httpStream.last().aborted);
        } else {
            k.answer(c.status, c.body);
        }
        EXPECT_EQ(k.core.ki.connState(), c.state) << c.body;
        EXPECT_EQ(k.core.ki.models().size(), c.models);
        EXPECT_EQ(k.core.ki.kiAffordance("<b>x</b>"), c.state == "ok" ? "<b>x</b>" : "");
        k.app.timers.advance(60000);
        EXPECT_EQ(k.app.httpStream.calls.size(), 1u);  // no periodic re-check
    }
}

TEST(KiPing, ForeignBaseMakesNoRequest) {
    KiApp k;
    k.app.event("change", {node("input", {{"kiset", "base"}})}, "  http://192.168.1.5:11434/  ");
    EXPECT_EQ(k.app.toast(), KI_BASE_FOREIGN);
    k.app.timers.advance(0);
    EXPECT_TRUE(k.app.httpStream.calls.empty());
    EXPECT_EQ(k.core.ki.connState(), "off");
    // trailing slashes dropped, blank reverts to the default
    k.app.event("change", {node("input", {{"kiset", "base"}})}, "http://127.0.0.1:9999//");
    EXPECT_EQ(kiBaseUrl(k.core.state), "http://127.0.0.1:9999");
    k.app.event("change", {node("input", {{"kiset", "base"}})}, "   ");
    EXPECT_EQ(kiBaseUrl(k.core.state), KI_DEFAULT_BASE);
}

TEST(KiPing, WithoutHttpStaysUnknownAndOffersNoChat) {
    TestApp app;
    Core& core = app.boot();
    app.timers.advance(10000);
    EXPECT_EQ(core.ki.connState(), "unknown");
    app.event("click", {node("button", {{"kitest", "1"}})});
    EXPECT_EQ(app.toast(), "Verbindungstest nur in der laufenden App möglich");
    core.ki.kiSend("Hallo");
    EXPECT_EQ(app.toast(), "Chat nur in der laufenden App (lokales Modell) möglich");
    EXPECT_TRUE(core.ki.history().empty());
}

TEST(KiChat, StreamsIntoTheBubbleAndLeavesTheRecord) {
    KiApp k;
    k.connect();
    const std::string before = k.app.storedRecord();
    const std::string stateBefore = toJson(k.core.state.root);
    k.send("Wie sichern wir Backups?");
    auto& c = k.app.httpStream.last();
    EXPECT_EQ(c.url, "http://localhost:11434/api/chat");
    const auto body = json::parse(c.body).as_object();
    EXPECT_EQ(body.at("model"), "korvant-nis2");
    EXPECT_EQ(body.at("stream"), true);
    const auto& msgs = body.at("messages").as_array();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].at("role"), "system");
    const std::string user(msgs[1].at("content").as_string());
    EXPECT_EQ(user.rfind("KONTEXT:\nAKTUELLER STAND DES MANAGEMENTSYSTEMS:\nErfüllungsgrad: ", 0), 0u) << user;
    EXPECT_NE(user.find("\n\nFRAGE:\nWie sichern wir Backups?"), std::string::npos);
    EXPECT_TRUE(k.core.ki.busy());
    EXPECT_NE(k.view().find("⛔ Abbrechen"), std::string::npos);

    const std::string uid = std::to_string(k.answerMsg().uid);
    k.app.dom.html["view-ki"] = "";
    c.h.response(200);
    c.h.chunk("{\"message\":{\"content\":\"<img src=x onerror=alert(1)>\"}}\n{\"message\":");
    c.h.chunk("{\"content\":\" ä\"}}\n");
    EXPECT_EQ(k.app.dom.text["#kiText-" + uid], "<img src=x onerror=alert(1)> ä");
    EXPECT_EQ(k.view(), "");  // only the bubble changes while streaming
    c.h.chunk("{\"message\":{\"content\":\"</textarea>\"},\"done\":true}");
    c.h.end();
    EXPECT_FALSE(k.core.ki.busy());
    EXPECT_EQ(k.answerMsg().content, "<img src=x onerror=alert(1)> ä</textarea>");
    EXPECT_EQ(k.view().find("<img"), std::string::npos);
    EXPECT_NE(k.view().find("&lt;img"), std::string::npos);

    // the next request carries the history
    k.send("Und weiter?");
    const auto again = json::parse(k.app.httpStream.last().body).as_object().at("messages").as_array();
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[1].at("content"), "Wie sichern wir Backups?");
    EXPECT_EQ(again[2].at("content"), "<img src=x onerror=alert(1)> ä</textarea>");
    k.core.ki.kiSend("ignoriert, läuft noch");
    EXPECT_EQ(k.app.httpStream.calls.size(), 3u);  // busy: ignored
    k.app.timers.advance(5000);
    EXPECT_EQ(toJson(k.core.state.root), stateBefore);
    EXPECT_EQ(k.app.storedRecord(), before);
}

TEST(KiChat, FailuresRetriesAndAbort) {
    struct Case {
        const char* name;
        std::function<void(KiApp&)> run;
        std::string answer;
        std::size_t requests;
    };
    const Case cases[] = {
        {"404 then single answer error",
         [](KiApp& k) {
             k.answer(404, R"({"error":"model 'x' not found"})");
             auto& r = k.app.httpStream.last();
             EXPECT_EQ(json::parse(r.body).at("stream"), false);
             k.answer(404, R"({"error":"model 'x' not found"})");
         },
         "Fehler vom lokalen Modell: model 'x' not found", 3},
        {"failed before response, retry answers",
         [](KiApp& k) {
             k.app.httpStream.last().h.fail(HttpFailure::BeforeResponse);
             k.answer(200, R"({"message":{"content":"Einmal"}})");
         },
         "Einmal", 3},
        {"retry fails too",
         [](KiApp& k) {
             k.app.httpStream.last().h.fail(HttpFailure::BeforeResponse);
             k.app.httpStream.last().h.fail(HttpFailure::BeforeResponse);
         },
         "Lokales Modell nicht erreichbar (offline?).", 3},
        {"cannot start", [](KiApp& k) { k.app.httpStream.last().h.fail(HttpFailure::CannotStart); }, "Lokales Modell nicht erreichbar.", 2},
        {"half answer then break",
         [](KiApp& k) {
             auto& c = k.app.httpStream.last();
             c.h.response(200);
             c.h.chunk("{\"message\":{\"content\":\"Halbe\"}}\n");
             c.h.fail(HttpFailure::ReadBroke);
         },
         "Halbe", 2},
        {"break before any text",
         [](KiApp& k) {
             k.app.httpStream.last().h.response(200);
             k.app.httpStream.last().h.fail(HttpFailure::ReadBroke);
         },
         "Verbindung zum lokalen Modell unterbrochen.", 2},
        {"empty stream", [](KiApp& k) { k.answer(200, "\n\n"); }, "Keine Antwort vom lokalen Modell erhalten.", 2},
        {"abort before first token", [](KiApp& k) { k.app.event("click", {node("button", {{"kiabort", "1"}})}); }, "Abgebrochen.", 2},
        {"abort after first token",
         [](KiApp& k) {
             auto& c = k.app.httpStream.last();
             c.h.response(200);
             c.h.chunk("{\"message\":{\"content\":\"Erste\"}}\n");
             k.app.event("click", {node("button", {{"kiabort", "1"}})});
             EXPECT_TRUE(c.aborted);
             c.h.chunk("{\"message\":{\"content\":\" spät\"}}\n");  // a late piece changes nothing
         },
         "Erste … (abgebrochen)", 2},
    };
    for (const auto& c : cases) {
        KiApp k;
        k.connect();
        const std::string stateBefore = toJson(k.core.state.root);
        k.send("Frage zum Notfallplan");
        c.run(k);
        EXPECT_EQ(k.answerMsg().content, c.answer) << c.name;
        EXPECT_FALSE(k.answerMsg().streaming) << c.name;
        EXPECT_FALSE(k.core.ki.busy()) << c.name;
        EXPECT_EQ(k.app.httpStream.calls.size(), c.requests) << c.name;
        EXPECT_EQ(k.core.ki.connState(), "ok") << c.name;
        EXPECT_EQ(toJson(k.core.state.root), stateBefore) << c.name;
    }
}

TEST(KiChat, DraftSurvivesRenderAndHistoryEdits) {
    KiApp k;
    k.connect();
    k.type("Halbe Frage");
    k.core.ki.kiRefreshAffordances();
    EXPECT_NE(k.view().find(">Halbe Frage</textarea>"), std::string::npos);
    k.app.event("click", {node("button", {{"kiquick", "0"}, {"kiquickidx", "1"}})});
    EXPECT_EQ(k.app.dom.values["#kiInput"].rfind("Erstelle eine Verfahrensanweisung", 0), 0u);
    EXPECT_TRUE(k.app.httpStream.calls.size() == 1u);  // prefilled, never sent

    k.app.event("click", {node("button", {{"kiclear", "1"}})});
    EXPECT_EQ(k.app.toast(), "Verlauf ist bereits leer");
    k.send("Eins");
    k.app.event("click", {node("button", {{"kidel", "1"}})});
    EXPECT_EQ(k.app.toast(), "Antwort wird noch erzeugt — bitte abwarten");
    k.answer(200, "{\"message\":{\"content\":\"Antwort\"}}\n");
    k.app.event("click", {node("button", {{"kicopy", "1"}})});
    ASSERT_FALSE(k.app.clipboard.copied.empty());
    EXPECT_EQ(k.app.clipboard.copied.back(), "Antwort");
    k.app.event("click", {node("button", {{"kidel", "0"}})});
    EXPECT_EQ(k.core.ki.history().size(), 1u);
    k.app.event("click", {node("button", {{"kiclear", "1"}})});
    k.core.frame.confirmAnswer(true);
    EXPECT_TRUE(k.core.ki.history().empty());
    EXPECT_EQ(k.app.toast(), "Verlauf geleert");
}

TEST(KiChat, SavedAnswerIsAnOwnDocumentAndUndoable) {
    KiApp k;
    k.connect();
    k.send("Richtlinie Passwörter");
    k.answer(200, "{\"message\":{\"content\":\"Zeile 1\\n<b>Zeile</b> 2\"}}\n");
    const std::size_t docsBefore = k.core.state.list("customDocs").size();
    k.app.event("click", {node("button", {{"kisavedoc", "1"}})});
    EXPECT_EQ(k.app.toast(), "Als eigenes Dokument gespeichert");
    const auto& docs = k.core.state.list("customDocs");
    ASSERT_EQ(docs.size(), docsBefore + 1);
    const std::string key(docs.back().at("key").as_string());
    EXPECT_EQ(key.rfind("custom-ki-", 0), 0u);
    EXPECT_EQ(std::string(docs.back().at("title").as_string()).rfind("KI-Entwurf ", 0), 0u);
    const std::string html(k.core.state.field("docs").at(key).at("html").as_string());
    EXPECT_NE(html.find("<p><em>KI-Entwurf — fachlich/juristisch prüfen. Keine Rechtsberatung.</em></p>"), std::string::npos);
    EXPECT_NE(html.find("<p>Zeile 1<br>&lt;b&gt;Zeile&lt;/b&gt; 2</p>"), std::string::npos);
    EXPECT_EQ(std::string(k.core.state.list("auditLog").back().at("action").as_string()), "Dokument angelegt");
    k.app.key("z", true);  // the text goes; the list of own documents is outside undo, as for every own document
    EXPECT_FALSE(k.core.state.field("docs").contains(key));
}

}  // namespace
}  // namespace meridal
