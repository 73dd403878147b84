#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "shell/csv.hpp"

using namespace meridal;
using namespace meridal::test;

namespace {

void setComment(Core& c, const std::string& text) {
    c.state.field("assessments")["VdS10100-4.2-01"] = json::object{{"status", "In Arbeit"}, {"comment", text}};
}
std::string comment(Core& c) {
    auto& a = c.state.field("assessments");
    return a.contains("VdS10100-4.2-01") ? textOf(findKey(a["VdS10100-4.2-01"].as_object(), "comment")) : "";
}

TEST(Undo, OnlyTheLastFiftyChangesCanBeUndone) {
    TestApp t;
    Core& c = t.boot();
    for (int i = 0; i < 51; ++i) {
        c.undo.pushUndo();
        setComment(c, std::to_string(i));
    }
    EXPECT_EQ(c.undo.undoCount(), 50u);
    for (int i = 0; i < 60; ++i) c.undo.undo();
    EXPECT_EQ(comment(c), "0") << "the state before change 0 is gone";
    EXPECT_EQ(c.undo.redoCount(), 50u);
    EXPECT_EQ(t.toast(), "Aktion rückgängig gemacht");
}

TEST(Undo, OneStepPerFieldVisitRestoringTheTextBeforeTheFirstKeystroke) {
    TestApp t;
    Core& c = t.boot();
    setComment(c, "vorher");
    c.undo.onFieldFocus();
    for (const char* typed : {"vorher a", "vorher ab", "vorher abc"}) {
        c.undo.commitEditSnap();
        setComment(c, typed);
    }
    EXPECT_EQ(c.undo.undoCount(), 1u);
    c.undo.onFieldBlur();
    c.undo.onFieldFocus();
    c.undo.commitEditSnap();
    setComment(c, "vorher abc d");
    c.undo.onFieldBlur();
    EXPECT_EQ(c.undo.undoCount(), 2u);
    // Ctrl+Z outside the field.
    EXPECT_TRUE(t.key("z", true).preventDefault);
    EXPECT_EQ(comment(c), "vorher abc");
    t.key("z", true);
    EXPECT_EQ(comment(c), "vorher");
    EXPECT_FALSE(t.key("z", true).preventDefault) << "nothing left: the browser keeps the key";
    t.key("y", true);
    EXPECT_EQ(comment(c), "vorher abc");
}

TEST(Undo, ShortcutsInsideTextFieldsBelongToTheField) {
    TestApp t;
    Core& c = t.boot();
    c.undo.pushUndo();
    setComment(c, "neu");
    EXPECT_FALSE(t.key("z", true, false, true).preventDefault);
    EXPECT_EQ(comment(c), "neu");
    t.key("z", true);
    EXPECT_EQ(c.undo.redoCount(), 1u);
    EXPECT_FALSE(t.key("y", true, false, true).preventDefault) << "Ctrl+Y in a field is the field's";
    EXPECT_TRUE(t.key("Z", true, true, true).preventDefault) << "Ctrl+Shift+Z redoes even in a field";
    EXPECT_EQ(comment(c), "neu");
}

TEST(Undo, CoversOnlyItsFourFieldsAndANewChangeClearsRedo) {
    TestApp t;
    Core& c = t.boot();
    c.undo.pushUndo();
    setComment(c, "a");
    ensureKunde(c.state)["organisation"] = "Musterfirma GmbH";
    c.state.field("docMeta")["x.md"] = json::object{{"version", "2.0"}};
    c.undo.undo();
    EXPECT_EQ(comment(c), "");
    EXPECT_EQ(ensureKunde(c.state).at("organisation"), "");
    EXPECT_EQ(c.state.field("docMeta")["x.md"].at("version"), "2.0");
    EXPECT_EQ(c.undo.redoCount(), 1u);
    c.undo.pushUndo();
    EXPECT_EQ(c.undo.redoCount(), 0u);
    EXPECT_TRUE(t.dom.hasAttr("#redoBtn", "disabled"));
    EXPECT_EQ(t.dom.text["[data-menu=\"undo\"]"], "↰ Rückgängig (1)");
}

TEST(Undo, StepsShareWhatDidNotChange) {
    TestApp t;
    Core& c = t.boot();
    const std::string image = "data:image/jpeg;base64," + std::string(400000, 'A');
    for (int i = 0; i < 20; ++i)
        c.state.field("assessments")["VdS10100-X-" + std::to_string(i)] =
            json::object{{"status", "Offen"}, {"evAttach", json::array{json::object{{"type", "img"}, {"data", image}}}}};
    const std::size_t record = serializeState(c.state).size();
    for (int i = 0; i < 50; ++i) {
        c.undo.pushUndo();
        c.state.field("assessments")["VdS10100-X-" + std::to_string(i % 20)].as_object()["status"] =
            i % 2 ? "Erfüllt" : "In Arbeit";
    }
    EXPECT_LT(c.undo.heldBytes(), record * 2) << "fifty steps must not hold fifty copies of the images";
    for (int i = 0; i < 50; ++i) c.undo.undo();
    EXPECT_EQ(c.state.field("assessments")["VdS10100-X-0"].at("status"), "Offen");
    EXPECT_EQ(std::string(c.state.field("assessments")["VdS10100-X-7"].at("evAttach").at(0).at("data").as_string()), image);
}

TEST(Audit, EntriesCarryUserTimeAndACappedDetail) {
    TestApp t;
    Core& c = t.boot();
    c.audit.audit("System", "Test", std::string(450, 'x'));
    const auto& e = c.state.list("auditLog").back().as_object();
    EXPECT_EQ(e.at("ts"), "2025-12-15T12:00:00.000Z");
    EXPECT_EQ(e.at("user"), "lokal");
    EXPECT_EQ(textOf(findKey(e, "detail")), std::string(397, 'x') + "…");
    for (int i = 0; i < 2000; ++i) c.audit.audit("System", "Test", std::to_string(i));
    EXPECT_EQ(c.state.list("auditLog").size(), 2000u);
    EXPECT_EQ(c.state.list("auditLog").front().at("detail"), "0");
}

TEST(Audit, ActingUserChain) {
    TestApp t;
    Core& c = t.boot();
    auto& k = ensureKunde(c.state);
    c.audit.setOsUser("mmuster");
    EXPECT_EQ(c.audit.auditUser(), "mmuster");
    k["isb"] = "Jonas Brandt";
    EXPECT_EQ(c.audit.auditUser(), "Jonas Brandt");
    k["ansprechpartner"] = " Katrin Albers ";
    EXPECT_EQ(c.audit.auditUser(), "Katrin Albers");
    c.state.settings()["currentUser"] = "  ";
    EXPECT_EQ(c.audit.auditUser(), "Katrin Albers");
    c.state.settings()["currentUser"] = "Prüferin";
    EXPECT_EQ(c.audit.auditUser(), "Prüferin");
}

TEST(Audit, TypedTextCoalescesWithinAMinute) {
    TestApp t;
    Core& c = t.boot();
    // Ten minutes of typing with pauses under a minute: at most one entry per minute.
    for (int s = 0; s < 600; s += 20) {
        c.audit.auditCoalesced("Anforderung VdS10100-4.2-01", "Kommentar geändert", "Kommentar aktualisiert");
        t.clock.now += 20000;
    }
    EXPECT_EQ(c.state.list("auditLog").size(), 10u);
    t.clock.now += 61000;
    c.audit.auditCoalesced("Anforderung VdS10100-4.2-01", "Kommentar geändert", "Kommentar aktualisiert");
    EXPECT_EQ(c.state.list("auditLog").size(), 11u);
    c.audit.auditCoalesced("Anforderung VdS10100-4.2-01", "Nachweis/Evidenz geändert", "Nachweis/Evidenz aktualisiert");
    EXPECT_EQ(c.state.list("auditLog").size(), 12u);
}

TEST(Audit, DeltaDescriptions) {
    EXPECT_EQ(Audit::auditDelta("", "Offen", "Erfüllt"), "„Offen“ → „Erfüllt“");
    const std::string longText(100, 'a');
    EXPECT_EQ(Audit::auditDelta("Schutzbedarf", "", longText), "Schutzbedarf: „“ → „" + std::string(57, 'a') + "…“");
    EXPECT_EQ(Audit::auditDelta("", "  zwei\n\n Zeilen ", "x"), "„zwei Zeilen“ → „x“");
}

TEST(Audit, ViewSortsFiltersAndExports) {
    TestApp t;
    Core& c = t.boot();
    auto add = [&](const char* user, const char* area, const char* detail) {
        c.state.settings()["currentUser"] = user;
        c.audit.audit(area, "Status geändert", detail);
        t.clock.now += 1000;
    };
    add("Bernd", "Anforderung VdS10100-4.2-01", "1");
    add("Änne", "Register R3", "2");
    add("Bernd", "Anforderung VdS10100-4.2-02", "3");
    add("carla", "System", "Er sagte \"ja\"; fertig");
    c.frame.switchTab("audit");
    t.event("click", {node("th", {{"auditsort", "nutzer"}})});
    t.event("click", {node("th", {{"auditsort", "nutzer"}})});
    std::vector<std::string> order;
    for (const auto& r : c.audit.visibleRows()) order.push_back(r.detail);
    EXPECT_EQ(order, (std::vector<std::string>{"Er sagte \"ja\"; fertig", "3", "1", "2"})) << "descending users, newest first among equals";

    c.audit.search = "r3";
    EXPECT_EQ(c.audit.visibleRows().size(), 1u);
    c.audit.search = "keine treffer";
    c.audit.exportCsv();
    ASSERT_EQ(t.files.downloads.size(), 1u);
    EXPECT_EQ(t.files.downloads[0].name, "VdS10100_Aenderungsprotokoll_2025-12-15.csv");
    EXPECT_EQ(t.files.downloads[0].content, "\xEF\xBB\xBF\"Zeitstempel (ISO)\";\"Zeit\";\"Nutzer\";\"Bereich\";\"Aktion\";\"Detail\"");
    EXPECT_EQ(t.toast(), "Protokoll als CSV exportiert (0 Einträge)");
    c.audit.search.clear();
    c.audit.filterUser = "carla";
    c.audit.exportCsv();
    EXPECT_NE(t.files.downloads[1].content.find("\r\n\"2025-12-15T12:00:03.000Z\";\"15.12.2025 13:00\";\"carla\";\"System\";"
                                                "\"Status geändert\";\"Er sagte \"\"ja\"\"; fertig\""),
              std::string::npos);
}

TEST(Audit, ClearingNeedsConfirmationAndLeavesOneEntry) {
    TestApp t;
    Core& c = t.boot();
    c.audit.clearLog();
    EXPECT_EQ(t.toast(), "Protokoll ist bereits leer");
    for (int i = 0; i < 3; ++i) c.audit.audit("System", "Test", "x");
    c.audit.clearLog();
    ASSERT_TRUE(c.frame.confirmOpen());
    EXPECT_NE(t.dom.html["confirmRoot"].find("Ja, Protokoll leeren"), std::string::npos);
    t.event("click", {node("button", {{"confirm", "ok"}})});
    ASSERT_EQ(c.state.list("auditLog").size(), 1u);
    EXPECT_EQ(c.state.list("auditLog")[0].at("detail"), "3 Einträge gelöscht");
    EXPECT_EQ(t.toast(), "Protokoll geleert");
    EXPECT_NE(t.storedRecord().find("3 Einträge gelöscht"), std::string::npos);
}

TEST(Csv, QuotingRules) {
    EXPECT_EQ(csvField("a;b", CsvQuoting::AsNeeded), "\"a;b\"");
    EXPECT_EQ(csvField("plain", CsvQuoting::AsNeeded), "plain");
    EXPECT_EQ(csvField("x\"y", CsvQuoting::Always), "\"x\"\"y\"");
    EXPECT_EQ(csvDocument({{"a", "b"}, {"c", "d\r\ne"}}, CsvQuoting::AsNeeded), "\xEF\xBB\xBF" "a;b\r\nc;\"d\r\ne\"");
}

}  // namespace
