#include <gtest/gtest.h>

#include "assistant/gap.hpp"
#include "assistant/view.hpp"
#include "documents/library.hpp"
#include "documents/store.hpp"
#include "fakes/fake_ports.hpp"
#include "registers/rows.hpp"
#include "requirements/assessment.hpp"
#include "requirements/catalogue.hpp"
#include "shell/core.hpp"
#include "shell/text.hpp"
#include "state/json_write.hpp"

namespace meridal {
namespace {

using test::FakeHttpStream;
using test::node;
using test::TestApp;

const CivilDate kToday{2025, 12, 15};

const char* const kFallback =
    "Es liegen noch keine erfassten Stand-Daten vor (Anforderungen, Risiken, Fristen, Lieferanten, BIA und Dokumente sind leer "
    "oder unbearbeitet). Empfehlung: zuerst die Anforderungen bewerten, das Risikoregister (R9) füllen, kritische Prozesse in der "
    "BIA erfassen und die Pflichtdokumente erstellen.";

void clearRegisters(State& s) {
    for (const auto& reg : registerCatalogue()) getRegRows(s, reg).clear();
}

// A record without any register rows, documents or assessments.
State emptyState() {
    State s;
    s.root = initialState();
    clearRegisters(s);
    return s;
}

json::array& rows(State& s, int nr) { return getRegRows(s, *registerByNr(nr)); }

// A row of `nr` with the given cells by column, the others empty.
json::array row(int nr, std::initializer_list<std::pair<std::size_t, const char*>> cells) {
    json::array r;
    r.resize(registerByNr(nr)->spalten.size(), json::string());
    for (const auto& [c, t] : cells) r[c] = t;
    return r;
}

// R9 row: id, asset, threat, likelihood, impact, measure, status.
json::array r9(const char* id, const char* asset, const char* threat, const char* ew, const char* ausw, const char* measure,
               const char* status = "") {
    return row(9, {{0, id}, {1, asset}, {2, threat}, {4, ew}, {5, ausw}, {9, measure}, {10, status}});
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) out.push_back(text.substr(start, nl - start));
    out.push_back(text.substr(start));
    return out;
}

// The lines from the one starting with `head` up to the next line that is not indented.
std::vector<std::string> section(const std::string& text, const std::string& head) {
    std::vector<std::string> out;
    for (const auto& l : lines(text)) {
        if (out.empty()) {
            if (l.rfind(head, 0) == 0) out.push_back(l);
        } else if (l.rfind("  ", 0) == 0) {
            out.push_back(l);
        } else {
            break;
        }
    }
    return out;
}

std::vector<std::string> labels(const std::vector<KiSource>& src) {
    std::vector<std::string> out;
    for (const auto& s : src) out.push_back(s.label + " → " + s.jumpKind + ":" + s.jumpValue);
    return out;
}

TEST(KiGapSnapshot, EmptyStateGivesTheFallbackAndNoSources) {
    State s = emptyState();
    const auto snap = kiGapSnapshot(s, kToday);
    EXPECT_EQ(snap.text, kFallback);
    EXPECT_TRUE(snap.sources.empty());

    // one assessed requirement is enough to leave the empty state
    getAssess(s, anforderungen()[0].id)["status"] = "Erfüllt";
    const auto one = kiGapSnapshot(s, kToday);
    const auto l = lines(one.text);
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0], "ERFÜLLUNGSGRAD: 0% (1 von 351 Anforderungen erfüllt/N.A.).");
    EXPECT_EQ(l[1], "  Status-Verteilung: erfüllt 1 · teilweise 0 · in Arbeit 0 · nicht erfüllt 0 · offen 350 · N.A. 0.");
    EXPECT_EQ(l[2], "RESTRISIKEN (Risikoregister R9): 0 hoch, 0 mittel, 0 niedrig (gesamt 0).");
    EXPECT_EQ(section(one.text, "PFLICHTDOKUMENTE"),
              (std::vector<std::string>{"PFLICHTDOKUMENTE / VORLAGEN: 0 von 85 erstellt — 85 noch nicht erstellt.",
                                        "  Nicht erstellt (Auswahl): " + [] {
                                            std::string t;
                                            for (std::size_t i = 0; i < 10; ++i) t += (i ? "; " : "") + std::string(DATA_DOCS()[i].title);
                                            return t;
                                        }() + "; … (+75 weitere)"}));
    EXPECT_EQ(labels(one.sources), (std::vector<std::string>{"Übersicht / Compliance-Report → tab:uebersicht",
                                                              "Risikoregister R9 → reg:9", "Dokumente & Vorlagen → tab:dokumente"}));

    // a working copy alone is recorded data too
    State d = emptyState();
    docEnsureWork(d, DATA_DOCS()[0].file, 1765800000000);
    const auto doc = kiGapSnapshot(d, kToday);
    EXPECT_NE(doc.text.find("PFLICHTDOKUMENTE / VORLAGEN: 1 von 85 erstellt — 84 noch nicht erstellt."), std::string::npos);
}

TEST(KiGapSnapshot, HighRisksWithoutMeasure) {
    struct Case {
        const char* name;
        std::vector<json::array> rows;
        std::vector<std::string> want;  // the section, empty: none
    };
    std::vector<json::array> nine;
    for (int i = 1; i <= 9; ++i)
        nine.push_back(r9(("R-" + std::to_string(i)).c_str(), "", ("Bedrohung " + std::to_string(i)).c_str(), "hoch", "hoch", ""));
    std::vector<std::string> nineWant{"HOHE RISIKEN OHNE hinterlegte Maßnahme (9) — vorrangig behandeln:"};
    for (int i = 1; i <= 8; ++i) nineWant.push_back("  • R-" + std::to_string(i) + " Bedrohung " + std::to_string(i));
    nineWant.push_back("  • … (1 weitere)");
    const Case cases[] = {
        {"nine: eight and the rest", nine, nineWant},
        {"placeholders and dashes count as none, other text is a measure",
         {r9("A", "", "Platzhalter", "3", "3", "[Maßnahme]"), r9("B", "", "Großschrift", "hoch", "hoch", "siehe [MASSNAHME] folgt"),
          r9("C", "", "Strich", "hoch", "hoch", " - "), r9("D", "", "Gedankenstrich", "hoch", "hoch", "—"),
          r9("E", "", "Mit Maßnahme", "hoch", "hoch", "Firewall härten"), r9("F", "", "Mittel", "mittel", "mittel", "")},
         {"HOHE RISIKEN OHNE hinterlegte Maßnahme (4) — vorrangig behandeln:", "  • A Platzhalter", "  • B Großschrift",
          "  • C Strich", "  • D Gedankenstrich"}},
        {"label: threat, else asset, else id, else the row number; status when present",
         {row(9, {}), r9("", "Server", "", "hoch", "hoch", "", "offen"), r9("R-7", "", "", "3", "hoch", ""),
          r9("", "", "", "hoch", "3", "", "neu"), r9("R-8", "Asset", "", "hoch", "hoch", "")},
         {"HOHE RISIKEN OHNE hinterlegte Maßnahme (4) — vorrangig behandeln:", "  • Server [Status: offen]", "  • R-7",
          "  • Zeile 4 [Status: neu]", "  • R-8 Asset"}},
        {"nothing high", {r9("X", "", "Niedrig", "niedrig", "hoch", "")}, {}},
    };
    for (const auto& c : cases) {
        State s = emptyState();
        for (const auto& r : c.rows) rows(s, 9).push_back(r);
        const auto snap = kiGapSnapshot(s, kToday);
        EXPECT_EQ(section(snap.text, "HOHE RISIKEN"), c.want) << c.name;
        const bool src = std::any_of(snap.sources.begin(), snap.sources.end(),
                                     [](const KiSource& x) { return x.label == "Risikoregister R9 (offene hohe Risiken)"; });
        EXPECT_EQ(src, !c.want.empty()) << c.name;
    }
}

TEST(KiGapSnapshot, RightmostHeadingCounts) {
    struct Case {
        std::vector<std::string_view> headings;
        KiGapR9Cols want;
    };
    const Case cases[] = {
        {registerByNr(9)->spalten, {0, 1, 2, 4, 5, 9, 10}},
        // several headings of one field: the rightmost; "Maßnahmenplan" is no measure, "Massnahmenplan" is
        {{"Asset", "Prozess", "Maßnahme", "Maßnahmenplan", "Status", "Status alt"}, {0, 1, 2, 4, 5, 2, 4}},
        {{"Maßnahme", "Massnahmenplan", "Schadenhöhe", "Auswirkung"}, {0, 1, 2, 4, 3, 1, 10}},
        // the first rule decides a heading: "Risiko-ID Prozess" is the id, not the asset
        {{"Bedrohung", "Risiko-ID Prozess", "Eintrittswahrscheinlichkeit", "  STATUS  "}, {1, 1, 0, 2, 5, 9, 3}},
        {{}, {0, 1, 2, 4, 5, 9, 10}},
    };
    for (const auto& c : cases) {
        const auto got = kiGapR9Cols(c.headings);
        EXPECT_EQ(std::vector<std::size_t>({got.id, got.asset, got.threat, got.likelihood, got.impact, got.measure, got.status}),
                  std::vector<std::size_t>({c.want.id, c.want.asset, c.want.threat, c.want.likelihood, c.want.impact, c.want.measure,
                                            c.want.status}))
            << (c.headings.empty() ? "none" : c.headings[0]);
    }
}

TEST(KiGapSnapshot, OpenMeasuresIncidentsAndReports) {
    State s = emptyState();
    auto& r10 = rows(s, 10);
    r10.push_back(row(10, {{0, "R-1"}, {2, "MFA einführen"}, {3, "IT"}, {4, "31.01.2026"}, {5, "in Umsetzung"}}));
    r10.push_back(row(10, {{0, "R-2"}, {2, "Backup testen"}, {5, "Erledigt"}}));
    r10.push_back(row(10, {{0, "R-3"}, {2, "Alt"}, {5, "ERLEDIGT"}}));
    r10.push_back(row(10, {{0, "R-4"}, {4, "[Fällig am]"}, {5, "offen"}}));
    r10.push_back(row(10, {{3, "GF"}}));
    r10.push_back(row(10, {{2, "Zu"}, {5, "closed"}}));
    auto& r19 = rows(s, 19);
    r19.push_back(row(19, {{0, "V-1"}, {3, "Phishing"}, {4, "erheblich"}, {13, "in Bearbeitung"}}));
    r19.push_back(row(19, {{0, "V-2"}, {3, "Alt"}, {13, "abgeschlossen"}}));
    auto& r20 = rows(s, 20);
    r20.push_back(row(20, {{0, "V-1"}, {1, "Erstmeldung"}, {2, "16.12.2025"}, {7, "in Vorbereitung"}}));
    r20.push_back(row(20, {{0, "V-1"}, {1, "Folgemeldung"}, {7, "gesendet"}}));
    r20.push_back(row(20, {{0, "V-3"}, {7, "Abgesendet"}}));
    r20.push_back(row(20, {{0, "V-4"}}));
    const auto snap = kiGapSnapshot(s, kToday);
    EXPECT_EQ(section(snap.text, "OFFENE MASSNAHMEN"),
              (std::vector<std::string>{"OFFENE MASSNAHMEN (Behandlungsplan R10): 3.", "  • MFA einführen [in Umsetzung] · IT · fällig 31.01.2026",
                                        "  • R-4 [offen]", "  • Zeile 5 · GF"}));
    EXPECT_EQ(section(snap.text, "OFFENE SICHERHEITSVORFÄLLE"),
              (std::vector<std::string>{"OFFENE SICHERHEITSVORFÄLLE (R19): 1.", "  • V-1 — Phishing (erheblich) [in Bearbeitung]"}));
    EXPECT_EQ(section(snap.text, "OFFENE BSI-MELDUNGEN"),
              (std::vector<std::string>{"OFFENE BSI-MELDUNGEN (R20): 2.", "  • V-1 — Erstmeldung (Frist 16.12.2025) [in Vorbereitung]",
                                        "  • V-4 — BSI-Meldung"}));
    const auto l = labels(snap.sources);
    for (const char* want : {"Risikobehandlungsplan R10 → reg:10", "Vorfallsregister R19 → reg:19", "BSI-Meldungsregister R20 → reg:20"})
        EXPECT_NE(std::find(l.begin(), l.end(), want), l.end()) << want;
}

TEST(KiGapSnapshot, DeadlinesSuppliersAndBiaWithoutNewRecords) {
    State s = emptyState();
    const std::string overdue = fmtDateDE(addDays(kToday, -3)), soon = fmtDateDE(addDays(kToday, 10));
    rows(s, 9).push_back(row(9, {{0, "R-1"}, {14, overdue.c_str()}}));
    rows(s, 27).push_back(row(27, {{0, "Alpha GmbH"}, {12, soon.c_str()}}));
    rows(s, 27).push_back(row(27, {{0, " Beta AG "}}));
    rows(s, 27).push_back(row(27, {{0, "Gamma KG"}}));
    s.field("lieferantenAssessments")["gamma kg"] = json::object{{"assessments", json::array{json::object{{"score", 42}}}}};
    rows(s, 5).push_back(row(5, {{0, "P-1"}, {1, "Auftragsannahme"}, {6, "24 h"}}));
    rows(s, 5).push_back(row(5, {{0, "P-2"}, {1, "Versand"}, {6, "4 h"}}));
    s.field("bia")["P-1"] = json::object{{"rto", "48 h"}, {"rpo", "4 h"}};
    const std::string before = toJson(s.root);

    const auto snap = kiGapSnapshot(s, kToday);
    EXPECT_EQ(section(snap.text, "FRISTEN"),
              (std::vector<std::string>{"FRISTEN: 2 erfasst — 1 überfällig, 1 bald fällig (≤ 30 Tage).", "  ÜBERFÄLLIG:",
                                        "    • R9: R-1 — Nächste Prüfung (" + overdue + ")", "  BALD FÄLLIG:",
                                        "    • R27: Alpha GmbH — Nächste Prüfung (" + soon + ")"}));
    EXPECT_EQ(section(snap.text, "LIEFERANTEN"),
              (std::vector<std::string>{"LIEFERANTEN (R27): 3 erfasst — 2 ohne Assessment, 1 mit roter Ampel.",
                                        "  Ohne Assessment: Alpha GmbH, Beta AG", "  Rote Ampel (kritisch): Gamma KG (Score 42/100)"}));
    EXPECT_EQ(section(snap.text, "BIA"),
              (std::vector<std::string>{"BIA: 2 Prozesse — 1 ohne vollständige RTO/RPO, 1 mit RTO > MTPD", "  Ohne RTO/RPO: P-2 Versand",
                                        "  RTO über tolerierbarer Ausfallzeit (MTPD):", "    • P-1 Auftragsannahme (RTO 48 h > MTPD 24 h)"}));
    EXPECT_EQ(toJson(s.root), before);  // no supplier store, no BIA record created

    // without anything overdue or soon the deadline source is left out
    rows(s, 9).clear();
    rows(s, 27)[0].as_array()[12] = fmtDateDE(addDays(kToday, 90));
    const auto later = kiGapSnapshot(s, kToday);
    EXPECT_EQ(section(later.text, "FRISTEN"), (std::vector<std::string>{"FRISTEN: 1 erfasst — 0 überfällig, 0 bald fällig (≤ 30 Tage)."}));
    const auto l = labels(later.sources);
    EXPECT_EQ(std::find(l.begin(), l.end(), "Fristen & Reminder → tab:fristen"), l.end());
}

TEST(KiGapSnapshot, MalformedPartsAreReadAsEmpty) {
    State s = emptyState();
    getAssess(s, anforderungen()[0].id)["status"] = "In Arbeit";
    s.root["register"].as_object()["reg_9"] = "kaputt";
    rows(s, 10).push_back(json::string("keine Zeile"));
    rows(s, 10).push_back(json::array{1, nullptr, json::object()});
    json::array nested;  // a row whose first cell is itself a list (spelt out: one nested brace list is a copy for clang)
    nested.push_back(json::array{"verschachtelt", "x"});
    rows(s, 27).push_back(std::move(nested));
    rows(s, 27).push_back(row(27, {{0, "Delta"}}));
    s.root["lieferantenAssessments"] = json::array{1};
    s.root["bia"] = 5;
    rows(s, 5).push_back(row(5, {{0, "P-9"}}));
    const auto snap = kiGapSnapshot(s, kToday);
    EXPECT_EQ(lines(snap.text)[0], "ERFÜLLUNGSGRAD: 0% (0 von 351 Anforderungen erfüllt/N.A.).");
    EXPECT_EQ(section(snap.text, "LIEFERANTEN"),
              (std::vector<std::string>{"LIEFERANTEN (R27): 1 erfasst — 1 ohne Assessment, 0 mit roter Ampel.", "  Ohne Assessment: Delta"}));
    EXPECT_EQ(section(snap.text, "BIA"), (std::vector<std::string>{"BIA: 1 Prozesse — 1 ohne vollständige RTO/RPO", "  Ohne RTO/RPO: P-9"}));
    EXPECT_EQ(snap.text.find("HOHE RISIKEN"), std::string::npos);
}

TEST(KiGapSnapshot, LongSnapshotIsCutAt6000CodePoints) {
    State s = emptyState();
    for (int i = 0; i < 6; ++i) rows(s, 10).push_back(row(10, {{0, "R"}, {2, std::string(1200, 'x').c_str()}, {5, "offen"}}));
    getAssess(s, anforderungen()[0].id)["status"] = "Teilweise";
    const auto snap = kiGapSnapshot(s, kToday);
    const std::string tail = "\n…(gekürzt)";
    ASSERT_GE(snap.text.size(), tail.size());
    EXPECT_EQ(snap.text.substr(snap.text.size() - tail.size()), tail);
    EXPECT_EQ(utf8Length(snap.text), 6000 + utf8Length(tail));
}

// An app with HTTP; `connect` answers the start-up ping with `status`.
struct GapApp {
    TestApp app;
    Core& core;
    GapApp() : core((app.httpStream.isAvailable = true, app.boot())) {}
    void answer(int status, const std::string& body) {
        auto& c = app.httpStream.last();
        c.h.response(status);
        c.h.chunk(body);
        c.h.end();
    }
    void connect(int status = 200) {
        app.timers.advance(0);
        answer(status, R"({"models":[{"name":"korvant-nis2"}]})");
    }
    std::size_t chats() const {
        std::size_t n = 0;
        for (const auto& c : app.httpStream.calls) n += c.url.find("/api/chat") != std::string::npos;
        return n;
    }
    void click(const char* attr) { app.event("click", {node("button", {{attr, "1"}})}); }
};

TEST(KiGapRun, DashboardEntryWithoutModelOpensTheTabAndPingsOnce) {
    struct Case {
        const char* name;
        bool pingedBefore;  // the start-up ping answered 404
    };
    for (const Case c : {Case{"state unknown", false}, Case{"server was off", true}}) {
        GapApp g;
        if (c.pingedBefore) g.connect(404);
        ASSERT_EQ(g.core.ki.connState(), c.pingedBefore ? "off" : "unknown") << c.name;
        EXPECT_EQ(g.app.dom.html["view-uebersicht"].find("Gap-Analyse mit KI"), std::string::npos) << c.name;
        const std::size_t calls = g.app.httpStream.calls.size();
        g.core.ki.dashRunGapKi();
        EXPECT_EQ(g.core.frame.currentView(), "ki") << c.name;
        EXPECT_EQ(g.app.toast(), KI_GAP_HINT) << c.name;
        EXPECT_NE(g.app.dom.html["view-ki"].find("Verbinde mit lokalem KI-Modell"), std::string::npos) << c.name;
        g.app.timers.advance(0);
        ASSERT_EQ(g.app.httpStream.calls.size(), calls + 1) << c.name;
        EXPECT_EQ(g.app.httpStream.last().url, "http://localhost:11434/api/tags") << c.name;
        g.answer(200, R"({"models":[]})");
        g.app.timers.advance(10000);
        EXPECT_EQ(g.app.httpStream.calls.size(), calls + 1) << c.name;
        EXPECT_EQ(g.chats(), 0u) << c.name;  // connecting never sends the question by itself
        EXPECT_EQ(g.core.ki.connState(), "ok") << c.name;
        EXPECT_NE(g.app.dom.html["view-ki"].find("data-kigap"), std::string::npos) << c.name;
    }
}

TEST(KiGapRun, CardsSendTheSnapshotAndAnswerWithSources) {
    GapApp g;
    EXPECT_NE(g.app.dom.html["view-uebersicht"].find("Bearbeitungsstand"), std::string::npos);
    g.core.frame.switchTab("ki");
    const std::string off = g.app.dom.html["view-ki"];
    EXPECT_NE(off.find("📊 Gap-Analyse — Wo stehe ich?"), std::string::npos);
    EXPECT_NE(off.find("KI nicht verbunden"), std::string::npos);
    EXPECT_EQ(off.find("data-kigap"), std::string::npos);
    g.connect();
    ASSERT_EQ(g.core.ki.connState(), "ok");
    g.core.frame.switchTab("uebersicht");
    const std::string dash = g.app.dom.html["view-uebersicht"];
    EXPECT_NE(dash.find("📊 Gap-Analyse mit KI"), std::string::npos);
    EXPECT_LT(dash.find("Bearbeitungsstand"), dash.find("Gap-Analyse mit KI"));
    EXPECT_LT(dash.find("Gap-Analyse mit KI"), dash.find("Erfüllungsgrad gesamt"));
    const std::string stateBefore = toJson(g.core.state.root);

    g.click("dashgapki");
    EXPECT_EQ(g.core.frame.currentView(), "ki");
    ASSERT_EQ(g.chats(), 1u);
    const auto body = json::parse(g.app.httpStream.last().body).as_object();
    const auto& msgs = body.at("messages").as_array();
    const std::string user(msgs.back().at("content").as_string());
    const std::string snap = kiGapSnapshot(g.core.state, g.core.fristen.today()).text;
    EXPECT_NE(user.find("AUSGEWÄHLTER DATENSATZ (Gap-Analyse — aktueller Stand):\n"), std::string::npos);
    EXPECT_NE(user.find("FRAGE:\n" + kiGapQuestion(snap)), std::string::npos);
    EXPECT_EQ(g.core.ki.history().front().content, kiGapQuestion(snap));
    // the tab's button is disabled while the answer arrives; a second run is ignored
    EXPECT_NE(g.app.dom.html["view-ki"].find("data-kigap=\"1\" disabled=\"\""), std::string::npos);
    g.click("kigap");
    EXPECT_EQ(g.chats(), 1u);

    g.answer(200, "{\"message\":{\"content\":\"Standortbestimmung: Entwurf\"},\"done\":true}\n");
    const auto& a = g.core.ki.history().back();
    EXPECT_EQ(a.content, "Standortbestimmung: Entwurf");
    ASSERT_FALSE(a.sources.empty());
    EXPECT_EQ(a.sources[0].label, "Gap-Analyse — aktueller Stand");
    EXPECT_EQ(a.sources[1].label, "Übersicht / Compliance-Report");
    const auto l = labels(a.sources);
    EXPECT_NE(std::find(l.begin(), l.end(), "Business Impact Analyse (BIA) → tab:bia"), l.end());
    EXPECT_NE(g.app.dom.html["view-ki"].find("Gap-Analyse — aktueller Stand</button>"), std::string::npos);
    EXPECT_EQ(toJson(g.core.state.root), stateBefore);

    // the sources jump to their tab
    const std::size_t bia = std::size_t(std::find(l.begin(), l.end(), "Business Impact Analyse (BIA) → tab:bia") - l.begin());
    g.app.event("click", {node("button", {{"kisrc", "1"}, {"kisrcidx", std::to_string(bia)}})});
    EXPECT_EQ(g.core.frame.currentView(), "bia");

    // from the tab's own card: the empty state still asks the model, with the fallback text
    clearRegisters(g.core.state);
    g.core.state.root["assessments"] = json::object();
    for (const char* f : {"bia", "docs", "docMeta"}) g.core.state.root[f] = json::object();
    g.core.frame.switchTab("ki");
    g.click("kigap");
    ASSERT_EQ(g.chats(), 2u);
    const std::string second(json::parse(g.app.httpStream.last().body).at("messages").as_array().back().at("content").as_string());
    EXPECT_NE(second.find("AKTUELLER STAND (Auszug aus den Registern und Auswertungen):\n" + std::string(kFallback) + "\n\nAUFGABE: "),
              std::string::npos);
    EXPECT_EQ(g.core.ki.history().back().sources[0].label, "Gap-Analyse — aktueller Stand");
}

TEST(KiStandSummary, SuppliersAndBiaLines) {
    GapApp g;
    auto& s = g.core.state;
    clearRegisters(s);
    EXPECT_EQ(g.core.ki.kiStandSummary().find("Lieferanten"), std::string::npos);
    EXPECT_EQ(g.core.ki.kiStandSummary().find("BIA"), std::string::npos);
    rows(s, 27).push_back(row(27, {{0, "Alpha GmbH"}}));
    rows(s, 27).push_back(row(27, {{0, "Beta AG"}}));
    s.field("lieferantenAssessments")["beta ag"] = json::object{{"assessments", json::array{json::object{{"score", 90}}}}};
    rows(s, 5).push_back(row(5, {{0, "P-1"}, {1, "Auftragsannahme"}}));
    rows(s, 5).push_back(row(5, {{0, "P-2"}, {1, "Versand"}}));
    s.field("bia")["P-1"] = json::object{{"rto", "4 h"}, {"rpo", "1 h"}};
    const auto l = lines(g.core.ki.kiStandSummary());
    EXPECT_NE(std::find(l.begin(), l.end(), "Lieferanten (R27): 2 erfasst, davon 1 ohne Assessment."), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "BIA: 2 Prozesse, davon 1 mit Lücken (RTO/RPO unvollständig)."), l.end());
}

}  // namespace
}  // namespace meridal
