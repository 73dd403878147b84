#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

#include "documents/store.hpp"
#include "fakes/fake_ports.hpp"
#include "plan/plan.hpp"
#include "plan/view.hpp"
#include "registers/rows.hpp"
#include "requirements/catalogue.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

using test::node;
using test::occurrences;
using test::TestApp;

State fresh() {
    State s;
    s.root = initialState();
    return s;
}

void setStatus(State& s, const std::string& key, json::value v) { s.settings()["onboarding"].as_object()[key] = std::move(v); }

json::object& planTasks(State& s) {
    auto& st = s.settings();
    if (!st["planTasks"].is_object()) st["planTasks"] = json::object();
    return st["planTasks"].as_object();
}

const PhaseRow& phaseOf(const TaskSchedule& t, const std::string& key) {
    for (const auto& p : t.phases)
        if (p.key == key) return p;
    throw std::runtime_error("no phase " + key);
}

const TaskRow& taskOf(const TaskSchedule& t, const std::string& key) {
    for (const auto& p : t.phases)
        for (const auto& r : p.tasks)
            if (r.key == key) return r;
    throw std::runtime_error("no task " + key);
}

// ---- the plan ------------------------------------------------------------------------------

TEST(ProjectPlan, TenPhasesOf91StepsWithEveryKeyPinned) {
    const auto& plan = projectPlan();
    std::vector<std::size_t> counts;
    std::vector<std::string> keys;
    for (const auto& ph : plan) {
        counts.push_back(ph.steps.size());
        for (const auto& st : ph.steps) keys.push_back(st.key);
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{5, 6, 4, 20, 15, 30, 3, 4, 2, 2}));
    const std::vector<std::string> want = {
        "p1_stamm", "p1_scope", "p1_rollen", "p1_leitlinie", "p1_geltung",
        "p2_r3", "p2_r4", "p2_r5", "p2_r6", "p2_r7", "p2_r8",
        "p3_erfassen", "p3_bewerten", "p3_plan", "p3_akzeptanz",
        "p4_kap_1", "p4_kap_4", "p4_kap_5", "p4_kap_6", "p4_kap_7", "p4_kap_8", "p4_kap_9", "p4_kap_10", "p4_kap_11",
        "p4_kap_12", "p4_kap_13", "p4_kap_14", "p4_kap_15", "p4_kap_16", "p4_kap_17", "p4_kap_18", "p4_kap_19",
        "p4_kap_20", "p4_kap_21", "p4_kap_A",
        "p5_doc_08_richtlinie_zur_informationssicherheit",
        "p5_doc_07_richtlinie_zur_informationsklassifizi",
        "p5_doc_01_richtlinie_zur_akzeptablen_nutzung_vo",
        "p5_doc_14_richtlinie_zum_benutzerzugangsmanagem",
        "p5_doc_10_richtlinie_zur_netzwerksicherheit_md",
        "p5_doc_06_richtlinie_zur_datensicherung_md",
        "p5_doc_15_richtlinie_zum_schwachstellenmanageme",
        "p5_doc_13_richtlinie_zum_management_von_drittan",
        "p5_doc_11_richtlinie_zur_personalsicherheit_md",
        "p5_doc_02_richtlinie_zur_akzeptablen_nutzung_vo",
        "p5_doc_29_richtlinie_fuer_das_incident_manageme",
        "p5_doc_30_richtlinie_fuer_das_business_continui",
        "p5_doc_31_richtlinie_fuer_das_disaster_recovery",
        "p5_doc_vorlage_verfahren_risikomanagement_md",
        "p5_doc_vorlage_kryptokonzept_md",
        "p6_reg_2", "p6_reg_3", "p6_reg_4", "p6_reg_5", "p6_reg_6", "p6_reg_7", "p6_reg_9", "p6_reg_10", "p6_reg_11",
        "p6_reg_12", "p6_reg_13", "p6_reg_14", "p6_reg_15", "p6_reg_16", "p6_reg_17", "p6_reg_18", "p6_reg_19",
        "p6_reg_20", "p6_reg_21", "p6_reg_22", "p6_reg_23", "p6_reg_24", "p6_reg_25", "p6_reg_26", "p6_reg_27",
        "p6_reg_28", "p6_reg_29", "p6_reg_30", "p6_reg_31", "p6_reg_32",
        "p7_gf", "p7_awareness", "p7_nachweise", "p8_incident", "p8_meldung", "p8_bcm", "p8_tests", "p9_kpi",
        "p9_report", "p10_review", "p10_wiederholung"};
    EXPECT_EQ(keys, want);
    EXPECT_EQ(planStepCount(), 91u);

    const PlanStep* kap17 = findPlanStep("p4_kap_17");
    ASSERT_TRUE(kap17);
    EXPECT_EQ(kap17->chapter, "17");
    EXPECT_EQ(kap17->title.rfind("Kapitel 17 · ", 0), 0u) << kap17->title;
    const PlanStep* doc = findPlanStep("p5_doc_06_richtlinie_zur_datensicherung_md");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->docfile, "06_Richtlinie zur Datensicherung.md");
    EXPECT_EQ(findPlanStep("p6_reg_9")->title.rfind("R9 · ", 0), 0u);
    EXPECT_EQ(findPlanStep("p6_reg_1"), nullptr);
    EXPECT_EQ(findPlanStep("p6_reg_8"), nullptr);
}

TEST(ProjectPlan, JumpLabels) {
    const std::pair<const char*, const char*> cases[] = {
        {"p1_leitlinie", "Dokument öffnen"}, {"p1_rollen", "Register R2 öffnen"}, {"p4_kap_A", "Zu den Anforderungen"},
        {"p1_stamm", "Stammdaten öffnen"},   {"p1_geltung", "Glossar öffnen"},    {"p10_wiederholung", "Fristen öffnen"},
        {"p9_report", "Öffnen"},
    };
    for (const auto& [key, label] : cases) EXPECT_EQ(startGoLabel(*findPlanStep(key)), label) << key;
}

// ---- statuses and progress -------------------------------------------------------------------

TEST(PlanStatus, OldTrueReadsDoneAndAllNaCompletesEveryPhase) {
    State s = fresh();
    setStatus(s, "p1_stamm", true);
    setStatus(s, "p1_scope", "progress");
    setStatus(s, "p1_rollen", "irgendwas");
    EXPECT_EQ(stepStatus(s, "p1_stamm"), "done");
    EXPECT_EQ(stepStatus(s, "p1_scope"), "progress");
    EXPECT_EQ(stepStatus(s, "p1_rollen"), "");
    EXPECT_FALSE(stepIsDone(s, "p1_scope"));
    EXPECT_EQ(planOverallProgress(s).done, 1);

    for (const auto& ph : projectPlan())
        for (const auto& st : ph.steps) setStatus(s, st.key, "na");
    const PlanProgress all = planOverallProgress(s);
    EXPECT_EQ(all.percent, 100);
    EXPECT_EQ(all.done, 91);
    for (const auto& ph : projectPlan()) {
        const PlanProgress p = planPhaseProgress(s, ph);
        EXPECT_EQ(p.done, p.total) << ph.key;
    }
}

TEST(PlanStatus, FirstPhaseOpensByDefaultAndStaysCollapsed) {
    State s = fresh();
    EXPECT_TRUE(phaseOpen(s, "phase1", 0));
    EXPECT_FALSE(phaseOpen(s, "phase2", 1));
    s.settings()["onboardingOpen"].as_object()["phase1"] = false;
    EXPECT_FALSE(phaseOpen(s, "phase1", 0));
}

TEST(PlanView, StatusClickedTwiceIsEmptyAgainAndSaved) {
    TestApp app;
    auto& core = app.boot();
    core.frame.switchTab("start");
    const auto click = [&](const char* value) {
        app.event("click", {node("button", {{"stepstatus", value}}), node("div", {{"planstep", "p1_stamm"}})});
    };
    click("done");
    EXPECT_EQ(stepStatus(core.state, "p1_stamm"), "done");
    EXPECT_NE(app.dom.html["view-start"].find("1% · 1/91"), std::string::npos);
    click("done");
    EXPECT_EQ(core.state.settings().at("onboarding").at("p1_stamm"), "");
    EXPECT_NE(app.dom.html["view-start"].find("0% · 0/91"), std::string::npos);
    click("na");
    click("progress");
    EXPECT_EQ(stepStatus(core.state, "p1_stamm"), "progress");
    app.timers.advance(0);
    EXPECT_NE(app.storedRecord().find(R"("p1_stamm":"progress")"), std::string::npos);
}

TEST(PlanView, PageShowsWelcomeProgressChartNextStepsAndOpenFirstPhase) {
    TestApp app;
    auto& core = app.boot();
    core.frame.switchTab("start");
    const std::string page = app.dom.html["view-start"];
    for (const char* text : {"Willkommen im Meridal", "10 Phasen · 91 Schritte", "Gesamt-Fortschritt",
                             "Projektfortschritt (Gantt)", "Nächste 3 Schritte", "91 offen", "Stammdaten erfassen"})
        EXPECT_NE(page.find(esc(text)), std::string::npos) << text;
    EXPECT_EQ(occurrences(page, "data-planstep="), 5u) << "only the first phase is open";
    app.event("click", {node("button", {{"welcomeclose", "1"}})});
    EXPECT_EQ(app.dom.html["view-start"].find("Willkommen"), std::string::npos);
    app.event("click", {node("button", {{"phasetoggle", "phase6"}})});
    EXPECT_NE(app.dom.html["view-start"].find(esc(projectPlan()[5].note)), std::string::npos);
    EXPECT_EQ(occurrences(app.dom.html["view-start"], "data-planstep="), 35u);
}

TEST(PlanView, StepJumpsReachTheirPlace) {
    TestApp app;
    auto& core = app.boot();
    const auto go = [&](const char* key) {
        core.frame.switchTab("start");
        app.dom.scrolls.clear();
        app.event("click", {node("button", {{"stepgo", key}})});
    };
    go("p1_stamm");
    EXPECT_EQ(core.frame.currentView(), "stammdaten");
    go("p3_plan");
    EXPECT_EQ(core.frame.currentView(), "risiko") << "R10 lives on the Risiko tab";
    app.timers.advance(200);
    ASSERT_FALSE(app.dom.scrolls.empty());
    EXPECT_EQ(app.dom.scrolls.back().selector, "#reg-10");

    go("p1_leitlinie");
    EXPECT_EQ(core.frame.currentView(), "dokumente");
    app.timers.advance(89);
    EXPECT_TRUE(app.dom.scrolls.empty());
    app.timers.advance(1);
    ASSERT_EQ(app.dom.scrolls.size(), 1u);
    EXPECT_NE(app.dom.scrolls[0].selector.find("08_Richtlinie zur Informationssicherheit.md"), std::string::npos);
    EXPECT_TRUE(app.dom.scrolls[0].highlight);

    core.state.settings()["filterStatus"] = "Erfüllt";
    core.state.settings()["search"] = "xyz";
    go("p4_kap_17");
    EXPECT_EQ(core.frame.currentView(), "anforderungen");
    EXPECT_EQ(core.state.settings().at("filterStatus"), "alle");
    EXPECT_EQ(core.state.settings().at("search"), "");
    bool opened = false;
    for (const auto& g : core.state.settings().at("collapsedGroups").as_object())
        if (g.key().rfind("17|", 0) == 0) opened = !g.value().as_bool();
    EXPECT_TRUE(opened);
    app.timers.advance(80);
    ASSERT_EQ(app.dom.scrolls.size(), 1u);
    EXPECT_EQ(app.dom.scrolls[0].align, ScrollAlign::Start);
    EXPECT_NE(app.dom.scrolls[0].selector.find(".grp-head"), std::string::npos);
}

// ---- hints ----------------------------------------------------------------------------------------

TEST(PlanHints, ReadStoredDataOnly) {
    State s = fresh();
    const PlanStep& r3 = *findPlanStep("p2_r3");
    s.root["register"] = json::object();
    EXPECT_EQ(stepAutoHint(s, r3), "") << "a register never drawn shows nothing";
    EXPECT_FALSE(s.root["register"].as_object().contains(regKey(3))) << "the hint must not seed it";
    getRegRows(s, *registerByNr(3));  // drawn once: the examples are stored
    EXPECT_EQ(stepAutoHint(s, r3), "Register R3 bearbeitet");
    s.root["register"].as_object()[regKey(4)] = json::parse(R"([[" ", ""]])");
    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p2_r4")), "");

    auto& k = ensureKunde(s);
    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p1_stamm")), "");
    k["organisation"] = "Muster GmbH";
    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p1_stamm")), "Stammdaten teilweise ausgefüllt");
    k["ansprechpartner"] = "Frau Beispiel";
    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p1_stamm")), "Stammdaten ausgefüllt");
    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p1_scope")), "");
    k["geltungsbereich"] = "Standort Köln";
    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p1_scope")), "Geltungsbereich hinterlegt");

    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p1_leitlinie")), "");
    s.field("docs")["08_Richtlinie zur Informationssicherheit.md"] = json::object{{"html", "<h1>IS</h1>"}};
    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p1_leitlinie")), "Arbeitskopie vorhanden");

    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p4_kap_17")), "0% erfüllt");
    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p9_report")), "0% erfüllt");
    for (const auto& a : anforderungen())
        if (a.kapitel == "17") s.field("assessments")[a.id] = json::object{{"status", "N.A."}};
    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p4_kap_17")), "100% erfüllt");

    // The risk figures of an unstored R9 come from its examples, without storing them.
    const std::string risk = stepAutoHint(s, *findPlanStep("p3_bewerten"));
    EXPECT_NE(risk.find(" Risiken"), std::string::npos) << risk;
    EXPECT_FALSE(s.root["register"].as_object().contains(regKey(9)));
    s.root["register"].as_object()[regKey(9)] = json::array();
    EXPECT_EQ(stepAutoHint(s, *findPlanStep("p3_bewerten")), "");
}

// ---- calendar ---------------------------------------------------------------------------------------

TEST(PlanCalendar, IsoWeeksAcrossTheYearEnd) {
    const std::pair<CivilDate, const char*> cases[] = {
        {{2026, 12, 28}, "KW 53/2026"}, {{2026, 12, 31}, "KW 53/2026"}, {{2027, 1, 1}, "KW 53/2026"},
        {{2027, 1, 3}, "KW 53/2026"},   {{2027, 1, 4}, "KW 01/2027"},   {{2025, 12, 29}, "KW 01/2026"},
        {{2021, 1, 3}, "KW 53/2020"},   {{2021, 1, 4}, "KW 01/2021"},   {{2024, 12, 30}, "KW 01/2025"},
        {{2026, 6, 15}, "KW 25/2026"},
    };
    for (const auto& [d, label] : cases) EXPECT_EQ(isoWeekLabel(d), label) << isoDate(d);
}

TEST(PlanCalendar, StartIsTheMondayOfItsWeek) {
    const CivilDate today{2026, 12, 17};
    State s = fresh();
    const std::pair<const char*, const char*> cases[] = {
        {"2025-03-06", "2025-03-03"}, {"2025-03-09", "2025-03-03"}, {"2025-03-03", "2025-03-03"},
        {"2025-02-30", "2026-12-14"}, {"", "2026-12-14"},           {"2025-3-6", "2026-12-14"},
    };
    for (const auto& [stored, want] : cases) {
        s.settings()["planStart"] = stored;
        EXPECT_EQ(isoDate(ganttPlanStartDate(s, today)), want) << stored;
    }
    EXPECT_EQ(ganttWeekLabel({2026, 12, 28}, 0), "KW 53/2026");
    EXPECT_EQ(ganttWeekLabel({2026, 12, 28}, 4), "KW 04/2027");
}

TEST(PlanCalendar, TodayOffsetCountsCalendarDaysAcrossTheClockChange) {
    // 29 March 2026 the clocks go forward; five weeks after Monday 23 March is exactly 5.
    EXPECT_DOUBLE_EQ(ganttTodayOffset({2026, 3, 23}, {2026, 4, 27}), 5.0);
    EXPECT_DOUBLE_EQ(ganttTodayOffset({2026, 3, 23}, {2026, 3, 20}), -3.0 / 7);

    // The same through the page: the local day decides, so a step that ended that Monday is overdue.
    TestApp app;
    app.clock.now = 1777242600000;  // 2026-04-26T22:30:00Z = 27 April 00:30 in summer time
    app.clock.offset = 120;
    auto& core = app.boot();
    core.state.settings()["planStart"] = "2026-03-23";
    auto& t = planTasks(core.state);
    t["p1_stamm"] = json::object{{"startWoche", 4}, {"dauerWochen", 1}};  // weeks 4–5
    t["p1_scope"] = json::object{{"startWoche", 5}, {"dauerWochen", 1}};
    core.start.renderStart();
    const CivilDate today = core.start.today();
    EXPECT_EQ(isoDate(today), "2026-04-27");
    const auto sched = planTaskSchedule(core.state, ganttTodayOffset(ganttPlanStartDate(core.state, today), today));
    EXPECT_TRUE(taskOf(sched, "p1_stamm").overdue);
    EXPECT_FALSE(taskOf(sched, "p1_scope").overdue);
}

// ---- schedule ----------------------------------------------------------------------------------------

TEST(PlanSchedule, BaseWindowsAndEnvelopesOfTheDeliveredPlan) {
    const BaseSchedule base = planGanttSchedule();
    std::vector<std::pair<int, int>> windows;
    for (const auto& p : base.phases) windows.emplace_back(p.start, p.end);
    EXPECT_EQ(windows, (std::vector<std::pair<int, int>>{
                           {0, 2}, {2, 4}, {2, 6}, {6, 10}, {10, 16}, {10, 18}, {10, 13}, {18, 21}, {18, 24}, {21, 24}}));
    EXPECT_EQ(base.projEnd, 24);

    const State s = fresh();
    const TaskSchedule t = planTaskSchedule(s, -1);
    std::vector<std::pair<int, int>> env;
    for (const auto& p : t.phases) env.emplace_back(p.start, p.end);
    EXPECT_EQ(env, (std::vector<std::pair<int, int>>{
                       {0, 5}, {2, 8}, {2, 6}, {6, 26}, {10, 25}, {10, 40}, {10, 13}, {18, 22}, {18, 40}, {21, 24}}));
    EXPECT_EQ(t.projEnd, 40);
    EXPECT_EQ(taskOf(t, "p10_review").duration, 2);
    EXPECT_EQ(taskOf(t, "p10_wiederholung").start, 23);
    EXPECT_EQ(taskOf(t, "p10_wiederholung").duration, 1);
    EXPECT_EQ(taskOf(t, "p3_akzeptanz").start, 5) << "4 steps fill the 4-week window of phase 3";
}

TEST(PlanSchedule, WindowSplitsAndFallbacks) {
    // Steps share a window by floor and remainder; shorter windows give one week each.
    const auto plan = [](std::vector<int> steps) {
        std::vector<PlanPhase> out;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            PlanPhase ph{"x" + std::to_string(i), "X", "", {}};
            for (int k = 0; k < steps[i]; ++k) ph.steps.push_back({"s" + std::to_string(i) + "_" + std::to_string(k)});
            out.push_back(std::move(ph));
        }
        return out;
    };
    const State s = fresh();
    // Unconfigured phases last 3 weeks and follow the one before.
    auto t = planTaskSchedule(s, -1, plan({3, 2, 0}));
    std::vector<int> durs;
    for (const auto& r : t.phases[0].tasks) durs.push_back(r.duration);
    EXPECT_EQ(durs, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(t.phases[1].tasks[0].duration, 2);
    EXPECT_EQ(t.phases[1].tasks[1].duration, 1);
    EXPECT_EQ(t.phases[1].tasks[1].start, 5);
    EXPECT_EQ(t.phases[2].start, 6) << "a phase without steps keeps its window";
    EXPECT_EQ(t.phases[2].end, 9);
    EXPECT_EQ(t.projEnd, 9);

    const BaseSchedule none = planGanttSchedule({}, {});
    EXPECT_EQ(none.projEnd, 3);
}

TEST(PlanSchedule, OverridesPinOneStepOnly) {
    State s = fresh();
    auto& t = planTasks(s);
    t["p1_scope"] = json::object{{"dauerWochen", 0.5}};
    t["p1_rollen"] = json::object{{"startWoche", -1}, {"dauerWochen", 3.9}};
    t["p1_leitlinie"] = json::object{{"startWoche", 7.8}, {"dauerWochen", "2"}};
    t["p10_wiederholung"] = json::object{{"startWoche", 50}};
    t["p8_tests"] = json::object{{"startWoche", 1e300}, {"dauerWochen", 1e300}};  // an imported record, not a drag
    TaskSchedule r = planTaskSchedule(s, -1);
    EXPECT_EQ(taskOf(r, "p8_tests").start, 5200) << "held to a hundred years";
    t.erase("p8_tests");
    r = planTaskSchedule(s, -1);
    EXPECT_EQ(taskOf(r, "p1_scope").duration, 1);
    EXPECT_EQ(taskOf(r, "p1_rollen").start, 2) << "a negative start is ignored";
    EXPECT_EQ(taskOf(r, "p1_rollen").duration, 3);
    EXPECT_EQ(taskOf(r, "p1_leitlinie").start, 7);
    EXPECT_EQ(taskOf(r, "p1_leitlinie").duration, 1) << "a text is no duration";
    EXPECT_EQ(taskOf(r, "p1_geltung").start, 4) << "overrides never move the following defaults";
    EXPECT_EQ(phaseOf(r, "phase1").end, 8);
    EXPECT_EQ(r.projEnd, 51);
    EXPECT_EQ(phaseOf(r, "phase10").end, 51);
    EXPECT_EQ(phaseOf(r, "phase9").end, 51) << "the continuous phase reaches the end";
    EXPECT_EQ(phaseOf(r, "phase6").end, 40);
}

TEST(PlanSchedule, OverdueNeedsAPastEndAndAnOpenStep) {
    State s = fresh();
    setStatus(s, "p1_stamm", "done");
    const TaskSchedule r = planTaskSchedule(s, 2.5);
    EXPECT_FALSE(taskOf(r, "p1_stamm").overdue) << "done";
    EXPECT_TRUE(taskOf(r, "p1_scope").overdue);     // ends week 2
    EXPECT_FALSE(taskOf(r, "p1_rollen").overdue);   // ends week 3
    EXPECT_FALSE(phaseOf(r, "phase1").overdue);
    for (const char* k : {"p1_scope", "p1_rollen", "p1_leitlinie", "p1_geltung"}) setStatus(s, k, "na");
    EXPECT_FALSE(phaseOf(planTaskSchedule(s, 30), "phase1").overdue);
    EXPECT_TRUE(phaseOf(planTaskSchedule(s, 30), "phase2").overdue);
    EXPECT_FALSE(phaseOf(planTaskSchedule(s, -0.5), "phase2").overdue) << "a start in the future";
}

// ---- owners -------------------------------------------------------------------------------------------

TEST(PlanOwners, RolesFromR2WithSuggestionsAndOverrides) {
    State s = fresh();
    s.root["register"] = json::object{{regKey(2), json::parse(R"([["ISB","x"],[" ","IT-Leitung"],["isb","y"],
        ["Geschäftsführung"],["",""],["Datenschutz"]])")}};
    const auto roles = ganttR2Roles(s);
    EXPECT_EQ(roles, (std::vector<std::string>{"ISB", "IT-Leitung", "Geschäftsführung", "Datenschutz"}));
    EXPECT_EQ(ganttSuggestOwner(roles, "phase1"), "Geschäftsführung");
    EXPECT_EQ(ganttSuggestOwner(roles, "phase2"), "IT-Leitung");
    EXPECT_EQ(ganttSuggestOwner(roles, "phase3"), "ISB");
    EXPECT_EQ(ganttSuggestOwner({"Einkauf", "Vertrieb"}, "phase3"), "Einkauf") << "no hint matches: the first role";
    EXPECT_EQ(ganttSuggestOwner({}, "phase3"), "");
    planTasks(s)["p2_r3"] = json::object{{"owner", "  Frau Extern "}};
    EXPECT_EQ(ganttTaskOwner(s, roles, "p2_r3", "phase2"), "Frau Extern");
    planTasks(s)["p2_r3"].as_object()["owner"] = "";
    EXPECT_EQ(ganttTaskOwner(s, roles, "p2_r3", "phase2"), "IT-Leitung");

    s.root["register"].as_object()[regKey(2)] = json::array();
    EXPECT_TRUE(ganttR2Roles(s).empty());
    State never = fresh();
    never.root["register"] = json::object();
    EXPECT_FALSE(ganttR2Roles(never).empty()) << "an R2 never drawn offers its examples";
}

TEST(PlanOwners, SelectorOffersRolesStarsTheSuggestionAndKeepsAFreeName) {
    TestApp app;
    auto& core = app.boot();
    core.state.root["register"].as_object()[regKey(2)] = json::parse(R"([["ISB"],["IT-Leitung"]])");
    core.state.settings()["ganttOpen"] = json::object{{"phase2", true}, {"phase3", true}};
    planTasks(core.state)["p2_r4"] = json::object{{"owner", "Externer Dienstleister"}};
    core.frame.switchTab("start");
    const std::string page = app.dom.html["view-start"];
    const std::string freeName = R"(<option value="Externer Dienstleister" selected="">Externer Dienstleister (frei)</option>)";
    // Closed, a selector holds only its chosen option; the focus brings the whole list.
    EXPECT_EQ(occurrences(page, "<option"), occurrences(page, "<select data-gowner"));
    EXPECT_NE(page.find("<select data-gowner=\"p2_r4\" aria-label=\"Verantwortlich\">" + freeName + "</select>"), std::string::npos);
    app.event("focusin", {node("select", {{"gowner", "p2_r4"}})});
    const std::string& options = app.dom.html[R"([data-gowner="p2_r4"])"];
    EXPECT_EQ(options.find(R"(<option value="">— nicht zugewiesen —</option><option value="ISB">ISB)"), 0u) << options;
    EXPECT_NE(options.find("IT-Leitung ★"), std::string::npos);
    EXPECT_EQ(options.find(freeName), options.size() - freeName.size()) << "the free name last, still chosen";
    EXPECT_EQ(occurrences(options, "selected"), 1u);
    app.event("change", {node("select", {{"gowner", "p2_r3"}})}, "ISB");
    EXPECT_EQ(core.state.settings().at("planTasks").at("p2_r3").at("owner"), "ISB");

    core.state.root["register"].as_object()[regKey(2)] = json::array();
    core.frame.renderView("start");
    EXPECT_EQ(occurrences(app.dom.html["view-start"], "<option value=\"ISB\""), 1u) << "only the stored owner stays";
    app.event("focusin", {node("select", {{"gowner", "p2_r3"}})});
    EXPECT_EQ(app.dom.html[R"([data-gowner="p2_r3"])"],
              R"(<option value="">— nicht zugewiesen —</option><option value="ISB" selected="">ISB (frei)</option>)");
}

// ---- drag arithmetic and dragging ---------------------------------------------------------------------

TEST(PlanDrag, PixelsToWeeksAndTheNewValues) {
    const double nan = std::nan("");
    const std::tuple<double, double, int> px[] = {
        {0, 30, 0}, {14.9, 30, 0}, {15, 30, 1}, {-15, 30, 0}, {-15.1, 30, -1}, {61, 30, 2},
        {45, 0, 2}, {45, -5, 2},   {45, nan, 2}, {nan, 30, 0}, {100, 50, 2}, {1e12, 1e-9, 5200},
    };
    for (const auto& [d, w, want] : px) EXPECT_EQ(ganttPxToWeeks(d, w), want) << d << " / " << w;

    const std::tuple<double, double, double, const char*, GanttTaskValues> apply[] = {
        {3, 2, 2, "move", {5, 2}},      {1, 2, -5, "move", {0, 2}},     {3.7, 2.9, 0.5, "move", {4, 2}},
        {3, 2, 2, "resize", {3, 4}},    {3, 1, -3, "resize", {3, 1}},   {nan, nan, 1, "move", {1, 1}},
        {2, 0, 0, "resize", {2, 1}},    {2, 3, nan, "resize", {2, 3}},  {2, 3, 1, "", {3, 3}},
    };
    for (const auto& [s, d, delta, mode, want] : apply) {
        const auto got = ganttApplyDrag(s, d, delta, mode);
        EXPECT_EQ(got.startWoche, want.startWoche) << s << " " << d << " " << delta << " " << mode;
        EXPECT_EQ(got.dauerWochen, want.dauerWochen) << s << " " << d << " " << delta << " " << mode;
    }
}

struct DragApp {
    TestApp app;
    Core& core = app.boot();
    DragApp() {
        core.state.settings()["ganttOpen"] = json::object{{"phase1", true}};
        core.frame.switchTab("start");
    }
    // The track is 1200 px wide over the 40 weeks: 30 px per week.
    void drag(const std::string& key, bool resize, std::vector<double> moves, double release, bool cancel = false) {
        std::vector<EventNode> chain;
        if (resize) chain.push_back(node("span", {{"drag", "1"}, {"gresize", key}}));
        chain.push_back(node("div", {{"drag", "1"}, {"gtask", key}}));
        auto send = [&](const char* type, double x) {
            Event e;
            e.type = type;
            e.chain = chain;
            e.x = x;
            e.trackWidth = type == std::string("ptrstart") ? 1200 : 0;
            e.canceled = cancel && type == std::string("ptrend");
            core.onEvent(e);
            app.timers.flushFrames();
        };
        send("ptrstart", 100);
        for (double x : moves) send("ptrmove", x);
        send("ptrend", release);
    }
    const json::value* override_(const std::string& key) {
        const auto& t = core.state.settings().at("planTasks").as_object();
        return t.if_contains(key);
    }
    std::size_t auditCount() { return core.state.list("auditLog").size(); }
};

TEST(PlanDrag, MoveAndResizeStoreBothFieldsAndAudit) {
    DragApp d;
    const std::size_t audits = d.auditCount();
    d.drag("p1_stamm", false, {115, 160}, 161);  // +61 px = 2 weeks
    ASSERT_TRUE(d.override_("p1_stamm"));
    EXPECT_EQ(json::serialize(*d.override_("p1_stamm")), R"({"startWoche":2,"dauerWochen":1})");
    EXPECT_EQ(d.app.dom.styles["#gbar-p1_stamm|left"], "5.0000%") << "the live preview";
    ASSERT_EQ(d.auditCount(), audits + 1);
    const auto& e = d.core.state.list("auditLog").back().as_object();
    EXPECT_EQ(e.at("area"), "Projektplan");
    EXPECT_EQ(e.at("action"), "Vorgang-Verschoben");
    EXPECT_EQ(e.at("detail"), "Startversatz (Wochen): „0“ → „2“ · p1_stamm");
    EXPECT_FALSE(d.override_("p1_scope")) << "the following steps keep their defaults";

    d.drag("p1_scope", true, {130}, 131);  // resize +1 week
    EXPECT_EQ(json::serialize(*d.override_("p1_scope")), R"({"startWoche":1,"dauerWochen":2})");
    EXPECT_EQ(d.core.state.list("auditLog").back().at("action"), "Vorgang-Dauer");
    EXPECT_EQ(d.core.state.list("auditLog").back().at("detail"), "Dauer (Wochen): „1“ → „2“ · p1_scope");
}

TEST(PlanDrag, NothingHappenedNothingIsStored) {
    DragApp d;
    const std::size_t audits = d.auditCount();
    d.drag("p1_stamm", false, {110}, 114);  // under half a week
    d.drag("p1_stamm", false, {40}, 40);    // week 0 dragged left
    d.drag("p1_scope", true, {40}, 40);     // a one-week step shrunk
    d.drag("p1_rollen", false, {200}, 200, true);  // the window lost the pointer
    d.drag("gibt_es_nicht", false, {200}, 200);
    EXPECT_EQ(d.auditCount(), audits);
    EXPECT_TRUE(d.core.state.settings().at("planTasks").as_object().empty());

    // Escape during the drag cancels; the release that follows does nothing.
    Event start;
    start.type = "ptrstart";
    start.chain = {node("div", {{"drag", "1"}, {"gtask", "p1_stamm"}})};
    start.x = 100;
    start.trackWidth = 1200;
    d.core.onEvent(start);
    EXPECT_TRUE(d.core.start.dragging());
    d.app.key("Escape", false);
    EXPECT_FALSE(d.core.start.dragging());
    Event end = start;
    end.type = "ptrend";
    end.x = 400;
    d.core.onEvent(end);
    EXPECT_TRUE(d.core.state.settings().at("planTasks").as_object().empty());
    EXPECT_EQ(d.auditCount(), audits);
}

// ---- SVG and PNG -----------------------------------------------------------------------------------------

TEST(PlanSvg, DeliveredPlanSizeLinesAndEscaping) {
    State s = fresh();
    s.settings()["planStart"] = "2026-12-28";
    const std::string svg = ganttSvgString(s, {2026, 12, 1});
    std::istringstream in(svg);
    boost::property_tree::ptree tree;
    ASSERT_NO_THROW(boost::property_tree::read_xml(in, tree));
    EXPECT_EQ(tree.get<std::string>("svg.<xmlattr>.width"), "1318");
    EXPECT_EQ(tree.get<std::string>("svg.<xmlattr>.height"), "2306");
    EXPECT_EQ(tree.get<std::string>("svg.<xmlattr>.viewBox"), "0 0 1318 2306");
    EXPECT_EQ(occurrences(svg, "rx=\"3\" fill=\"#dbe6fb\""), 10u);
    EXPECT_EQ(occurrences(svg, "rx=\"3\" fill=\"#c7d7f5\""), 91u);
    EXPECT_NE(svg.find("1. Governance &amp; Geltungsbereich"), std::string::npos);
    EXPECT_EQ(svg.find("& "), std::string::npos);
    EXPECT_NE(svg.find(">KW 53/2026<"), std::string::npos);
    EXPECT_NE(svg.find(">KW 04/2027<"), std::string::npos);
    EXPECT_NE(svg.find("stroke-dasharray=\"4 3\""), std::string::npos);
    EXPECT_EQ(svg.find(">heute<"), std::string::npos) << "the project starts after today";
    // Cut by characters: 44 at most, and never inside a multi-byte character.
    EXPECT_NE(svg.find(svgEsc(cutText("  • " + findPlanStep("p5_doc_01_richtlinie_zur_akzeptablen_nutzung_vo")->title, 44, 43))),
              std::string::npos);
    EXPECT_TRUE(validUtf8(svg));
    EXPECT_EQ(svgEsc(R"(<a & "b" 'c'>)"), "&lt;a &amp; &quot;b&quot; &#39;c&#39;&gt;");
}

TEST(PlanSvg, EverythingDoneFillsEveryPhase) {
    State s = fresh();
    for (const auto& ph : projectPlan())
        for (const auto& st : ph.steps) setStatus(s, st.key, "done");
    const std::string svg = ganttSvgString(s, {2026, 12, 17});
    EXPECT_EQ(occurrences(svg, ">100%</text>"), 10u);
    EXPECT_EQ(occurrences(svg, "fill=\"#2563eb\"/>"), 101u) << "every bar carries its progress rectangle";
}

TEST(PlanExport, SvgAndPngGoThroughTheDownloadAndABrokenPngIsRefused) {
    TestApp app;
    auto& core = app.boot();
    core.frame.switchTab("start");
    const auto exportAs = [&](const char* kind) { app.event("click", {node("button", {{"ganttexport", kind}})}); };
    exportAs("svg");
    ASSERT_EQ(app.files.downloads.size(), 1u);
    EXPECT_EQ(app.files.downloads[0].name, "Projektplan-Gantt.svg");
    EXPECT_EQ(app.files.downloads[0].mime, "image/svg+xml;charset=utf-8");
    EXPECT_EQ(app.files.downloads[0].content.rfind("<?xml", 0), 0u);

    exportAs("png");
    ASSERT_EQ(app.images.rastered.size(), 1u);
    EXPECT_EQ(app.images.rastered[0].second, 2);
    ASSERT_EQ(app.files.downloads.size(), 2u);
    EXPECT_EQ(app.files.downloads[1].name, "Projektplan-Gantt.png");
    EXPECT_EQ(app.files.downloads[1].mime, "image/png");
    EXPECT_EQ(app.files.downloads[1].content, std::string("\x89PNG\r\n\x1a\nFAKE", 12));

    app.images.rasterDataUrl = "data:,";  // what an oversized canvas answers
    exportAs("png");
    EXPECT_EQ(app.toast(), "PNG-Export fehlgeschlagen");
    app.images.rasterResult = SvgRaster::Unreadable;
    exportAs("png");
    EXPECT_EQ(app.toast(), "PNG-Export fehlgeschlagen (SVG konnte nicht geladen werden)");
    EXPECT_EQ(app.files.downloads.size(), 2u);
}

// ---- chart and panel ----------------------------------------------------------------------------------------

TEST(PlanChart, TrackTicksTodayAndNextThree) {
    TestApp app;
    app.clock.now = 1797206400000;  // 2026-12-14T00:00:00Z, a Monday
    auto& core = app.boot();
    core.state.settings()["planStart"] = "2026-11-30";
    setStatus(core.state, "p1_stamm", "na");
    core.frame.switchTab("start");
    const std::string page = app.dom.html["view-start"];
    EXPECT_NE(page.find("--gantt-w:1200px;--gantt-weeks:40"), std::string::npos);
    EXPECT_EQ(occurrences(page, "class=\"gantt-tick\""), 11u);  // 0, 4, … 40
    EXPECT_EQ(occurrences(page, "gantt-tick-end"), 0u);
    EXPECT_NE(page.find("left:5.0000%\" title=\"heute (KW 51/2026)\""), std::string::npos);
    EXPECT_NE(page.find("Projektstart 30.11.2026 · Gesamtdauer ca. 40 Wochen"), std::string::npos);
    // Open steps by start, then end: p1_scope (1–2) is overdue, p1_rollen (2–3) and p2_r3 (2–3) follow.
    const auto from = page.find("plan-next3-list");
    const auto next = page.substr(from, page.find("</section>", from) - from);
    const auto a = next.find("p1_scope"), b = next.find("p1_rollen"), c = next.find("p2_r3");
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(next.find("p1_stamm"), std::string::npos) << "N.A. is never listed";
    EXPECT_NE(next.find("überfällig"), std::string::npos);
    EXPECT_NE(page.find("90 offen"), std::string::npos);

    // A chart of 51 weeks gets its extra end tick; a start date stores its Monday.
    planTasks(core.state)["p10_wiederholung"] = json::object{{"startWoche", 50}};
    app.event("change", {node("input", {{"ganttstart", "1"}})}, "2025-03-06");
    EXPECT_EQ(core.state.settings().at("planStart"), "2025-03-03");
    EXPECT_EQ(occurrences(app.dom.html["view-start"], "gantt-tick-end"), 1u);
    app.event("change", {node("input", {{"ganttstart", "1"}})}, "");
    EXPECT_EQ(core.state.settings().at("planStart"), "2026-12-14");
}

}  // namespace
}  // namespace meridal
