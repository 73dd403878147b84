#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>

#include "deadlines/deadlines.hpp"
#include "fakes/fake_ports.hpp"
#include "documents/library.hpp"
#include "registers/rows.hpp"
#include "requirements/assessment.hpp"
#include "risk/cockpit.hpp"
#include "risk/dashboard.hpp"
#include "risk/links.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

json::array& rows9(Core& c) { return getRegRows(c.state, *registerByNr(9)); }
json::array& rows10(Core& c) { return getRegRows(c.state, *registerByNr(10)); }

std::vector<std::string> matches(const std::string& html, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it) out.push_back((*it)[1]);
    return out;
}
bool has(const std::string& html, const std::string& text) { return html.find(text) != std::string::npos; }

// A control inside the card (or implementation-table row) of a risk.
std::vector<EventNode> inRisk(const std::string& key, EventNode inner) {
    return {std::move(inner), node("article", {{"rk", key}})};
}

class Overview : public ::testing::Test {
protected:
    void SetUp() override { c = &t.boot(); }
    const std::string& html() { return t.dom.html["view-uebersicht"]; }
    void redraw() {
        t.event("click", {node("button", {{"tab", "anforderungen"}})});
        t.event("click", {node("button", {{"tab", "uebersicht"}})});
    }
    TestApp t;
    Core* c = nullptr;
};

TEST_F(Overview, ShowsTheCardsInOrderWithTheFiguresOfAFreshRecord) {
    EXPECT_EQ(matches(html(), "<h3>([^<]*)</h3>"),
              (std::vector<std::string>{"Bearbeitungsstand", "Erfüllungsgrad gesamt", "Zertifizierungs-Reife (Pflicht)",
                                        "Handlungsbedarf", "Restrisiken (hoch)", "Anstehende Fristen", "Kennzahlen / KPIs",
                                        "Norm-Umsetzungsstand", "Fortschritt je Kapitel", "Top offene Pflicht-Anforderungen"}));
    EXPECT_TRUE(has(html(), "data-count=\"Offen\">351<"));
    EXPECT_TRUE(has(html(), "> / 242 Pflicht erfüllt"));
    EXPECT_TRUE(has(html(), "data-light=\"rot\""));
    EXPECT_TRUE(has(html(), "Es gibt insgesamt 242 offene/nicht erfüllte Pflicht-Anforderungen – hier die ersten 8."));
    EXPECT_EQ(matches(html(), "data-dashclause=\"([^\"]+)\"").size(), 8u);
    // The example registers and documents bring their review dates: the card counts what is
    // overdue or due soon on the "Fristen" tab's list and lists the next ones.
    const auto fristen = collectFristen(c->state, c->fristen.today());
    ASSERT_FALSE(fristen.empty());
    int due = 0;
    for (const auto& f : fristen) due += f.st.key != "later";
    EXPECT_TRUE(has(html(), ">" + std::to_string(due) + "</span> überfällig/bald"));
    // Norm tiles: no requirement assessed yet, so no control or category is fulfilled; the AI
    // areas whose documents the first start adopted (policy, fact sheet, checklist) are.
    const auto norms = matches(html(), "dash-norm-figure\">([^<]+)<");
    EXPECT_EQ(norms, (std::vector<std::string>{"0 / 93", "0 / 16", "3 / 8", "0 / 4"}));
    EXPECT_TRUE(has(html(), "Umsetzungsstand · 0%"));
    // The delivered risks (bands from R9, the five highest) and the next deadlines.
    EXPECT_EQ(matches(html(), "(class=\"dash-top\")").size(), 2u);
    // Chapters in chapter order, the appendix last.
    const auto chapters = matches(html(), "data-kapitel=\"([^\"]+)\"");
    ASSERT_FALSE(chapters.empty());
    EXPECT_EQ(chapters.front(), "1");
    EXPECT_EQ(chapters.back(), "A");
}

TEST_F(Overview, AllMandatoryRequirementsNotApplicableMakeTheLightGreen) {
    for (const auto& a : anforderungen())
        if (a.verbindlichkeit == "Pflicht") getAssess(c->state, a.id)["status"] = "N.A.";
    redraw();
    EXPECT_TRUE(has(html(), "data-light=\"gruen\""));
    EXPECT_TRUE(has(html(), "Alle Pflicht-Anforderungen erfüllt – zertifizierungsreif."));
    EXPECT_TRUE(has(html(), "Keine offenen Pflicht-Anforderungen – alle MUSS-Punkte sind bearbeitet."));
    EXPECT_TRUE(has(html(), "100% der Pflicht-Anforderungen erfüllt"));
}

TEST_F(Overview, TilesAndItemsJumpToTheRequirements) {
    t.event("click", {node("button", {{"dashstatus", "Nicht erfüllt"}})});
    EXPECT_EQ(c->frame.currentView(), "anforderungen");
    EXPECT_EQ(textOf(findKey(c->state.settings(), "filterStatus")), "Nicht erfüllt");
    t.event("click", {node("button", {{"tab", "uebersicht"}})});
    const std::string first = matches(html(), "data-dashclause=\"([^\"]+)\"").at(0);
    t.event("click", {node("button", {{"dashclause", first}})});
    EXPECT_EQ(c->frame.currentView(), "anforderungen");
    EXPECT_EQ(textOf(findKey(c->state.settings(), "filterStatus")), "alle");
    EXPECT_TRUE(t.timers.has("reqJump"));
}

TEST_F(Overview, HighRisksByValueThenGermanCollationWithWholeWordsCut) {
    auto& r = rows9(*c);
    r.clear();
    auto risk = [](const char* id, std::string desc, const char* ew, const char* ausw) {
        json::array row(15, json::string());
        row[0] = id;
        row[2] = json::string(desc);
        row[4] = ew;
        row[5] = ausw;
        return json::value(std::move(row));
    };
    const std::string longDesc = std::string(55, 'a') + " bbbbbbbbbb";
    r.push_back(risk("R-1", "Zugang", "hoch", "hoch"));
    r.push_back(risk("R-2", "Ärger", "hoch", "hoch"));
    r.push_back(risk("R-3", "arg", "3", "3"));
    r.push_back(risk("R-4", longDesc, "mittel", "hoch"));
    r.push_back(risk("R-5", "", "hoch", "mittel"));
    r.push_back(risk("R-6", "sechs", "hoch", "mittel"));
    r.push_back(risk("R-7", "mittel", "mittel", "mittel"));
    const std::string list = dashTopRisksHTML(c->state);
    EXPECT_EQ(matches(list, "dash-item-id\">([^<]*)<"), (std::vector<std::string>{"R-3", "R-2", "R-1", "R-5", "R-4"}));
    EXPECT_TRUE(has(list, std::string(55, 'a') + "…<"));
    EXPECT_TRUE(has(list, "(ohne Bezeichnung)"));
    EXPECT_TRUE(has(list, "Weitere 1 hohe Risiko(en) im Risiko-Tab."));
    r.clear();
    EXPECT_EQ(dashTopRisksHTML(c->state), "");
}

TEST(DeadlineList, FirstFiveWithSourceOverdueMarkAndWordCut) {
    std::vector<DashFrist> f = {
        {"DOC", "Dokument: Leitlinie", "Informationssicherheitsleitlinie", "01.12.2026", "overdue"},
        {"BIA", "PRZ-01 Auftragsabwicklung", "", "20.12.2026", "soon"},
        {"9", "R-001", std::string(40, 'x') + " Restwort", "05.01.2027", "later"},
        {"10", "", "", "06.01.2027", "later"},
        {"24", "KPI-01", "Sicherheitsvorfälle", "07.01.2027", "later"},
        {"27", "Lieferant", "", "08.01.2027", "later"},
    };
    const std::string html = dashTopFristenHTML(f);
    EXPECT_EQ(matches(html, "dash-item-src\">([^<]*)<"), (std::vector<std::string>{"Dokumentenregister", "BIA", "R9", "R10", "R24"}));
    EXPECT_EQ(matches(html, "(is-overdue)").size(), 1u);
    EXPECT_TRUE(has(html, ">PRZ-01 Auftragsabwicklung<")) << "the entry stands in for a missing description";
    EXPECT_TRUE(has(html, ">" + std::string(40, 'x') + "…<"));
    EXPECT_TRUE(has(html, "(ohne Bezeichnung)"));
    EXPECT_TRUE(has(html, "Weitere 1 Frist(en) im Fristen-Tab."));
    EXPECT_EQ(dashTopFristenHTML({}), "");
}

TEST(TextCut, DropsAPartialWordUnlessTheKeptPartHasNoBlank) {
    struct Case {
        std::string in, want;
    };
    for (const Case& k : std::vector<Case>{
             {std::string(62, 'a'), std::string(62, 'a')},
             {std::string(55, 'a') + " bbbbbbbbbb", std::string(55, 'a') + "…"},
             {std::string(70, 'x'), std::string(60, 'x') + "…"},
             {std::string(60, 'a') + " Ende", std::string(60, 'a') + "…"},
             {"Übergabe " + std::string(50, 'u') + " ÄÖÜ Rest", "Übergabe " + std::string(50, 'u') + "…"},
         })
        EXPECT_EQ(cutTextAtWord(k.in, 62, 60), k.want) << k.in;
}

TEST(Kpi, AssessmentClasses) {
    struct Case {
        const char* text;
        KpiClass want;
    };
    for (const Case& k : std::vector<Case>{{"ja", KpiClass::Wirksam}, {" Ja, wirksam", KpiClass::Wirksam}, {"OK", KpiClass::Wirksam},
                                           {"grün", KpiClass::Wirksam}, {"grun", KpiClass::Wirksam}, {"Gruen", KpiClass::Wirksam},
                                           {"Erfüllt", KpiClass::Wirksam}, {"erfullt", KpiClass::Wirksam}, {"erfuellt", KpiClass::Wirksam},
                                           {"nein", KpiClass::Unwirksam}, {"unwirksam", KpiClass::Unwirksam},
                                           {"nicht wirksam", KpiClass::Unwirksam}, {"Rot", KpiClass::Unwirksam},
                                           {"teilweise", KpiClass::Offen}, {"", KpiClass::Offen}})
        EXPECT_EQ(kpiClass(k.text), k.want) << k.text;
}

TEST_F(Overview, KeyFigureWidgetListsSixRowsAndJumpsToTheRow) {
    ASSERT_EQ(kpiRegister()->nr, 24);
    const auto& kpis = getRegRows(c->state, *registerByNr(24));
    int ok = 0, bad = 0;
    for (const auto& row : kpis) {
        ok += kpiClass(regCell(row, 7)) == KpiClass::Wirksam;
        bad += kpiClass(regCell(row, 7)) == KpiClass::Unwirksam;
    }
    EXPECT_TRUE(has(html(), std::to_string(kpis.size()) + " Kennzahl(en)"));
    EXPECT_TRUE(has(html(), ">" + std::to_string(ok) + " wirksam<"));
    EXPECT_TRUE(has(html(), ">" + std::to_string(bad) + " unwirksam<"));
    EXPECT_EQ(matches(html(), "data-kpirow=\"([^\"]*)\"").size(), 6u);
    EXPECT_TRUE(has(html(), "Weitere " + std::to_string(kpis.size() - 6) + " Kennzahl(en) im Register-Tab (R24)."));

    t.event("click", {node("td", {}), node("tr", {{"kpirow", "KPI-02"}})});
    EXPECT_EQ(c->frame.currentView(), "register");
    t.timers.advance(140);
    ASSERT_FALSE(t.dom.scrolls.empty());
    EXPECT_EQ(t.dom.scrolls.back().selector, "#regrows-24 [data-row=\"1\"]");
    EXPECT_EQ(t.dom.scrolls.back().align, ScrollAlign::Center);

    getRegRows(c->state, *registerByNr(24)).clear();
    EXPECT_TRUE(has(kpiDashWidgetHTML(c->state), "Im Kennzahlen-/KPI-Register (R24) sind noch keine Kennzahlen erfasst."));
}

class Cockpit : public ::testing::Test {
protected:
    void SetUp() override {
        c = &t.boot();
        t.event("click", {node("button", {{"tab", "risiko"}})});
    }
    const std::string& html() { return t.dom.html["view-risiko"]; }
    void openCard(const std::string& id) { t.event("click", inRisk(id, node("button", {{"rktoggle", "1"}}))); }
    const std::string& card(const std::string& id) { return t.dom.html[".rk-list [data-rk=\"" + id + "\"]"]; }
    // The cards as the page keeps them in their windowed list.
    const std::vector<std::string>& cardRows() { return t.dom.rows["rkList"].rows; }
    std::string cards() {
        std::string all;
        for (const auto& r : cardRows()) all += r;
        return all;
    }
    std::vector<std::string> cardKeys() {
        std::vector<std::string> keys;
        for (const auto& r : cardRows()) keys.push_back(matches(r, "^<article class=\"[^\"]+\" data-rk=\"([^\"]+)\"").at(0));
        return keys;
    }
    TestApp t;
    Core* c = nullptr;
};

TEST_F(Cockpit, DrawsTheMatrixTheCardsAndACollapsedRawBlock) {
    EXPECT_TRUE(has(html(), "<h2>Risiko-Cockpit</h2>"));
    EXPECT_TRUE(has(html(), "risk-module compact"));
    EXPECT_EQ(matches(cards(), "<article class=\"rk-card\" data-rk=\"([^\"]+)\"").size(), 40u);
    EXPECT_TRUE(t.dom.rows["rkList"].varying) << "cards differ in height";
    EXPECT_FALSE(has(html(), "<article")) << "the cards are mounted by the page, not drawn with the tab";
    EXPECT_TRUE(has(html(), "40 von 40 Risiken"));
    EXPECT_FALSE(has(html(), "id=\"reg-9\"")) << "the raw tables are collapsed";
    EXPECT_EQ(matches(html(), "data-docchip=\"(Vorlage_[^\"]+)\"").size(), 4u);
    EXPECT_TRUE(has(html(), ">Risiko-relevante Vorlagen<"));

    // A matrix cell jumps to R9: the raw block opens before the scroll.
    t.event("click", {node("button", {{"regjump", "9"}, {"band", "hoch"}})});
    EXPECT_TRUE(has(t.dom.html["riskRawBody"], "id=\"reg-9\""));
    EXPECT_TRUE(has(t.dom.html["riskRawBody"], "id=\"reg-10\""));
    EXPECT_TRUE(has(t.dom.html["riskRawBody"], "Umsetzung: Risiko → mitgelieferte Dokumente &amp; Register (40)"));
    EXPECT_EQ(t.dom.rows["regrows-9"].rows.size(), 40u);
    t.timers.advance(90);
    ASSERT_FALSE(t.dom.scrolls.empty());
    EXPECT_EQ(t.dom.scrolls.back().selector, "#reg-9");
    // The implementation table is a windowed list of one row per risk; its selectors carry
    // their options only once they take the focus.
    const auto& impl = t.dom.rows["riskimplrows"].rows;
    ASSERT_EQ(impl.size(), 40u);
    EXPECT_TRUE(has(impl[0], "data-rk=\"R-001\""));
    EXPECT_TRUE(has(impl[0], "data-regjump=\"26\""));
    EXPECT_EQ(t.dom.rows["riskimplrows"].height, 113);
    for (const auto& row : impl) EXPECT_FALSE(has(row, "</option><option")) << row;
    t.event("focusin", {node("select", {{"rcfill", "doc"}, {"rcdocadd", "1"}}), node("tr", {{"rk", "R-001"}})});
    const std::string& options = t.dom.html["#riskImplWrap [data-rk=\"R-001\"] [data-rcfill=\"doc\"]"];
    EXPECT_EQ(matches(options, "(<option)").size(), DATA_DOCS().size() - 4 + 1) << "all but the four linked, and the prompt";
    EXPECT_FALSE(has(options, "value=\"06_Richtlinie zur Datensicherung\""));
    // A row added to R9 shows in the implementation table at once.
    t.event("click", {node("button", {{"regadd", "1"}}), node("section", {{"reg", "9"}})});
    EXPECT_TRUE(has(t.dom.html["riskImplWrap"], "(40)")) << "an empty row has no id yet";
    setRegCell(rows9(*c).back(), 0, "R-100");
    c->texts.touchAll();  // the test's own change, outside any entry
    t.event("click", {node("button", {{"regadd", "1"}}), node("section", {{"reg", "9"}})});
    EXPECT_TRUE(has(t.dom.html["riskImplWrap"], "(41)"));
    ASSERT_EQ(t.dom.rows["riskimplrows"].rows.size(), 41u);
    EXPECT_TRUE(has(t.dom.rows["riskimplrows"].rows.back(), "data-rk=\"R-100\""));
}

TEST_F(Cockpit, ALikelihoodChangeIsOneUndoStepAndUpdatesMatrixAndOverview) {
    c->requirements.updateCardStatus(anforderungen()[0].id, "In Arbeit");  // an earlier action, not to be undone
    openCard("R-003");  // niedrig × hoch: "mittel" until the likelihood is raised
    ASSERT_TRUE(has(card("R-003"), "data-rkfield=\"9:ew\""));
    const std::size_t steps = c->undo.undoCount();
    const RiskStats before = computeRiskStats(c->state);
    t.event("change", inRisk("R-003", node("select", {{"rkfield", "9:ew"}})), std::string("hoch"));
    EXPECT_EQ(regCell(rows9(*c)[2], 4), "hoch");
    EXPECT_EQ(c->undo.undoCount(), steps + 1);
    const auto& log = c->state.list("auditLog");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(textOf(&log.back().at("area")), "Risiko-Cockpit R-003");
    EXPECT_EQ(textOf(&log.back().at("action")), "Feld geändert");
    EXPECT_EQ(textOf(&log.back().at("detail")), Audit::auditDelta("ew", "niedrig", "hoch"));
    // The tab is drawn again after the frame, the card still open.
    EXPECT_TRUE(has(cards(), "<article class=\"rk-card open\" data-rk=\"R-003\""));
    EXPECT_EQ(computeRiskStats(c->state).hoch, before.hoch + 1);
    t.event("click", {node("button", {{"tab", "uebersicht"}})});
    EXPECT_TRUE(has(t.dom.html["view-uebersicht"], "data-band=\"hoch\">" + std::to_string(before.hoch + 1) + "<"));

    t.key("z", true);
    EXPECT_EQ(regCell(rows9(*c)[2], 4), "niedrig");
    EXPECT_EQ(statusOf(c->state, anforderungen()[0].id), "In Arbeit") << "only the cockpit edit is undone";
}

TEST_F(Cockpit, TabbingThroughATreatmentFieldWritesNothingAChangeAddsThePrefilledRow) {
    rows10(*c).erase(rows10(*c).begin());
    t.event("click", {node("button", {{"tab", "anforderungen"}})});
    t.event("click", {node("button", {{"tab", "risiko"}})});
    openCard("R-001");
    const std::size_t n10 = rows10(*c).size(), steps = c->undo.undoCount(), logs = c->state.list("auditLog").size();
    const auto field = inRisk("R-001", node("input", {{"rkfield", "10:verantwortlich"}}));
    t.event("focusin", field);
    t.event("blur", field, std::string(""));
    EXPECT_EQ(rows10(*c).size(), n10);
    EXPECT_EQ(c->undo.undoCount(), steps);
    EXPECT_EQ(c->state.list("auditLog").size(), logs);

    t.event("focusin", field);
    t.event("blur", field, std::string("IT-Leitung"));
    ASSERT_EQ(rows10(*c).size(), n10 + 1);
    EXPECT_EQ(regCell(rows10(*c).back(), 0), "R-001");
    EXPECT_EQ(regCell(rows10(*c).back(), 1), regCell(rows9(*c)[0], 2));
    EXPECT_EQ(regCell(rows10(*c).back(), 3), "IT-Leitung");
    EXPECT_EQ(c->undo.undoCount(), steps + 1);

    // A text field patches the summary line; the rest of the tab stays as it is.
    const std::string drawn = html();
    const auto title = inRisk("R-001", node("input", {{"rkfield", "9:bezeichnung"}}));
    t.event("focusin", title);
    t.event("blur", title, std::string("Ransomware in Aalen"));
    EXPECT_EQ(regCell(rows9(*c)[0], 2), "Ransomware in Aalen");
    EXPECT_TRUE(has(t.dom.html[".rk-list [data-rk=\"R-001\"] .rk-sum"], ">Ransomware in Aalen<"));
    EXPECT_EQ(html(), drawn);
}

TEST_F(Cockpit, SelectorsKeepAValueOutsideTheirOptions) {
    setRegCell(rows9(*c)[0], 4, "Hoch");
    setRegCell(rows9(*c)[0], 5, "sehr hoch");
    t.event("click", {node("button", {{"tab", "anforderungen"}})});
    t.event("click", {node("button", {{"tab", "risiko"}})});
    openCard("R-001");
    const std::string body = card("R-001");
    EXPECT_TRUE(has(body, "<option value=\"hoch\" selected=\"\">hoch</option></select></label><label class=\"rk-field\"><span "
                          "class=\"rk-label\">Auswirkung"));
    EXPECT_TRUE(has(body, "<option value=\"sehr hoch\" selected=\"\">sehr hoch (Bestand)</option>"));
    EXPECT_TRUE(has(body, "<option value=\"\">— bitte wählen —</option>"));
}

TEST_F(Cockpit, LettersAndLinksAreEditedOutsideUndo) {
    openCard("R-004");
    const std::size_t steps = c->undo.undoCount();
    t.event("click", inRisk("R-004", node("button", {{"rndel", "e"}})));
    EXPECT_TRUE(has(cards(), "— noch keine Art.-21-Zuordnung —"));
    EXPECT_TRUE(has(cards(), "data-rnreset"));
    const auto& log = c->state.list("auditLog");
    EXPECT_EQ(textOf(&log.back().at("area")), "Risiko NIS-2 R-004");
    EXPECT_EQ(textOf(&log.back().at("detail")), "(e)");
    t.event("click", inRisk("R-004", node("button", {{"rnreset", "1"}})));
    EXPECT_EQ(effRiskNis2(c->state, "R-004"), std::vector<char>{'e'});
    EXPECT_FALSE(has(cards(), "data-rnreset"));

    t.event("change", inRisk("R-004", node("select", {{"rcregadd", "1"}})), std::string("8"));
    EXPECT_EQ(effRiskControls(c->state, "R-004").regs.back(), 8);
    EXPECT_EQ(textOf(&log.back().at("action")), "Register zugeordnet");
    EXPECT_EQ(textOf(&log.back().at("detail")), "R8");
    EXPECT_EQ(c->undo.undoCount(), steps);
    // Register chips use the central jump: R8 lives in R6, R1 in the Dokumente tab.
    t.event("click", {node("button", {{"regjump", "8"}})});
    EXPECT_EQ(c->frame.currentView(), "register");
    t.timers.advance(90);
    EXPECT_EQ(t.dom.scrolls.back().selector, "#reg-6");
    t.event("click", {node("button", {{"tab", "risiko"}})});
    t.event("click", inRisk("R-004", node("button", {{"docchip", "15_Richtlinie zum Schwachstellenmanagement"}})));
    EXPECT_EQ(c->frame.currentView(), "dokumente");
}

TEST_F(Cockpit, FiltersAndSortAndNewRowsGetIds) {
    t.event("change", {node("select", {{"rkfilter", "stufe"}})}, std::string("hoch"));
    const auto all = riskUnified(c->state);
    const auto high = std::count_if(all.begin(), all.end(), [](const RiskRecord& r) { return r.band == RiskBand::Hoch; });
    EXPECT_TRUE(has(html(), std::to_string(high) + " von 40 Risiken"));
    t.event("change", {node("select", {{"rkfilter", "stufe"}})}, std::string("unbewertet"));
    EXPECT_TRUE(has(html(), "Keine Risiken für die aktuelle Filterauswahl. Filter zurücksetzen oder anpassen."));

    RiskFilter f;
    f.sort = "status";
    const auto sorted = ckApplyFilterSort(all, f);
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const auto &a = *sorted[i - 1], &b = *sorted[i];
        EXPECT_TRUE(a.status() < b.status() || (a.status() == b.status() && a.id < b.id)) << a.id << " " << b.id;
    }

    // A new R9 row with a description but no id gets the next one at the next visit.
    json::array row(15, json::string());
    row[2] = "Neues Risiko";
    rows9(*c).push_back(std::move(row));
    t.event("click", {node("button", {{"tab", "uebersicht"}})});
    t.event("click", {node("button", {{"tab", "risiko"}})});
    EXPECT_EQ(regCell(rows9(*c).back(), 0), "R-041");
    t.timers.advance(0);
    EXPECT_NE(t.storedRecord().find("R-041"), std::string::npos);
}

TEST_F(Cockpit, AnOpenedOrEditedCardIsHandedBackToTheListAsItNowLooks) {
    const auto keys = cardKeys();
    const std::size_t at = std::size_t(std::find(keys.begin(), keys.end(), "R-003") - keys.begin());
    ASSERT_LT(at, keys.size());
    openCard("R-003");
    // The mounted card is patched, and the page keeps the same markup for when it mounts it again.
    EXPECT_TRUE(has(card("R-003"), "data-rkfield=\"10:verantwortlich\""));
    EXPECT_TRUE(has(cardRows()[at], "<article class=\"rk-card open\" data-rk=\"R-003\""));
    EXPECT_TRUE(has(cardRows()[at], "data-rkfield=\"10:verantwortlich\""));
    const auto field = inRisk("R-003", node("input", {{"rkfield", "10:verantwortlich"}}));
    t.event("focusin", field);
    t.event("blur", field, std::string("Informationssicherheitsbeauftragter"));
    EXPECT_TRUE(has(cardRows()[at], "value=\"Informationssicherheitsbeauftragter\""));
    openCard("R-003");
    EXPECT_FALSE(has(cardRows()[at], "rk-body"));
    EXPECT_TRUE(has(cardRows()[at], "<article class=\"rk-card\" data-rk=\"R-003\""));
    EXPECT_EQ(cardKeys(), keys) << "no other card changed its place";
}

// 2,000 risks, all "mittel", three of them in the category "Sonderanlage".
class CockpitAtScale : public Cockpit {
protected:
    void SetUp() override {
        c = &t.boot();
        auto& r9 = rows9(*c);
        r9.clear();
        for (int i = 0; i < 2000; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "R-%04d", i + 1);
            const bool special = i == 7 || i == 1007 || i == 1899;
            json::array row(15, json::string());
            row[0] = id;
            row[1] = special ? "Sonderanlage" : "Anlage";
            row[2] = "Bedrohung " + std::to_string(i + 1);
            row[4] = "mittel";
            row[5] = "hoch";
            row[10] = "offen";
            r9.push_back(std::move(row));
        }
        t.event("click", {node("button", {{"tab", "risiko"}})});
    }
};

TEST_F(CockpitAtScale, AFilterHandsExactlyTheMatchingCards) {
    ASSERT_EQ(cardRows().size(), 2000u);
    t.event("change", {node("select", {{"rkfilter", "kategorie"}})}, std::string("Sonderanlage"));
    EXPECT_EQ(cardKeys(), (std::vector<std::string>{"R-0008", "R-1008", "R-1900"}));
    EXPECT_TRUE(has(html(), "3 von 2000 Risiken"));
    t.event("change", {node("select", {{"rkfilter", "kategorie"}})}, std::string("alle"));
    EXPECT_EQ(cardRows().size(), 2000u);
}

TEST_F(CockpitAtScale, AJumpToA1900thRiskOpensItsCardAndScrollsToIt) {
    t.event("change", {node("select", {{"rkfilter", "kategorie"}})}, std::string("Anlage"));
    t.event("click", {node("button", {{"tab", "uebersicht"}})});
    // The jump comes from another tab; the filter hides the risk, so it is reset.
    c->risk.revealRisk("R-1900");
    EXPECT_EQ(c->frame.currentView(), "risiko");
    EXPECT_EQ(c->risk.filter().kategorie, "alle");
    ASSERT_EQ(cardRows().size(), 2000u);
    EXPECT_TRUE(has(cardRows()[1899], "<article class=\"rk-card open\" data-rk=\"R-1900\""));
    EXPECT_TRUE(has(cardRows()[1899], "data-rkfield=\"9:ew\""));
    EXPECT_EQ(std::count_if(cardRows().begin(), cardRows().end(), [](const std::string& r) { return has(r, "rk-body"); }), 1);
    ASSERT_FALSE(t.dom.scrolls.empty());
    EXPECT_EQ(t.dom.scrolls.back().selector, "#rkList [data-rk=\"R-1900\"]");
    EXPECT_EQ(t.dom.scrolls.back().align, ScrollAlign::Center);
    // An unknown risk changes nothing.
    const std::size_t scrolls = t.dom.scrolls.size();
    c->risk.revealRisk("R-9999");
    EXPECT_EQ(t.dom.scrolls.size(), scrolls);
}

TEST(DocChips, ShortLabels) {
    struct Case {
        const char* file;
        const char* badge;
        const char* label;
    };
    for (const Case& k : std::vector<Case>{{"06_Richtlinie zur Datensicherung", "06", "Datensicherung"},
                                           {"29_Richtlinie für das Incident Management.md", "29", "Incident Management"},
                                           {"03_Richtlinie fuer Change Management", "03", "Change Management"},
                                           {"13_Richtlinie zum Management von Drittanbietern", "13", "Management von Drittanbietern"},
                                           {"32_Richtlinie für BYOD und Mobile Device Management (MDM)", "32", "BYOD und Mobile Device Management (MDM)"},
                                           {"Vorlage_Verfahren_Schluesselmanagement", "", "Vorlage: Verfahren Schluesselmanagement"}}) {
        const DocChipLabel l = docChipLabel(k.file);
        EXPECT_EQ(l.badge, k.badge) << k.file;
        EXPECT_EQ(l.label, k.label) << k.file;
    }
    EXPECT_EQ(docChipKey("Vorlage_Kryptokonzept"), "Vorlage_Kryptokonzept.md");
}

}  // namespace
}  // namespace meridal
