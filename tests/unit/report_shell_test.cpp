#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "reports/shell.hpp"
#include "requirements/assessment.hpp"
#include "requirements/catalogue.hpp"
#include "shell/core.hpp"

namespace meridal {
namespace {

using test::occurrences;

State blankState() {
    State s;
    s.root = initialState();
    return s;
}

json::object& kunde(State& s) {
    auto& k = ensureKunde(s);
    for (auto& [key, v] : k) v = "";
    return k;
}

TEST(ReportStats, CountsEveryStatusAndReadsUnknownOnesAsOpen) {
    State s = blankState();
    const auto& all = anforderungen();
    getAssess(s, all[0].id)["status"] = "Erfüllt";
    getAssess(s, all[1].id)["status"] = "N.A.";
    getAssess(s, all[2].id)["status"] = "Teilweise";
    getAssess(s, all[3].id)["status"] = "erledigt";  // not a status of the list
    getAssess(s, all[4].id)["status"] = "";
    const auto r = computeReportStats(s);
    EXPECT_EQ(r.total, 351);
    EXPECT_EQ(r.stCount.size(), 6u);
    EXPECT_EQ(r.count("Erfüllt"), 1);
    EXPECT_EQ(r.count("N.A."), 1);
    EXPECT_EQ(r.count("Teilweise"), 1);
    EXPECT_EQ(r.count("In Arbeit"), 0);
    EXPECT_EQ(r.count("Offen"), 348);
    EXPECT_EQ(r.done, 2);
    EXPECT_EQ(r.compl_, 1);  // 2 / 351 = 0.57 %
    EXPECT_EQ(r.bearbeitet, 3);
    int verbTotal = 0, verbDone = 0;
    for (const auto& k : r.verbOrder) verbTotal += r.verb.at(k).total, verbDone += r.verb.at(k).done;
    EXPECT_EQ(verbTotal, 351);
    EXPECT_EQ(verbDone, 2);
    ASSERT_FALSE(r.verbOrder.empty());
    EXPECT_EQ(r.verbOrder[0], all[0].verbindlichkeit.empty() ? "(ohne)" : all[0].verbindlichkeit);
    int tierTotal = 0;
    for (const auto& k : r.tierOrder) tierTotal += r.tier.at(k).total;
    EXPECT_EQ(tierTotal, 351);
}

TEST(ReportShell, AddressLinesFollowTheFieldsThatAreSet) {
    struct Case {
        const char *strasse, *plz, *ort, *land;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"", "", "", "", {}},
        {"", "12345", "", "", {"12345"}},
        {"", "12345", "Musterstadt", "", {"12345 Musterstadt"}},
        {"", "", "Musterstadt", "", {"Musterstadt"}},
        {" Hauptstr. 1 ", "12345", "Musterstadt", "Deutschland", {"Hauptstr. 1", "12345 Musterstadt", "Deutschland"}},
    };
    for (const auto& c : cases) {
        State s = blankState();
        auto& k = kunde(s);
        k["strasse"] = c.strasse, k["plz"] = c.plz, k["ort"] = c.ort, k["land"] = c.land;
        EXPECT_EQ(kundeAddrLines(k), c.want) << c.plz << "|" << c.ort;
    }
}

TEST(ReportShell, HeadAndBoxWithoutMasterData) {
    State s = blankState();
    kunde(s);
    const LocalTime t{1765800000000, 60};  // 15.12.2025 13:00 local
    const std::string head = repHeadHTML(s, "Titel <A&B>");
    EXPECT_NE(head.find("Keine Stammdaten hinterlegt"), std::string::npos);
    EXPECT_NE(head.find("Titel &lt;A&amp;B&gt;"), std::string::npos);
    EXPECT_NE(head.find("<strong>Geltungsbereich (Scope):</strong> (gesamtes Unternehmen)</div>"), std::string::npos);
    const std::string box = repMetaBoxHTML(s, t);
    EXPECT_EQ(occurrences(box, "rep-meta-l"), 2u);
    EXPECT_NE(box.find(">Organisation</div><div class=\"rep-meta-v\">—</div>"), std::string::npos);
    EXPECT_NE(box.find(">Erstellt am</div><div class=\"rep-meta-v\">15.12.2025</div>"), std::string::npos);
}

TEST(ReportShell, HeadAndBoxWithMasterData) {
    State s = blankState();
    auto& k = kunde(s);
    k["organisation"] = "Muster & Söhne GmbH";
    k["plz"] = "12345";
    k["ansprechpartner"] = "Erika Muster";
    k["rolle"] = "ISB";
    k["logo"] = "javascript:alert(1)";  // never an image source
    const std::string head = repHeadHTML(s, "T");
    EXPECT_EQ(head.find("Keine Stammdaten hinterlegt"), std::string::npos);
    EXPECT_NE(head.find("Muster &amp; Söhne GmbH"), std::string::npos);
    EXPECT_NE(head.find("<div>12345</div>"), std::string::npos);
    EXPECT_NE(head.find("<div>Erika Muster · ISB</div>"), std::string::npos);
    EXPECT_EQ(head.find("<img"), std::string::npos);
    EXPECT_NE(head.find("</strong> Muster &amp; Söhne GmbH (gesamtes Unternehmen)"), std::string::npos);
    k["geltungsbereich"] = "  Standort Nord  ";
    k["logo"] = "data:image/png;base64,AAAA";
    const std::string head2 = repHeadHTML(s, "T");
    EXPECT_NE(head2.find("</strong> Standort Nord</div>"), std::string::npos);
    EXPECT_NE(head2.find("<img src=\"data:image/png;base64,AAAA\""), std::string::npos);
    const std::string box = repMetaBoxHTML(s, {1765800000000, 60});
    EXPECT_NE(box.find(">Ansprechpartner</div><div class=\"rep-meta-v\">Erika Muster (ISB)</div>"), std::string::npos);
    EXPECT_NE(box.find(">Anschrift</div><div class=\"rep-meta-v\">12345</div>"), std::string::npos);
    EXPECT_NE(box.find(">Geltungsbereich</div><div class=\"rep-meta-v\">Standort Nord</div>"), std::string::npos);
    EXPECT_EQ(box.find("ISB</div><div class=\"rep-meta-v\">"), std::string::npos);  // no ISB row
}

TEST(ReportShell, PrintTitleTakesTheUtcDayAndTheFootTheLocalDay) {
    // 31.12.2025 23:30 UTC is already 01.01.2026 00:30 in Berlin.
    const std::int64_t at = 1767223800000;
    EXPECT_EQ(reportPrintTitle("Compliance-Report", at), "VdS10100_Compliance-Report_2025-12-31");
    const std::string foot = repFootHTML("Mein Bericht", {at, 60});
    EXPECT_NE(foot.find("erstellt mit KORVANT VdS-10100-Tool · 01.01.2026"), std::string::npos);
    EXPECT_NE(foot.find("<span>Mein Bericht</span>"), std::string::npos);
    EXPECT_NE(foot.find(std::string("Klassifizierung: Intern · KORVANT VdS-10100-Tool v") + APP_VERSION), std::string::npos);
    EXPECT_LT(foot.find("rep-foot"), foot.find("rep-pagefoot"));
}

}  // namespace
}  // namespace meridal
