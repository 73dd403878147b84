#include <gtest/gtest.h>

#include <cmath>

#include "bia/bia.hpp"
#include "bia/view.hpp"
#include "fakes/fake_ports.hpp"
#include "registers/rows.hpp"
#include "shell/csv.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;
using test::occurrences;

TEST(BiaHours, ReadsFreeTextDurations) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<const char*, double> cases[] = {
        {"4 h", 4},           {"24 Std", 24},         {"8", 8},          {"30 min", 0.5},    {"90 Minuten", 1.5},
        {"1 Tag", 24},        {"1,5 Tage", 36},       {"2 d", 48},       {"3 T", 72},        {"2 Wochen", 336},
        {"1 week", 168},      {"1 w", 168},           {"1 Monat", 1},    {"nach Absprache", inf},
        {"", inf},            {"mindestens 4 h", 4},  {"30min", 0.5},    {"2d", 48},         {"Werktag 1", 24},
    };
    for (const auto& [text, want] : cases) EXPECT_DOUBLE_EQ(biaHours(text), want) << text;
}

// R5 with the given rows (id, name, einstufung, …), every other register empty.
State withR5(std::vector<std::vector<std::string>> rows, const std::string& bia = "{}") {
    State s;
    s.root = initialState();
    json::object regs;
    for (const auto& r : registerCatalogue()) regs[regKey(r.nr)] = json::array();
    json::array r5;
    for (auto& row : rows) {
        json::array a;
        for (auto& c : row) a.emplace_back(json::string(c));
        r5.emplace_back(std::move(a));
    }
    regs[regKey(5)] = std::move(r5);
    s.root["register"] = std::move(regs);
    s.root["bia"] = json::parse(bia);
    return s;
}

TEST(BiaProcesses, KeysByIdOrRowIndexRepeatedSkippedManualLast) {
    State s = withR5({{"P-1", "Einkauf", "", "", "", "Anna", "24 h", "SAP"},
                      {" ", "Versand"},
                      {"", " "},
                      {"P-1", "Doppelt"},
                      {"P-2", ""}},
                     R"({"P-M01":{"manuell":true,"name":"Kantine","verantwortlich":"Ben"},"P-1":{"manuell":true},"old":{"rto":"1 h"}})");
    const auto list = biaProcessList(s);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].id, "P-1");
    EXPECT_EQ(list[0].verantwortlich, "Anna");
    EXPECT_EQ(list[0].mta, "24 h");
    EXPECT_EQ(list[0].depText, "SAP");
    EXPECT_FALSE(list[0].manuell) << "an R5 process stays an R5 process";
    EXPECT_EQ(list[1].id, "__row1");
    EXPECT_EQ(list[1].name, "Versand");
    EXPECT_EQ(list[2].id, "P-2");
    EXPECT_EQ(list[3].id, "P-M01");
    EXPECT_TRUE(list[3].manuell);
    EXPECT_EQ(list[3].name, "Kantine");

    State odd = withR5({}, R"({"X":{"rto":5,"impact":{"finanz":"sehr hoch","recht":"hoch"},"ressourcen":"a","prio":3,"manuell":"ja"}})");
    const auto& rec = ensureBia(odd, "X");
    EXPECT_EQ(rec.at("rto"), "");
    EXPECT_EQ(rec.at("impact").at("finanz"), "");
    EXPECT_EQ(rec.at("impact").at("recht"), "hoch");
    EXPECT_TRUE(rec.at("ressourcen").as_array().empty());
    EXPECT_EQ(rec.at("prio"), "3");
    EXPECT_EQ(rec.at("manuell"), false);
}

TEST(BiaEvaluation, RestartOrderGapsAndFigures) {
    State s = withR5({{"A", "Nicht zentral", "", "hohes Schadenpotenzial", "", "", "", ""},
                      {"B", "Zentral lang", "", "zentral", "", "", "", ""},
                      {"C", "Zentral kurz", "", "Zentral", "", "", "", ""},
                      {"D", "Offen", "", "", "", "", "nach Absprache", ""},
                      {"E", "Nur MTA", "", "", "", "", "4 h", "Server"}},
                     R"({"A":{"rto":"30 min","rpo":"1 h","ressourcen":[{"reg":3,"id":"S1","name":"Srv"}]},
                         "B":{"rto":"1 Tag","rpo":"4 h"},"C":{"rto":"2 h","rpo":"1 h"},"D":{"rto":"nach Absprache"},
                         "E":{"rpo":"1 h"}})");
    const auto list = biaProcessList(s);
    std::string order;
    for (auto i : biaRestartOrder(s, list)) order += list[i].id;
    EXPECT_EQ(order, "CBAED") << "central by RTO, then RTO or else MTA, unreadable last";
    const auto f = biaFigures(s, list);
    EXPECT_EQ(f.gesamt, 5);
    EXPECT_EQ(f.zentral, 2);
    EXPECT_EQ(f.hoch, 1);
    EXPECT_EQ(f.rtoRpo, 3);
    EXPECT_EQ(f.mitRessourcen, 1);
    std::string gaps;
    for (const auto& p : list) gaps += biaIncomplete(ensureBia(s, p.id), p) ? p.id : "";
    EXPECT_EQ(gaps, "BCDE") << "B and C have no resource and no R5 text; D and E lack RTO or RPO";
    ensureBia(s, "B")["ressourcen"] = json::parse(R"([{"id":"","name":"frei"}])");
    EXPECT_FALSE(biaIncomplete(ensureBia(s, "B"), list[1]));
    State dep = withR5({{"X", "Mit Text", "", "", "", "", "", "SAP, EDI"}}, R"({"X":{"rto":"1 h","rpo":"1 h"}})");
    const auto dl = biaProcessList(dep);
    EXPECT_FALSE(biaIncomplete(ensureBia(dep, "X"), dl[0])) << "R5's text counts for completeness";
    EXPECT_EQ(biaFigures(dep, dl).mitRessourcen, 0) << "but not as a linked resource";
}

class BiaTab : public ::testing::Test {
protected:
    void SetUp() override {
        c = &t.boot();
        t.event("click", {node("button", {{"tab", "bia"}})});
    }
    std::vector<EventNode> inProc(const std::string& id, EventNode inner) { return {std::move(inner), node("div", {{"biaproc", id}})}; }
    const test::FakeDom::Rows& rows() { return t.dom.rows["biarows"]; }
    std::size_t rowOf(const std::string& id) {
        const auto list = biaProcessList(c->state);
        return std::size_t(std::find_if(list.begin(), list.end(), [&](const BiaProcess& p) { return p.id == id; }) - list.begin());
    }
    TestApp t;
    Core* c = nullptr;
};

TEST_F(BiaTab, ManualProcessesTakeTheSmallestFreeNumber) {
    for (int i = 0; i < 2; ++i) t.event("click", {node("button", {{"biaadd", "1"}})});
    EXPECT_EQ(t.toast(), "Manueller Prozess P-M02 angelegt");
    c->state.root["bia"].as_object().erase("P-M01");
    t.event("click", {node("button", {{"biaadd", "1"}})});
    EXPECT_EQ(t.toast(), "Manueller Prozess P-M01 angelegt");
    t.event("click", {node("button", {{"biaadd", "1"}})});
    EXPECT_EQ(t.toast(), "Manueller Prozess P-M03 angelegt");
    for (int i = 0; i < 7; ++i) t.event("click", {node("button", {{"biaadd", "1"}})});
    EXPECT_EQ(t.toast(), "Manueller Prozess P-M10 angelegt");
    EXPECT_NE(t.dom.html["view-bia"].find("P-M10"), std::string::npos);
    EXPECT_EQ(biaProcessList(c->state).back().id, "P-M10");
}

TEST_F(BiaTab, TypingSavesLaterWithoutRedrawAndResourcesLinkOnce) {
    const std::string before = t.dom.html["view-bia"];
    t.event("input", inProc("PRZ-01", node("input", {{"biafield", "rto"}})), std::string("2 h"));
    EXPECT_EQ(ensureBia(c->state, "PRZ-01").at("rto"), "2 h");
    EXPECT_EQ(t.dom.html["view-bia"], before) << "no redraw while typing";
    EXPECT_EQ(t.storedRecord().find("\"rto\":\"2 h\""), std::string::npos);
    t.timers.advance(400);
    EXPECT_NE(t.storedRecord().find("\"rto\":\"2 h\""), std::string::npos);

    const auto opts = biaResourceOptions(c->state);
    ASSERT_EQ(opts.size(), 3u);
    EXPECT_EQ(opts[0].label, "Systeme (R3)");
    EXPECT_EQ(opts[2].label, "Kritische Ressourcen (R6)");
    EXPECT_EQ(opts[2].options[0].reg, 8) << "critical resources are recorded as register 8";
    json::object o{{"reg", 3}, {"id", opts[0].options[0].id}, {"name", opts[0].options[0].name}};
    const auto add = inProc("PRZ-01", node("select", {{"biaresadd", "1"}}));
    // Drawn with only its first option; the focus brings the resources, grouped by kind.
    for (const auto& r : rows().rows) EXPECT_EQ(r.find("<optgroup"), std::string::npos);
    t.event("focusin", add);
    const std::string& filled = t.dom.html[R"([data-biaproc="PRZ-01"] [data-biaresadd])"];
    EXPECT_EQ(filled.find(R"x(<option value="">+ Ressource verknüpfen …</option><optgroup label="Systeme (R3)">)x"), 0u) << filled;
    EXPECT_NE(filled.find(R"x(<optgroup label="Kritische Ressourcen (R6)">)x"), std::string::npos);
    EXPECT_NE(filled.find("&quot;id&quot;:&quot;" + opts[0].options[0].id + "&quot;"), std::string::npos);
    t.event("focusin", inProc(R"(P"1\x)", node("select", {{"biaresadd", "1"}})));
    EXPECT_EQ(t.dom.html[R"([data-biaproc="P\"1\\x"] [data-biaresadd])"], filled) << "an id with a quote stays one selector";
    const std::size_t had = biaResources(ensureBia(c->state, "PRZ-01")).size();
    const std::string tab = t.dom.html["view-bia"];
    t.event("change", add, json::serialize(o));
    EXPECT_EQ(biaResources(ensureBia(c->state, "PRZ-01")).size(), had + 1);
    // Only the row and the figures change: its cells anew, its gap mark, the linked count, and the
    // list's copy of the row for when it is mounted again.
    const std::string row = R"([data-biaproc="PRZ-01"])";
    EXPECT_EQ(t.dom.html["view-bia"], tab);
    EXPECT_NE(t.dom.html[row].find(opts[0].options[0].id), std::string::npos);
    EXPECT_EQ(t.dom.html[row].find(R"(<div class="bia-td bia-proc" role="cell">)"), 0u);
    EXPECT_EQ(t.dom.attrs[row + "|class"].find("bia-row"), 0u);
    EXPECT_EQ(rows().rows[rowOf("PRZ-01")].find(R"(<div class=")" + t.dom.attrs[row + "|class"] + R"(" role="row" data-biaproc="PRZ-01">)" +
                                               t.dom.html[row] + "</div>"),
              0u);
    const auto list = biaProcessList(c->state);
    EXPECT_EQ(t.dom.text[R"([data-biakpi="4"])"], std::to_string(biaFigures(c->state, list).mitRessourcen));
    EXPECT_EQ(t.dom.text[R"([data-biakpi="0"])"], std::to_string(list.size()));
    t.event("change", add, json::serialize(o));
    EXPECT_EQ(t.toast(), "Ressource bereits verknüpft");
    EXPECT_EQ(biaResources(ensureBia(c->state, "PRZ-01")).size(), had + 1);

    const auto imp = inProc("PRZ-01", node("button", {{"biaimport", "1"}}));
    t.event("click", imp);
    EXPECT_EQ(t.toast(), "4 Ressource(n) aus R5 übernommen");
    t.event("click", imp);
    EXPECT_EQ(t.toast(), "Bereits übernommen");
    ensureBia(c->state, "P-M01")["manuell"] = true;
    t.event("click", inProc("P-M01", node("button", {{"biaimport", "1"}})));
    EXPECT_EQ(t.toast(), "Keine R5-Ressourcen für diesen Prozess");
}

TEST_F(BiaTab, AnImpactSelectorShowsItsLevelAndGetsTheOthersOnFocus) {
    const auto recht = inProc("PRZ-01", node("select", {{"biaimpact", "recht"}}));
    const std::string sel = R"([data-biaproc="PRZ-01"] [data-biaimpact="recht"])";
    // A rating patches its selector (it keeps the focus for the next arrow key); the tab stays.
    const std::string before = t.dom.html["view-bia"];
    t.event("change", recht, std::string("mittel"));
    EXPECT_EQ(ensureBia(c->state, "PRZ-01").at("impact").at("recht"), "mittel");
    EXPECT_EQ(t.dom.attrs[sel + "|class"], "bia-sel bia-mittel");
    EXPECT_EQ(t.dom.html["view-bia"], before);
    t.event("change", recht, std::string("sehr hoch"));
    EXPECT_EQ(ensureBia(c->state, "PRZ-01").at("impact").at("recht"), "");
    EXPECT_EQ(t.dom.attrs[sel + "|class"], "bia-sel");
    EXPECT_EQ(t.dom.html[sel].find(R"(<option value="" selected="">–</option>)"), 0u) << "an unknown level shows as none";
    t.event("change", recht, std::string("mittel"));
    const std::string drawn = R"(class="bia-sel bia-mittel" aria-label="Rechtlicher/vertraglicher Schaden">)"
                              R"(<option value="mittel" selected="">mittel</option></select>)";
    EXPECT_NE(rows().rows[0].find(drawn), std::string::npos) << "the list's copy of the row holds the rating";
    c->frame.renderView("bia");
    EXPECT_NE(rows().rows[0].find(drawn), std::string::npos);
    t.event("focusin", recht);
    EXPECT_EQ(t.dom.html[R"([data-biaproc="PRZ-01"] [data-biaimpact="recht"])"],
              R"(<option value="">–</option><option value="niedrig">niedrig</option>)"
              R"(<option value="mittel" selected="">mittel</option><option value="hoch">hoch</option>)");
    t.event("focusin", inProc("PRZ-01", node("select", {{"biaimpact", "x"}})));
    EXPECT_EQ(t.dom.html.count(R"([data-biaproc="PRZ-01"] [data-biaimpact="x"])"), 0u);
}

TEST_F(BiaTab, ProcessesAreOneWindowedListOfFixedHeight) {
    const auto list = biaProcessList(c->state);
    ASSERT_GE(list.size(), 3u);
    const std::string& tab = t.dom.html["view-bia"];
    // The tab holds the head and an empty body; every row comes as list markup, in list order.
    EXPECT_NE(tab.find(R"(<div id="biarows" class="bia-tbody wl" role="rowgroup" data-wl-overscan="3"></div>)"), std::string::npos);
    EXPECT_EQ(tab.find("data-biafield"), std::string::npos);
    EXPECT_EQ(rows().height, 64);
    ASSERT_EQ(rows().rows.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& p = list[i];
        const bool gap = biaIncomplete(ensureBia(c->state, p.id), p);
        const std::string head = std::string(R"(<div class="bia-row bia-gridrow)") + (gap ? " bia-gap" : "") +
                                 R"(" role="row" data-biaproc=")" + p.id + R"(">)";
        EXPECT_EQ(rows().rows[i].find(head), 0u) << p.id;
        EXPECT_EQ(occurrences(rows().rows[i], R"(role="cell")"), 10u) << p.id;
    }
    // More than one linked resource: the chips stay on one line and a count opens the cell.
    auto& rec = ensureBia(c->state, list[0].id);
    rec["ressourcen"] = json::parse(R"([{"reg":3,"id":"A","name":"Eins"},{"reg":3,"id":"B","name":"Zwei"},{"id":"","name":"Drei"}])");
    c->frame.renderView("bia");
    EXPECT_NE(rows().rows[0].find(R"(<button type="button" class="bia-more" title="Alle 3 verknüpften Ressourcen anzeigen")"),
              std::string::npos);
    EXPECT_EQ(occurrences(rows().rows[0], R"(class="bia-chip")"), 3u);
    rec["ressourcen"] = json::parse(R"([{"reg":3,"id":"A","name":"Eins"}])");
    c->frame.renderView("bia");
    EXPECT_EQ(rows().rows[0].find("bia-more"), std::string::npos);
}

// Values typed and chosen in a row reach the list's copy of the row at once (a row scrolled away
// and back shows them) and the derived figures, order and reports at the next drawing.
TEST_F(BiaTab, ChangesReachTheRowCopyTheFiguresTheOrderAndTheReport) {
    const auto list = biaProcessList(c->state);
    const auto gapAt = std::find_if(list.begin(), list.end(), [&](const BiaProcess& p) {
        return !biaIsZentral(p.einstufung) && !p.depText.empty() && biaIncomplete(ensureBia(c->state, p.id), p);
    });
    ASSERT_NE(gapAt, list.end());
    const std::string id = gapAt->id;
    const std::size_t i = rowOf(id);
    const int central = int(std::count_if(list.begin(), list.end(), [](const BiaProcess& p) { return biaIsZentral(p.einstufung); }));
    const int withBoth = biaFigures(c->state, list).rtoRpo + (isBlank(textOf(findKey(ensureBia(c->state, id), "rto"))) ||
                                                                     isBlank(textOf(findKey(ensureBia(c->state, id), "rpo"))));
    const std::string before = t.dom.html["view-bia"];
    t.event("input", inProc(id, node("input", {{"biafield", "rto"}})), std::string("1 min"));
    t.event("input", inProc(id, node("input", {{"biafield", "rpo"}})), std::string("0 h <neu>"));
    t.event("change", inProc(id, node("select", {{"biaimpact", "betrieb"}})), std::string("hoch"));
    EXPECT_EQ(t.dom.html["view-bia"], before) << "no redraw";
    const std::string& row = rows().rows[i];
    EXPECT_NE(row.find(R"(data-biafield="rto" value="1 min")"), std::string::npos) << row;
    EXPECT_NE(row.find(R"(data-biafield="rpo" value="0 h &lt;neu&gt;")"), std::string::npos);
    EXPECT_NE(row.find(R"(class="bia-sel bia-hoch" aria-label="Betriebs-/Leistungsschaden"><option value="hoch" selected="">)"),
              std::string::npos);
    EXPECT_EQ(row.find("bia-gap"), std::string::npos) << "RTO, RPO and R5's text: complete";
    // Drawn again (the next visit): the figure, the order and the row's mark follow.
    t.event("click", {node("button", {{"tab", "fristen"}})});
    t.event("click", {node("button", {{"tab", "bia"}})});
    EXPECT_NE(t.dom.html["view-bia"].find(">" + std::to_string(withBoth) + R"(</div><div class="kpi-label">mit RTO + RPO)"),
              std::string::npos);
    EXPECT_NE(t.dom.html["view-bia"].find(R"(<li><span class="bia-rank">)" + std::to_string(central + 1) + ".</span><strong>" + id +
                                          "</strong>"),
              std::string::npos)
        << "the shortest RTO right after the central processes";
    EXPECT_EQ(rows().rows[i].find("bia-gap"), std::string::npos);
    // The emergency plan's BIA extract reads the same record.
    t.event("click", {node("button", {{"report", "notfallplan"}})});
    const std::string& plan = t.dom.html["printRoot"];
    EXPECT_NE(plan.find("<tr><td>" + std::to_string(central + 1) + "</td><td><strong>" + id + "</strong>"), std::string::npos);
    EXPECT_NE(plan.find("<td>1 min</td><td>0 h &lt;neu&gt;</td>"), std::string::npos);
}

TEST_F(BiaTab, CsvHasOneLinePerProcessThroughTheOneWriter) {
    auto& rec = ensureBia(c->state, "PRZ-01");
    rec["rto"] = "4 h";
    rec["impact"].as_object()["finanz"] = "hoch";
    rec["ressourcen"] = json::parse(R"([{"reg":3,"id":"SV-01","name":"SAP; Produktiv"},{"id":"","name":"EDI"},{"reg":8,"id":"","name":""}])");
    t.event("click", {node("button", {{"biaexport", "1"}})});
    ASSERT_EQ(t.files.downloads.size(), 1u);
    const auto& d = t.files.downloads[0];
    EXPECT_EQ(d.name, "VdS10100_BIA_2025-12-15.csv");
    EXPECT_EQ(d.mime, "text/csv;charset=utf-8");
    EXPECT_EQ(t.toast(), "BIA als CSV exportiert");
    const auto rows = parseCSV(d.content);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), biaProcessList(c->state).size() + 1);
    EXPECT_EQ((*rows)[0].size(), 14u);
    EXPECT_EQ((*rows)[0][10], "Benötigte Ressourcen/Systeme");
    const auto& r1 = (*rows)[1];
    EXPECT_EQ(r1[0], "PRZ-01");
    EXPECT_EQ(r1[4], "4 h");
    EXPECT_EQ(r1[6], "hoch");
    EXPECT_EQ(r1[10], "R3 SV-01 SAP; Produktiv | EDI | R8");
    EXPECT_EQ(r1[12], "Oliver Baumann (Leiter Vertrieb)");
    EXPECT_EQ(d.content, csvDocument(biaCsvRows(c->state), CsvQuoting::AsNeeded));
    // The file name carries the UTC date: 23:30 UTC is already tomorrow in Berlin.
    EXPECT_EQ(biaCsvName(1765841400000), "VdS10100_BIA_2025-12-15.csv");
}

}  // namespace
}  // namespace meridal
