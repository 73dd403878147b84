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
    std::vector<EventNode> inProc(const std::string& id, EventNode inner) { return {std::move(inner), node("tr", {{"biaproc", id}})}; }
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
    EXPECT_EQ(t.dom.html["view-bia"].find("<optgroup"), std::string::npos);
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
    // Only the row and the figures change: its cells anew, its gap mark, the linked count.
    const std::string row = R"(tr[data-biaproc="PRZ-01"])";
    EXPECT_EQ(t.dom.html["view-bia"], tab);
    EXPECT_NE(t.dom.html[row].find(opts[0].options[0].id), std::string::npos);
    EXPECT_EQ(t.dom.html[row].find("<td"), 0u);
    EXPECT_EQ(t.dom.attrs[row + "|class"].find("bia-row"), 0u);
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
    c->frame.renderView("bia");
    EXPECT_NE(t.dom.html["view-bia"].find(R"(class="bia-sel bia-mittel" aria-label="Rechtlicher/vertraglicher Schaden">)"
                                          R"(<option value="mittel" selected="">mittel</option></select>)"),
              std::string::npos);
    t.event("focusin", recht);
    EXPECT_EQ(t.dom.html[R"([data-biaproc="PRZ-01"] [data-biaimpact="recht"])"],
              R"(<option value="">–</option><option value="niedrig">niedrig</option>)"
              R"(<option value="mittel" selected="">mittel</option><option value="hoch">hoch</option>)");
    t.event("focusin", inProc("PRZ-01", node("select", {{"biaimpact", "x"}})));
    EXPECT_EQ(t.dom.html.count(R"([data-biaproc="PRZ-01"] [data-biaimpact="x"])"), 0u);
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
