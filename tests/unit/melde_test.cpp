#include <gtest/gtest.h>

#include <algorithm>

#include "assistant/melde.hpp"
#include "documents/library.hpp"
#include "emergency/addresses.hpp"
#include "fakes/fake_ports.hpp"
#include "registers/catalogue.hpp"
#include "shell/core.hpp"
#include "shell/text.hpp"
#include "state/json_write.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

const std::string kDescr60 = std::string(59, 'a') + "äbc";  // the 60th character is an umlaut

// Four R19 rows: all blank, a full incident, one with a classification only, one with systems only.
std::string r19Json() {
    json::array rows;
    rows.push_back(json::array{"", " ", "", "", "", "", "", "", "", "", "", "", "", ""});
    rows.push_back(json::array{"VF-7", "03.02.2026, 07:40 Uhr", "SOC", kDescr60, "erheblich", "ERP <Prod>", "ERP isoliert", "", "",
                               "", "", "", "", "offen"});
    rows.push_back(json::array{"", "", "", "", "Vorfall <S2>", "Mailserver"});
    rows.push_back(json::array{"", "", "", " ", "", "Dateiserver"});
    return json::serialize(rows);
}

std::string record(const std::string& kunde, bool withIncidents = true) {
    std::string r = R"({"settings":{"kunde":)" + kunde + "}";
    if (withIncidents) r += R"(,"register":{"reg_19":)" + r19Json() + "}";
    return r + "}";
}

constexpr const char* kFullKunde =
    R"({"organisation":"Muster GmbH","strasse":"Hauptstr. 1","plz":"50667","ort":"Köln","land":"Deutschland",)"
    R"("ansprechpartner":"Eva Berg","rolle":"ISB","email":"eva@muster.de","telefon":"0221 1","isb":"Eva Berg",)"
    R"("geltungsbereich":"Standort Köln","branche":"Maschinenbau","mitarbeiter":"180","logo":""})";
constexpr const char* kBlankKunde = R"({"land":"  "})";

// An app with HTTP; the start-up ping is answered `ok` (or refused).
struct MeldeApp {
    TestApp app;
    Core& core;
    explicit MeldeApp(const std::string& stored, bool connect = true)
        : core((app.httpStream.isAvailable = true, app.storage.items[STORAGE_KEY] = stored, app.boot())) {
        app.timers.advance(0);
        auto& c = app.httpStream.last();
        c.h.response(200);
        if (connect) c.h.chunk(R"({"models":[{"name":"korvant-nis2"}]})");
        c.h.end();
    }
    std::size_t chats() const {
        std::size_t n = 0;
        for (const auto& c : app.httpStream.calls) n += c.url.find("/api/chat") != std::string::npos;
        return n;
    }
    void pick(const std::string& row) { app.event("change", {node("select", {{"nfkiinc", "1"}})}, row); }
    void run(const std::string& mode) { app.event("click", {node("button", {{"nfkirun", mode}})}); }
};

TEST(KiMeldeColumns, ByHeadingRightmostCountsDefaultsElsewhere) {
    using Cols = std::array<std::size_t, KI_MELDE_FIELDS>;
    const Cols identity = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const auto with = [&](std::initializer_list<std::pair<std::size_t, std::size_t>> changes) {
        Cols c = identity;
        for (auto [f, col] : changes) c[f] = col;
        return c;
    };
    const std::pair<std::vector<std::string_view>, Cols> cases[] = {
        {registerByNr(19)->spalten, identity},
        // two description headings: the right one; "Bearbeitungsstatus" is not exactly "status"
        {{"Status", "Beschreibung", "Kurzbeschreibung", "Bearbeitungsstatus"}, with({{13, 0}, {3, 2}})},
        // first rule that matches decides: "Vorfall-ID" is the id, not the classification
        {{"Quelle", "Vorfall-ID", "Einstufung Vorfall"}, with({{2, 0}, {0, 1}, {4, 2}})},
        // "systeme" comes before "stellen" in the rules; letter case does not matter
        {{"Systeme und Stellen", "  STATUS ", "ROOT-Cause", "Ursache"}, with({{5, 0}, {13, 1}, {11, 3}})},
        {{}, identity},
    };
    for (const auto& [headings, want] : cases) {
        std::string names;
        for (auto h : headings) names += std::string(h) + "|";
        EXPECT_EQ(kiMeldeColumns(headings), want) << names;
    }
}

TEST(KiMeldeTemplate, PlaceholdersOfTheBuiltInTemplateWithoutTheDocumentsOwn) {
    const LibraryDoc* tpl = libraryDocByFile(KI_MELDE_TEMPLATE);
    ASSERT_NE(tpl, nullptr);
    const auto fields = kiMeldeTemplateFields(tpl->html_leer);
    ASSERT_GE(fields.size(), 8u);
    const std::vector<std::string> head(fields.begin(), fields.begin() + 8);
    EXPECT_EQ(head, (std::vector<std::string>{"[Unternehmen]", "[Anschrift]", "[Nummer]", "[wichtige / besonders wichtige Einrichtung]",
                                              "[Sektor nach Anlage 1 oder 2 BSIG]", "[Telefon ISB]", "[E-Mail ISB]", "[VF-Nummer]"}));
    EXPECT_EQ(fields.back(), "[spätestens Datum, Uhrzeit]");
    for (const auto& f : fields) {
        EXPECT_EQ(std::count(fields.begin(), fields.end(), f), 1) << f;
        const std::string low = lowerDe(f);
        for (const char* p : {"[datum", "[isb", "[name / rolle", "[geschäftsführung"}) EXPECT_NE(low.rfind(p, 0), 0u) << f;
    }
}

TEST(KiMeldeTemplate, ScanRulesAndTheFixedElevenFields) {
    const std::vector<std::string> fallback(KI_MELDE_FALLBACK_FIELDS.begin(), KI_MELDE_FALLBACK_FIELDS.end());
    ASSERT_EQ(fallback.size(), 11u);
    const std::string len80(80, 'x'), len81(81, 'y');
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", fallback},
        {"<h1>Vorlage</h1><p>Ganz ohne Felder.</p>", fallback},
        // only the document's own placeholders, in any letter case
        {"<p>[DATUM] [isb-Kontakt] [Name / Rolle, Tel] [Bei Bedarf: x] [Erstmeldung erheblicher Vorfälle] [geschäftsführung]</p>",
         fallback},
        {"<td>[x]</td><td>[Feld &amp; Wert]</td><td>[Feld &amp; Wert]</td><td><strong>[fett]</strong></td>"
         "<p>[" + len80 + "] [" + len81 + "] [offen [innen] [über\nzwei Zeilen]</p><p>[Datum des Vorfalls] [Ort]</p>",
         {"[Feld & Wert]", "[fett]", "[" + len80 + "]", "[innen]", "[Ort]"}},
    };
    for (const auto& [html, want] : cases) EXPECT_EQ(kiMeldeTemplateFields(html), want) << html;
}

TEST(KiMeldeIncidents, NonEmptyRowsWithIdOrRowNumberAndA60CharacterCut) {
    MeldeApp m(record(kFullKunde));
    const auto inc = m.core.melde.kiMeldeIncidents();
    ASSERT_EQ(inc.size(), 3u);  // the all-blank row counts as no incident
    const std::string cut = std::string(59, 'a') + "ä…";
    EXPECT_EQ(inc[0].row, 1u);
    EXPECT_EQ(inc[0].label, "VF-7 — " + cut);
    EXPECT_EQ(inc[1].label, "Zeile 3 — Vorfall <S2>");
    EXPECT_EQ(inc[2].label, "Zeile 4 — Dateiserver");
    EXPECT_TRUE(validUtf8(inc[0].label));

    // the panel lists them by row index; texts are escaped, values are indexes only
    m.app.event("click", {node("button", {{"tab", "notfall"}})});
    const std::string& html = m.app.dom.html["view-notfall"];
    EXPECT_NE(html.find("✨ NIS-2-/DSGVO-Meldung entwerfen (KI)"), std::string::npos);
    EXPECT_NE(html.find("<option value=\"\" selected=\"\">— ohne Vorfallsbezug (generischer Entwurf mit Platzhaltern) —</option>"),
              std::string::npos);
    EXPECT_NE(html.find("<option value=\"1\">VF-7 — " + cut + "</option>"), std::string::npos);
    EXPECT_NE(html.find("<option value=\"2\">Zeile 3 — Vorfall &lt;S2&gt;</option>"), std::string::npos);
    EXPECT_EQ(html.find("<S2>"), std::string::npos);
    EXPECT_NE(html.find("✨ Meldung entwerfen"), std::string::npos);
    EXPECT_NE(html.find("Meldepflicht prüfen?"), std::string::npos);
    EXPECT_LT(html.find("nf-intro"), html.find("nfKiPanel"));
    EXPECT_LT(html.find("nfKiPanel"), html.find("A · Sofortmaßnahmen"));
    m.pick("2");
    m.app.event("click", {node("button", {{"tab", "notfall"}})});
    EXPECT_NE(m.app.dom.html["view-notfall"].find("<option value=\"2\" selected=\"\">Zeile 3"), std::string::npos);
    EXPECT_EQ(m.app.dom.html["view-notfall"].find("<option value=\"\" selected"), std::string::npos);
}

TEST(KiMeldePanel, OnlyWhileTheLocalModelAnswers) {
    MeldeApp m(record(kFullKunde), false);
    EXPECT_EQ(m.core.ki.connState(), "off");
    m.app.event("click", {node("button", {{"tab", "notfall"}})});
    const std::string& html = m.app.dom.html["view-notfall"];
    EXPECT_NE(html.find("<div id=\"nfKiSlot\" class=\"nf-ki-slot\"></div>"), std::string::npos);
    EXPECT_EQ(html.find("Meldung entwerfen"), std::string::npos);
}

TEST(KiMeldeContext, GenericOrIncidentBlocksLabelsAndSources) {
    const std::string generic =
        "AUSGEWÄHLTER VORFALL: (kein konkreter Vorfall aus R19 gewählt) — Erzeuge generische Entwürfe mit klar markierten "
        "Platzhaltern [in eckigen Klammern] für alle vorfallsspezifischen Angaben (Zeitpunkt der Kenntnis, betroffene Systeme, "
        "Art des Vorfalls, Ursache, Auswirkungen, Sofortmaßnahmen).";
    const std::string stamm =
        "STAMMDATEN DER MELDENDEN ORGANISATION:\nMeldende Organisation / Firma: Muster GmbH\nStraße: Hauptstr. 1\nPLZ: 50667\n"
        "Ort: Köln\nLand: Deutschland\nAnsprechpartner: Eva Berg\nRolle/Funktion: ISB\nE-Mail (Kontakt): eva@muster.de\n"
        "Telefon (Kontakt): 0221 1\nISB: Eva Berg\nGeltungsbereich: Standort Köln\nBranche/Sektor: Maschinenbau\nMitarbeiterzahl: 180";
    const std::string incident =
        "AUSGEWÄHLTER VORFALL (Vorfallsregister R19):\nVorfall-ID: VF-7\nErkannt am (Kenntnis = Fristbeginn): 03.02.2026, 07:40 Uhr\n"
        "Melder/Quelle: SOC\nBeschreibung des Vorfalls: " + kDescr60 +
        "\nEinstufung (Vorfall/erheblich/IT-Krise): erheblich\nBetroffene Systeme/Informationen: ERP <Prod>\n"
        "Bereits ergriffene Sofortmaßnahmen: ERP isoliert\nStatus: offen";
    const std::string deadlines =
        "GESETZLICHE FRISTEN (ab Kenntnis des Vorfalls):\n"
        "- NIS-2 / § 32 BSIG — Frühwarnung: binnen 24 Stunden (erste Kurzmeldung, bewusst vorläufig).\n"
        "- NIS-2 / § 32 BSIG — Meldung (Folgemeldung): binnen 72 Stunden (Bewertung von Schwere/Auswirkungen, ggf. IoCs).\n"
        "- NIS-2 / § 32 BSIG — Abschlussmeldung: binnen 1 Monat nach der 72-h-Meldung.\n"
        "- DSGVO Art. 33 — Meldung an die Aufsichtsbehörde: unverzüglich, möglichst binnen 72 Stunden (nur falls personenbezogene "
        "Daten betroffen; bei Verzug Begründung).\n"
        "Meldewege: BSI-Meldeportal (MIP, " + std::string(NOTFALL_URL_BSI_PORTAL) +
        ") für NIS-2; zuständige Landesdatenschutzbehörde für DSGVO.";
    struct Case {
        const char* kunde;
        std::optional<std::size_t> row;
        bool incident;
    };
    const Case cases[] = {
        {kFullKunde, std::nullopt, false}, {kFullKunde, 0, false},  // all cells blank
        {kFullKunde, 99, false},           {kFullKunde, 1, true},   {kBlankKunde, 1, true},
    };
    for (const auto& c : cases) {
        MeldeApp m(record(c.kunde));
        const auto ctx = m.core.melde.kiMeldeContext(c.row);
        const std::string name = std::string(c.kunde).substr(0, 12) + " row " + (c.row ? std::to_string(*c.row) : "-");
        const std::string blocks[] = {
            c.kunde == kFullKunde ? stamm
                                  : "STAMMDATEN DER MELDENDEN ORGANISATION:\n(keine Stammdaten hinterlegt — als Platzhalter [in "
                                    "eckigen Klammern] kennzeichnen)",
            c.incident ? incident : generic};
        EXPECT_EQ(ctx.text.rfind(blocks[0] + "\n\n" + blocks[1] + "\n\nSTRUKTUR DER 24-h-BSI-ERSTMELDUNG (Pflichtfelder der "
                                                                  "mitgelieferten Vorlage):\n- [Unternehmen]\n- [Anschrift]\n",
                                 0),
                  0u)
            << name << "\n" << ctx.text;
        EXPECT_NE(ctx.text.find("\n- [spätestens Datum, Uhrzeit]\n\n" + deadlines), std::string::npos) << name;
        EXPECT_EQ(ctx.text.substr(ctx.text.size() - deadlines.size()), deadlines) << name;
        EXPECT_EQ(ctx.label, c.incident ? "Melde-Assistent — Vorfall R19" : "Melde-Assistent — generischer Entwurf") << name;
        std::vector<std::string> src;
        for (const auto& s : ctx.sources) src.push_back(s.label + "→" + s.jumpKind + ":" + s.jumpValue);
        std::vector<std::string> want = {"Stammdaten→tab:stammdaten"};
        if (c.incident) want.push_back("Vorfallsregister R19 · VF-7→reg:19");
        want.push_back("Vorlage: 24-Stunden-Erstmeldung an das BSI→doc:" + std::string(KI_MELDE_TEMPLATE));
        EXPECT_EQ(src, want) << name;
    }
}

TEST(KiMeldeContext, CappedAt6000CodePoints) {
    json::array rows;
    rows.push_back(json::array{"VF-9", "", "", std::string(3000, 'x') + std::string(4000, 'o') + "ö"});
    MeldeApp m(R"({"register":{"reg_19":)" + json::serialize(rows) + "}}");
    const auto ctx = m.core.melde.kiMeldeContext(0);
    const std::string tail = "\n…(gekürzt)";
    ASSERT_GT(ctx.text.size(), tail.size());
    EXPECT_EQ(ctx.text.substr(ctx.text.size() - tail.size()), tail);
    EXPECT_EQ(utf8Length(ctx.text), KI_CTX_BUDGET + utf8Length(tail));
    EXPECT_TRUE(validUtf8(ctx.text));
}

TEST(KiMeldeRun, NotConnectedPingsOnceAndHintsWithoutAChatRequest) {
    for (bool unknown : {true, false}) {
        TestApp app;
        app.httpStream.isAvailable = true;
        Core& core = app.boot();
        if (!unknown) {  // the start-up ping found no server
            app.timers.advance(0);
            app.httpStream.last().h.fail(HttpFailure::BeforeResponse);
            ASSERT_EQ(core.ki.connState(), "off");
        }
        const std::size_t before = app.httpStream.calls.size();
        core.melde.notfallRunMeldeAssist(std::nullopt, "draft");
        EXPECT_EQ(core.frame.currentView(), "ki");
        EXPECT_EQ(app.toast(), "KI-Modell zuerst verbinden, dann „Meldung entwerfen“ erneut klicken");
        EXPECT_NE(app.dom.html["view-ki"].find("Verbinde mit lokalem KI-Modell"), std::string::npos);
        app.timers.advance(0);
        ASSERT_EQ(app.httpStream.calls.size(), before + 1) << unknown;
        EXPECT_EQ(app.httpStream.last().url, "http://localhost:11434/api/tags");
        app.httpStream.last().h.response(200);
        app.httpStream.last().h.chunk(R"({"models":[]})");
        app.httpStream.last().h.end();
        EXPECT_EQ(core.ki.connState(), "ok");
        app.timers.advance(10000);
        EXPECT_EQ(app.httpStream.calls.size(), before + 1) << unknown;  // no chat request, no second ping
        EXPECT_TRUE(core.ki.history().empty());
    }
}

TEST(KiMeldeRun, ConnectedSendsOneChatRequestWithTheContext) {
    struct Case {
        const char* mode;
        const char* row;
        const char* label;
        const char* promptStart;
        const char* contextLine;
    };
    const Case cases[] = {
        {"draft", "1", "Melde-Assistent — Vorfall R19",
         "Du unterstützt bei der Erstellung von Meldungen nach einem (möglichen) erheblichen Sicherheitsvorfall. Erzeuge auf Basis "
         "des folgenden Kontexts ENTWÜRFE — keine endgültigen Meldungen.\n\nKONTEXT (Stammdaten, Vorfall aus R19, "
         "Vorlagen-Struktur, Fristen):\nSTAMMDATEN DER MELDENDEN ORGANISATION:\n",
         "Vorfall-ID: VF-7"},
        {"check", "", "Meldepflicht-Prüfung",
         "Kurze Entscheidungshilfe (KEINE Rechtsberatung): Prüfe anhand des folgenden Kontexts orientierend, (a) ob ",
         "AUSGEWÄHLTER VORFALL: (kein konkreter Vorfall aus R19 gewählt)"},
    };
    for (const auto& c : cases) {
        MeldeApp m(record(kFullKunde));
        m.app.event("click", {node("button", {{"tab", "notfall"}})});  // creates the empty contact records
        const std::string stateBefore = toJson(m.core.state.root);
        m.pick(c.row);
        m.run(c.mode);
        EXPECT_EQ(m.core.frame.currentView(), "ki") << c.mode;
        ASSERT_EQ(m.chats(), 1u) << c.mode;
        const auto body = json::parse(m.app.httpStream.last().body).as_object();
        EXPECT_EQ(body.at("stream"), true);
        const auto& msgs = body.at("messages").as_array();
        ASSERT_EQ(msgs.size(), 2u);
        const std::string user(msgs[1].at("content").as_string());
        EXPECT_NE(user.find(std::string("AUSGEWÄHLTER DATENSATZ (") + c.label + "):\nSTAMMDATEN DER MELDENDEN ORGANISATION:"),
                  std::string::npos)
            << user;
        EXPECT_NE(user.find(c.contextLine), std::string::npos) << c.mode;
        EXPECT_NE(user.find(std::string("\n\nFRAGE:\n") + c.promptStart), std::string::npos) << user;
        EXPECT_NE(user.find(std::string(c.mode) == "draft" ? "Beginne die Antwort mit der Zeile „KI-Entwurf — vor Versand"
                                                           : "Beginne die Antwort mit der Zeile „KI-Hinweis — keine Rechtsberatung"),
                  std::string::npos);
        // the answer's sources: the reporting context first, then its own sources
        const auto& answer = m.core.ki.history().back();
        ASSERT_GE(answer.sources.size(), 3u);
        EXPECT_EQ(answer.sources[0].label, c.label);
        EXPECT_EQ(answer.sources[0].jumpKind + ":" + answer.sources[0].jumpValue, "tab:notfall");
        EXPECT_EQ(answer.sources[1].label, "Stammdaten");

        // while it streams, a second run sends nothing and leaves no context behind
        m.run(c.mode);
        EXPECT_EQ(m.app.toast(), "Antwort wird noch erzeugt — bitte abwarten");
        EXPECT_EQ(m.chats(), 1u);
        auto& call = m.app.httpStream.last();
        call.h.response(200);
        call.h.chunk("{\"message\":{\"content\":\"KI-Entwurf — Frühwarnung\"},\"done\":true}\n");
        call.h.end();
        EXPECT_EQ(answer.content, "KI-Entwurf — Frühwarnung");
        EXPECT_EQ(m.app.dom.html["view-ki"].find("ki-ctxbar"), std::string::npos);
        // the context's source jumps to the emergency tab, master data to their tab
        m.app.event("click", {node("button", {{"kisrc", "1"}, {"kisrcidx", "0"}})});
        EXPECT_EQ(m.core.frame.currentView(), "notfall");
        m.app.event("click", {node("button", {{"kisrc", "1"}, {"kisrcidx", "1"}})});
        EXPECT_EQ(m.core.frame.currentView(), "stammdaten");
        EXPECT_EQ(toJson(m.core.state.root), stateBefore) << c.mode;
    }
}

TEST(KiMeldeRun, WithoutHttpOnlyTheMessage) {
    TestApp app;
    Core& core = app.boot();
    core.melde.notfallRunMeldeAssist(std::nullopt, "draft");
    EXPECT_EQ(app.toast(), "Melde-Assistent nur in der laufenden App (lokales Modell) möglich");
    core.melde.notfallRunMeldeAssist(std::nullopt, "check");
    EXPECT_EQ(app.toast(), "Prüfung nur in der laufenden App (lokales Modell) möglich");
    EXPECT_TRUE(app.httpStream.calls.empty());
    EXPECT_TRUE(core.ki.history().empty());
}

}  // namespace
}  // namespace meridal
