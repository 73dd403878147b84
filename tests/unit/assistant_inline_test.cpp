#include <gtest/gtest.h>

#include <set>

#include "assistant/inline.hpp"
#include "documents/store.hpp"
#include "fakes/fake_ports.hpp"
#include "registers/catalogue.hpp"
#include "registers/rows.hpp"
#include "requirements/assessment.hpp"
#include "requirements/catalogue.hpp"
#include "risk/links.hpp"
#include "shell/core.hpp"
#include "state/json_write.hpp"
#include "suppliers/suppliers.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

TEST(KiInlineText, Nis2LettersFromTheAnswer) {
    const std::pair<const char*, std::vector<char>> cases[] = {
        {"Buchstaben: d, h\nBegründung: wie unter a) beschrieben, betrifft es Lieferketten.", {'d', 'h'}},
        {"Passend sind (b) und (e), weil Vorfälle erkannt werden müssen.", {'b', 'e'}},
        {"Einleitung mit a)\nBUCHSTABEN : J, b, j", {'j', 'b'}},
        {"Buchstaben ohne Doppelpunkt c und g", {'c', 'g'}},  // no such line: the whole text
        {"Keine Zuordnung möglich.", {}},
        {"Buchstaben: keine", {}},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(kiParseNis2Letters(text), want) << text;
}

TEST(KiInlineText, DraftAndDocumentConversions) {
    EXPECT_EQ(kiDraftToHtml("Zweck\r\n\r\n  Regel <1> & mehr  \n\n\n Ende"), "<p>Zweck</p><p>Regel &lt;1&gt; &amp; mehr</p><p>Ende</p>");
    EXPECT_EQ(kiDocPlainText("<h1>Titel</h1><p>A&nbsp;B\n\n  C &amp; D</p>"), "Titel A B C & D");
}

// An app whose start-up ping found the model server.
struct InlineApp {
    TestApp app;
    Core& core;
    InlineApp() : core((app.httpStream.isAvailable = true, app.boot())) {
        app.timers.advance(0);
        answer(200, R"({"models":[{"name":"korvant-nis2"}]})");
    }
    test::FakeHttpStream::Call& call() { return app.httpStream.last(); }
    void answer(int status, const std::string& body) {
        auto& c = call();
        c.h.response(status);
        if (!body.empty()) c.h.chunk(body);
        c.h.end();
    }
    static std::string line(const std::string& t) { return "{\"message\":{\"content\":" + json::serialize(json::value(t)) + "}}\n"; }
    std::string slot(const std::string& kind, const std::string& id) { return std::to_string(core.kiInline.slotOf(kind, id)); }
    void click(const std::string& attr, const std::string& kind, const std::string& id) {
        app.event("click", {node("button", {{attr, slot(kind, id)}})});
    }
    std::string host(const std::string& kind, const std::string& id) { return app.dom.html["kiInl-" + slot(kind, id)]; }
    // Click, stream `text` and end.
    void suggest(const std::string& kind, const std::string& id, const std::string& text) {
        click("kiinl", kind, id);
        auto& c = call();
        c.h.response(200);
        c.h.chunk(line(text));
        c.h.end();
    }
    void edit(const std::string& kind, const std::string& id, const std::string& text) {
        app.event("input", {node("textarea", {{"kiinltext", slot(kind, id)}})}, text);
    }
    std::string comment(const std::string& id) { return textOf(findKey(getAssess(core.state, id), "kommentar")); }
    const json::object& lastAudit() { return core.state.list("auditLog").back().as_object(); }
};

TEST(KiInline, RequirementButtonsAppearAfterTheStartPing) {
    TestApp app;
    app.httpStream.isAvailable = true;
    Core& core = app.boot();
    app.event("click", {node("button", {{"tab", "anforderungen"}})});
    app.event("click", {node("div", {{"grptoggle", "0"}})});
    EXPECT_EQ(app.dom.html["view-anforderungen"].find("data-kiinl="), std::string::npos);
    app.event("click", {node("button", {{"tab", "uebersicht"}})});
    app.timers.advance(0);
    app.httpStream.last().h.response(200);
    app.httpStream.last().h.chunk(R"({"models":[]})");
    app.httpStream.last().h.end();
    ASSERT_EQ(core.ki.connState(), "ok");
    // The list is not drawn again on show, so the ping marks it to be drawn.
    app.event("click", {node("button", {{"tab", "anforderungen"}})});
    EXPECT_NE(app.dom.html["view-anforderungen"].find("✨ KI-Vorschlag"), std::string::npos);
    EXPECT_NE(app.dom.html["view-anforderungen"].find("id=\"kiInl-"), std::string::npos);
}

TEST(KiInline, RequirementDraftIsEditedAdoptedAndUndone) {
    InlineApp k;
    const std::string id = anforderungen()[0].id;
    const std::string stored = toJson(k.core.state.root);
    for (const std::string& old : {std::string(), std::string("Bisher: Richtlinie liegt vor.  \n")}) {
        if (!old.empty()) {
            getAssess(k.core.state, id)["kommentar"] = old;
            k.core.persist.saveState();
        }
        const auto undoBefore = k.core.undo.undoCount();
        k.click("kiinl", "anforderung", id);
        auto& c = k.call();
        EXPECT_EQ(c.url, "http://localhost:11434/api/chat");
        const auto body = json::parse(c.body).as_object();
        const std::string user(body.at("messages").as_array().back().at("content").as_string());
        EXPECT_NE(user.find("AUSGEWÄHLTER DATENSATZ (Anforderung " + std::string(anzeigeNummer(id)) + "):"), std::string::npos);
        EXPECT_NE(user.find("FRAGE:\nEs geht um die VdS-10100-/NIS-2-Anforderung " + std::string(anzeigeNummer(id))), std::string::npos);
        EXPECT_NE(k.host("anforderung", id).find("Entwurf wird erstellt …"), std::string::npos);
        EXPECT_NE(k.host("anforderung", id).find("⛔ Abbrechen"), std::string::npos);
        c.h.response(200);
        c.h.chunk(InlineApp::line("Entwurf <img src=x onerror=alert(1)>"));
        EXPECT_EQ(k.app.dom.text["#kiInlText-" + k.slot("anforderung", id)], "Entwurf <img src=x onerror=alert(1)>");
        c.h.end();
        const std::string panel = k.host("anforderung", id);
        EXPECT_EQ(panel.find("<img"), std::string::npos);
        EXPECT_NE(panel.find("&lt;img"), std::string::npos);
        EXPECT_NE(panel.find("✓ Übernehmen"), std::string::npos);
        EXPECT_EQ(toJson(k.core.state.root).find("Entwurf <img"), std::string::npos);  // nothing stored yet
        k.edit("anforderung", id, "Bearbeiteter Entwurf.\n");
        k.click("kiinladopt", "anforderung", id);
        const std::string want = old.empty() ? "Bearbeiteter Entwurf." : "Bisher: Richtlinie liegt vor.\n\nBearbeiteter Entwurf.";
        EXPECT_EQ(k.comment(id), want);
        EXPECT_EQ(k.app.dom.values["[data-card=\"" + id + "\"] [data-field=\"kommentar\"]"], want);
        EXPECT_EQ(k.app.toast(), "KI-Entwurf in Kommentar uebernommen — bitte pruefen");
        EXPECT_EQ(textOf(findKey(k.lastAudit(), "area")), "Anforderung " + id);
        EXPECT_EQ(textOf(findKey(k.lastAudit(), "action")), "Kommentar geändert");
        EXPECT_FALSE(k.core.kiInline.panelOpen());
        EXPECT_EQ(k.host("anforderung", id), "");
        EXPECT_EQ(k.core.undo.undoCount(), undoBefore + 1);
        k.core.undo.undo();
        EXPECT_EQ(k.comment(id), old);
    }
    (void)stored;
}

TEST(KiInline, OnePanelOneRequestAndAbort) {
    InlineApp k;
    const std::string a = anforderungen()[0].id, b = anforderungen()[1].id;
    const std::string stateBefore = toJson(k.core.state.root);
    k.click("kiinl", "anforderung", a);
    const auto calls = k.app.httpStream.calls.size();
    k.click("kiinl", "anforderung", b);  // while streaming: nothing
    EXPECT_EQ(k.app.httpStream.calls.size(), calls);
    EXPECT_EQ(k.core.kiInline.panelId(), a);
    // Abort before the first token.
    k.click("kiinlabort", "anforderung", a);
    EXPECT_TRUE(k.call().aborted);
    EXPECT_EQ(k.core.kiInline.panelText(), "Abgebrochen.");
    EXPECT_FALSE(k.core.kiInline.busy());
    // A second requirement's button closes the first panel.
    k.click("kiinl", "anforderung", b);
    EXPECT_EQ(k.host("anforderung", a), "");
    EXPECT_EQ(k.core.kiInline.panelId(), b);
    // Abort after the first token keeps the text.
    k.call().h.response(200);
    k.call().h.chunk(InlineApp::line("Erster Teil"));
    k.click("kiinlabort", "anforderung", b);
    EXPECT_EQ(k.core.kiInline.panelText(), "Erster Teil … (abgebrochen)");
    k.call().h.chunk(InlineApp::line(" verspätet"));  // nothing arrives after an abort
    EXPECT_EQ(k.core.kiInline.panelText(), "Erster Teil … (abgebrochen)");
    k.click("kiinlclose", "anforderung", b);
    EXPECT_FALSE(k.core.kiInline.panelOpen());
    // The chat history is read, never changed, and nothing of this reached the record.
    EXPECT_TRUE(k.core.ki.history().empty());
    EXPECT_EQ(toJson(k.core.state.root), stateBefore);
}

TEST(KiInline, FailuresEndInTheirMessages) {
    struct Case {
        const char* name;
        std::function<void(InlineApp&)> run;
        std::string text;
    };
    const Case cases[] = {
        {"cannot start", [](InlineApp& k) { k.call().h.fail(HttpFailure::CannotStart); }, "Lokales Modell nicht erreichbar."},
        {"404, single answer with error",
         [](InlineApp& k) {
             k.answer(404, "");
             EXPECT_EQ(json::parse(k.call().body).at("stream"), false);
             k.answer(404, R"({"error":"model not found"})");
         },
         "Fehler vom lokalen Modell: model not found"},
        {"before response, retry fails",
         [](InlineApp& k) {
             k.call().h.fail(HttpFailure::BeforeResponse);
             k.call().h.fail(HttpFailure::BeforeResponse);
         },
         "Lokales Modell nicht erreichbar (offline?)."},
        {"stream broke after half an answer",
         [](InlineApp& k) {
             k.call().h.response(200);
             k.call().h.chunk(InlineApp::line("Halbe Antwort "));
             k.call().h.fail(HttpFailure::ReadBroke);
         },
         "Halbe Antwort"},
        {"empty body", [](InlineApp& k) { k.answer(200, ""); }, "Keine Antwort vom lokalen Modell erhalten."},
    };
    for (const auto& c : cases) {
        InlineApp k;
        k.click("kiinl", "anforderung", anforderungen()[2].id);
        c.run(k);
        EXPECT_FALSE(k.core.kiInline.busy()) << c.name;
        EXPECT_EQ(k.core.kiInline.panelText(), c.text) << c.name;
    }
    // Without HTTP, and for an unknown record, no request.
    TestApp app;
    Core& core = app.boot();
    core.kiInline.kiInlineSuggest("anforderung", anforderungen()[0].id);
    EXPECT_EQ(app.toast(), "KI-Vorschlag nur in der laufenden App (lokales Modell) moeglich");
    InlineApp k;
    const auto n = k.app.httpStream.calls.size();
    k.core.kiInline.kiInlineSuggest("anforderung", "VdS10100-99.9-99");
    EXPECT_EQ(k.app.toast(), "Kein Datensatz fuer KI-Vorschlag gefunden");
    k.core.kiInline.kiInlineAdopt("anforderung", anforderungen()[0].id, "  \n");
    EXPECT_EQ(k.app.toast(), "Kein Text zum Uebernehmen");
    EXPECT_EQ(k.app.httpStream.calls.size(), n);
}

TEST(KiInline, DocumentDraftReplacesTheCopyAfterConfirmWhenLong) {
    InlineApp k;
    const std::string file(DATA_DOCS().front().file);
    for (const bool longCopy : {false, true}) {
        k.core.documents.openDocEditor(file);
        EXPECT_NE(k.app.dom.html["docAiBtn"].find("✨ Mit KI vervollständigen"), std::string::npos);
        const std::string live = longCopy ? "<p>" + std::string(2500, 'x') + "</p>" : "<p>Kurz [Unternehmen]</p>";
        k.app.richText.areas["#docEditArea"] = live;  // typed, not yet auto-saved
        k.suggest("dokument", file, "Erster Absatz\n\nZweiter <b>Absatz</b>");
        const std::string user(json::parse(k.call().body).at("messages").as_array().back().at("content").as_string());
        if (!longCopy) EXPECT_NE(user.find("BISHERIGER DOKUMENT-TEXT (gekürzt):\nKurz [Unternehmen]"), std::string::npos) << user;
        else EXPECT_NE(user.find(std::string(2400, 'x') + " …"), std::string::npos);
        k.click("kiinladopt", "dokument", file);
        if (longCopy) {
            ASSERT_TRUE(k.core.frame.confirmOpen());
            EXPECT_EQ(textOf(findKey(*getDocWork(k.core.state, file), "html")), live);  // the live area was taken first
            k.core.frame.confirmAnswer(true);
        }
        const std::string want = "<p>Erster Absatz</p><p>Zweiter &lt;b&gt;Absatz&lt;/b&gt;</p>";
        EXPECT_EQ(textOf(findKey(*getDocWork(k.core.state, file), "html")), want);
        EXPECT_EQ(k.app.dom.html["docEditArea"], want);
        EXPECT_EQ(textOf(findKey(k.lastAudit(), "action")), "KI-Entwurf übernommen");
        EXPECT_EQ(k.app.toast(), "KI-Entwurf ins Dokument übernommen — bitte prüfen");
        k.app.richText.areas["#docEditArea"] = want;
        k.core.undo.undo();
        EXPECT_EQ(textOf(findKey(*getDocWork(k.core.state, file), "html")), live);
        k.core.documents.closeDocModal();
        k.app.richText.areas.erase("#docEditArea");
    }
}

TEST(KiInline, RiskMeasureAndNis2Letters) {
    InlineApp k;
    const RegisterDef& r9 = *registerByNr(9);
    auto& rows = getRegRows(k.core.state, r9);
    const std::size_t col = kiRiskMeasureCol(r9);
    EXPECT_EQ(std::string(r9.spalten[col]), "Maßnahmen");
    const std::string old = regCell(rows[0], col);
    k.suggest("risiko", "9:0", "Beschreibung: …\nMassnahme: MFA einführen.");
    // The link table's rows are of one height: the panel opens in the one host above the list.
    const std::string shared = k.host("risiko", "");
    EXPECT_NE(shared.find("Risiko " + trim(regCell(rows[0], 0)) + " (R9)"), std::string::npos);
    EXPECT_NE(shared.find("✓ Übernehmen"), std::string::npos);
    k.click("kiinladopt", "risiko", "9:0");
    EXPECT_EQ(regCell(getRegRows(k.core.state, r9)[0], col),
              (trim(old).empty() ? std::string() : old + "\n\n") + "Beschreibung: …\nMassnahme: MFA einführen.");
    EXPECT_EQ(textOf(findKey(k.lastAudit(), "action")), "Zelle geändert");
    k.core.undo.undo();
    EXPECT_EQ(regCell(getRegRows(k.core.state, r9)[0], col), old);

    const std::string risk = trim(regCell(getRegRows(k.core.state, r9)[0], 0));
    const auto before = effRiskNis2(k.core.state, risk);
    k.suggest("risikonis2", risk, "Buchstaben: d, h\nWie unter a) erläutert.");
    const std::string user(json::parse(k.call().body).at("messages").as_array().back().at("content").as_string());
    EXPECT_NE(user.find("LEGENDE NIS-2 Art. 21 Abs. 2:\na) "), std::string::npos);
    k.click("kiinladopt", "risikonis2", risk);
    const auto after = effRiskNis2(k.core.state, risk);
    for (char l : {'d', 'h'}) EXPECT_NE(std::find(after.begin(), after.end(), l), after.end());
    std::set<char> want(before.begin(), before.end());
    want.insert({'d', 'h'});
    EXPECT_EQ(std::set<char>(after.begin(), after.end()), want);  // nothing else, nothing lost
    EXPECT_EQ(k.app.toast(), "KI-Vorschlag übernommen: Art. 21 d, h — bitte prüfen");
    k.suggest("risikonis2", risk, "Keine Zuordnung möglich.");
    k.click("kiinladopt", "risikonis2", risk);
    EXPECT_EQ(k.app.toast(), "Kein gueltiger Art.-21-Buchstabe (a–j) im Vorschlag gefunden");
    EXPECT_TRUE(k.core.kiInline.panelOpen());
}

TEST(KiInline, SupplierLetterPromptAndMailDraft) {
    InlineApp k;
    const RegisterDef& r27 = *registerByNr(LF_REG_NR);
    auto& rows = getRegRows(k.core.state, r27);
    rows.clear();
    rows.push_back(json::array{"Kurz GmbH", "Frau Kurz", "Cloud", "hoch"});
    rows.push_back(json::array{"Voll AG", "Herr Voll", "Hosting", "mittel"});
    rows.push_back(json::array{"Neu KG"});
    // Both last assessments answered nothing: the full one has critical findings.
    lfAssessments(lfStore(k.core.state, "Kurz GmbH")).push_back(json::object{{"score", 70}, {"ampel", "gelb"}, {"mode", "kurz"}, {"antworten", json::object{}}});
    lfAssessments(lfStore(k.core.state, "Voll AG")).push_back(json::object{{"score", 0}, {"ampel", "rot"}, {"mode", "voll"}, {"antworten", json::object{}}});
    const auto prompt = [&](const std::string& name) { return kiInlinePrompt(k.core, "lieferant", name)->prompt; };
    EXPECT_NE(prompt("Kurz GmbH").find("LETZTES ASSESSMENT: Score 70/100, Ampel gelb."), std::string::npos);
    EXPECT_EQ(prompt("Kurz GmbH").find("KRITISCHE BEFUNDE"), std::string::npos);
    const std::string voll = prompt("Voll AG");
    ASSERT_NE(voll.find("KRITISCHE BEFUNDE aus der Selbstbewertung:\n- "), std::string::npos);
    const auto block = voll.substr(voll.find("KRITISCHE BEFUNDE"));
    EXPECT_EQ(test::occurrences(block.substr(0, block.find("\n\n")), "\n- "), 6u);  // at most six
    EXPECT_NE(prompt("Neu KG").find("KEIN ASSESSMENT vorhanden"), std::string::npos);

    k.suggest("lieferant", "Voll AG", "Betreff: Rückfragen\n\nSehr geehrter Herr Voll, …");
    const std::string panel = k.host("lieferant", "Voll AG");
    EXPECT_NE(panel.find("✉ als E-Mail öffnen"), std::string::npos);
    EXPECT_EQ(panel.find("✓ Übernehmen"), std::string::npos);
    const std::string stored = toJson(k.core.state.root);
    k.edit("lieferant", "Voll AG", "Betreff: Geändert\n\nText");
    k.click("kiinlcopy", "lieferant", "Voll AG");
    ASSERT_FALSE(k.app.clipboard.copied.empty());
    EXPECT_EQ(k.app.clipboard.copied.back(), "Betreff: Geändert\n\nText");
    EXPECT_EQ(toJson(k.core.state.root), stored);  // a supplier draft writes nothing
}

}  // namespace
}  // namespace meridal
