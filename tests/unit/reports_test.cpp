#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "documents/store.hpp"
#include "emergency/notfall.hpp"
#include "fakes/fake_ports.hpp"
#include "plan/plan.hpp"
#include "registers/rows.hpp"
#include "reports/management.hpp"
#include "reports/norms.hpp"
#include "reports/print.hpp"
#include "reports/reports.hpp"
#include "reports/shell.hpp"
#include "requirements/assessment.hpp"
#include "requirements/itact.hpp"
#include "shell/core.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

using test::node;
using test::occurrences;
using test::TestApp;

// A record without any register rows, documents or assessments.
State emptyState() {
    State s;
    s.root = initialState();
    for (const auto& reg : registerCatalogue()) getRegRows(s, reg).clear();
    return s;
}

ReportDoc build(State& s, ReportBuilder fn, const ReportProviders* providers = nullptr) {
    ReportContext c{s, {1765800000000, 60}, [](std::string_view h) { return "[[" + std::string(h) + "]]"; }, providers};
    return fn(c);
}

bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

Anforderung withControl(std::string text) {
    Anforderung a;
    a.id = "VdS10100-9.9-99";
    a.control = std::move(text);
    return a;
}

TEST(RequirementReports, CutsCountCharactersAndDropAPartialWord) {
    const std::string w10 = "Wortwortw ";  // ten characters
    std::string t177;
    for (int i = 0; i < 17; ++i) t177 += w10;  // 170 characters
    // 181 characters, the 177th inside the word "Abschlusswort".
    const std::string text181 = t177 + "Abschlusswort";
    ASSERT_EQ(utf8Length(text181), 183u);
    const std::string cut = soaShortText(withControl(text181.substr(0, 181)));
    EXPECT_EQ(cut, trim(t177) + "…");
    // A text of exactly 180 characters stays whole; runs of blanks collapse first.
    std::string t180 = t177 + "Schluss12";
    t180 += "3";
    ASSERT_EQ(utf8Length(t180), 180u);
    EXPECT_EQ(soaShortText(withControl("  " + t180 + " \n ")), t180);
    // Umlauts are one character each, never cut apart.
    const std::string umlauts(60, 'x');
    std::string ue;
    for (int i = 0; i < 100; ++i) ue += "ü";
    const std::string nw = nwShortText(withControl(umlauts + ue));
    EXPECT_TRUE(validUtf8(nw));
    EXPECT_EQ(utf8Length(nw), 148u);  // 147 kept (no blank to cut back to) + "…"

    State s = emptyState();
    const auto& a = anforderungen()[0];
    auto& as = getAssess(s, a.id);
    const std::string e120(120, 'e');
    as["evidenz"] = e120;
    EXPECT_TRUE(has(linkedEvidenceText(s, a), "Evidenz: " + e120));
    as["evidenz"] = std::string(60, 'e') + std::string(61, 'f');
    const std::string cut121 = linkedEvidenceText(s, a);
    EXPECT_TRUE(has(cut121, "Evidenz: " + std::string(60, 'e') + std::string(57, 'f') + "…"));
    // 118 "ä" and 3 "ö": 121 characters, 245 bytes; the cut keeps 117 characters.
    std::string uml;
    for (int i = 0; i < 118; ++i) uml += "ä";
    as["evidenz"] = uml + "ööö";
    const std::string cutU = linkedEvidenceText(s, a);
    EXPECT_TRUE(has(cutU, "Evidenz: " + uml.substr(0, 117 * 2) + "…"));
}

TEST(RequirementReports, EvidenceCellAndPresence) {
    State s = emptyState();
    const Anforderung* withDocs = nullptr;
    for (const auto& a : anforderungen())
        if (a.dokumente.size() >= 2) withDocs = &a;
    ASSERT_NE(withDocs, nullptr);
    auto& as = getAssess(s, withDocs->id);
    EXPECT_FALSE(nwHasNachweis(as));
    as["evidenz"] = "   ";
    EXPECT_FALSE(nwHasNachweis(as));
    as["evLinks"] = json::array{"https://example.org"};
    as["evAttach"] = json::array{json::object{}, json::object{}};
    EXPECT_TRUE(nwHasNachweis(as));
    EXPECT_EQ(linkedEvidenceText(s, *withDocs),
              "Dok.: " + withDocs->dokumente[0] + "; " + withDocs->dokumente[1] +
                  (withDocs->dokumente.size() > 2 ? "; " + withDocs->dokumente[2] : "") +
                  (withDocs->dokumente.size() > 3 ? "; " + withDocs->dokumente[3] : "") + ", 2 Bild(er), 1 Link(s)");
}

TEST(RequirementReports, EvidenceValidityDatesArePrintedAndExpiredOnesMarked) {
    State s = emptyState();
    const auto& list = anforderungen();
    // The context's clock: 15.12.2025 local.
    getAssess(s, list[0].id)["evGueltigBis"] = "14.12.2025";
    getAssess(s, list[1].id)["evGueltigBis"] = "20.12.2025";
    getAssess(s, list[2].id)["evGueltigBis"] = "31.12.2027";
    const std::string compliance = build(s, buildComplianceReport).html;
    EXPECT_TRUE(has(compliance, "Befristete Nachweise"));
    EXPECT_TRUE(has(compliance, "3 Nachweis(e) mit Gültigkeitsdatum"));
    EXPECT_TRUE(has(compliance, " · davon 1 abgelaufen."));
    EXPECT_LT(compliance.find("14.12.2025"), compliance.find("20.12.2025")) << "expired first";
    EXPECT_TRUE(has(compliance, "läuft ab in 5 Tagen"));
    const std::string nachweis = build(s, buildNachweisReport).html;
    EXPECT_TRUE(has(nachweis, "Nachweis gültig bis 14.12.2025 – abgelaufen"));
    EXPECT_TRUE(has(nachweis, "Nachweis gültig bis 31.12.2027"));

    State plain = emptyState();
    EXPECT_FALSE(has(build(plain, buildComplianceReport).html, "Befristete Nachweise")) << "no dates, no section";
}

TEST(RequirementReports, ChaptersNumericWithTheAnnexLast) {
    const auto order = reportChapterOrder();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.back(), "A");
    for (std::size_t i = 1; i + 1 < order.size(); ++i) EXPECT_LT(std::stoi(order[i - 1]), std::stoi(order[i]));
}

TEST(RequirementReports, EmptyStateAndNotApplicable) {
    State s = emptyState();
    const auto comp = build(s, buildComplianceReport);
    EXPECT_TRUE(comp.printTitle.rfind("VdS10100_Compliance-Report_2025-12-15", 0) == 0);
    EXPECT_TRUE(has(comp.html, "0 von 351 erfüllt / N.A."));
    EXPECT_TRUE(has(comp.html, "erstellt mit KORVANT VdS-10100-Tool · 15.12.2025"));

    const auto nw = build(s, buildNachweisReport);
    EXPECT_EQ(occurrences(nw.html, "Nein — nicht dokumentiert</td>"), 351u);
    EXPECT_TRUE(has(nw.html, ">0 / 351<"));
    EXPECT_TRUE(has(nw.html, "0% mit Nachweis"));

    // "N.A." is done and not applicable; "Erfüllt" without evidence is still undocumented.
    const auto& all = anforderungen();
    getAssess(s, all[0].id)["status"] = "N.A.";
    getAssess(s, all[1].id)["status"] = "Erfüllt";
    const auto soa = build(s, buildSoAReport);
    EXPECT_EQ(occurrences(soa.html, "<td class=\"kls\">"), 351u);
    EXPECT_EQ(occurrences(soa.html, "class=\"nein\">Nein<"), 1u);
    EXPECT_TRUE(has(build(s, buildComplianceReport).html, "2 von 351 erfüllt / N.A."));
    EXPECT_EQ(occurrences(build(s, buildNachweisReport).html, "Nein — nicht dokumentiert</td>"), 351u);
}

TEST(RequirementReports, EvidenceReportFollowsTheNis2Order) {
    State s = emptyState();
    const auto html = build(s, buildNachweisReport).html;
    const auto sorted = sortRequirementsByNis2(anforderungen());
    std::size_t at = 0;
    for (const auto* a : sorted) {
        const std::string label = "<td class=\"kls\">" + a->id.substr(9) + "</td>";
        const auto p = html.find(label, at);
        ASSERT_NE(p, std::string::npos) << a->id;
        at = p;
    }
}

TEST(NormMappings, TablesHoldTheirFigures) {
    std::size_t entries = 0;
    std::map<std::string, int> seen;
    for (const auto& m : DATA_NIS2_ISO27001())
        for (const auto& id : m.ids) ++entries, ++seen[id];
    EXPECT_EQ(entries, 97u);
    EXPECT_EQ(seen.size(), 93u);
    std::set<std::string> twice;
    for (const auto& [id, n] : seen)
        if (n == 2) twice.insert(id);
    EXPECT_EQ(twice, (std::set<std::string>{"A.5.35", "A.5.36", "A.6.3", "A.8.5"}));
    ASSERT_EQ(ISO27001_ALL().size(), 93u);
    EXPECT_EQ(ISO27001_ALL().front(), "A.5.1");
    EXPECT_EQ(ISO27001_ALL()[37], "A.6.1");
    EXPECT_EQ(ISO27001_ALL().back(), "A.8.34");
    std::set<std::string_view> descs;
    for (const auto& id : ISO27001_ALL()) {
        const auto t = iso27001Text(id);
        EXPECT_FALSE(t.title.empty()) << id;
        EXPECT_TRUE(seen.count(id)) << id;
        const auto words = std::count(t.desc.begin(), t.desc.end(), ' ') + 1;
        EXPECT_TRUE(words >= 8 && words <= 16) << id << " " << t.desc;
        descs.insert(t.desc);
    }
    EXPECT_EQ(descs.size(), 93u);

    const auto c22 = invertNormMap(DATA_NIS2_ISO22301());
    std::vector<std::string> ids;
    for (const auto& c : c22) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"4.1", "5.1", "6.1", "7.1", "7.2", "7.3", "8.1", "8.2", "8.3", "8.4", "8.5", "9.1",
                                             "9.2", "9.3", "10.1", "10.2"}));
    for (const auto& c : c22) {
        EXPECT_EQ(c.letters.find_first_of("ehj"), std::string::npos) << c.id;
        EXPECT_FALSE(iso22301Text(c.id).desc.empty());
    }
    EXPECT_EQ(c22[6].letters, "ad");   // 8.1 under a and d
    EXPECT_EQ(c22[9].letters, "bc");   // 8.4 under b and c

    const std::map<char, std::size_t> want = {{'a', 47}, {'b', 30}, {'c', 52}, {'d', 15}, {'e', 64},
                                              {'f', 9},  {'g', 11}, {'h', 16}, {'i', 76}, {'j', 8}};
    std::set<std::string> vds;
    std::size_t vdsEntries = 0;
    std::set<std::string> catalogue;
    for (const auto& a : anforderungen()) catalogue.insert(a.id);
    for (const auto& m : DATA_ISO_VDS()) {
        EXPECT_EQ(m.ids.size(), want.at(m.letter)) << m.letter;
        for (const auto& id : m.ids) {
            ++vdsEntries;
            vds.insert(id);
            EXPECT_TRUE(catalogue.count(id)) << id;
        }
    }
    EXPECT_EQ(vdsEntries, 328u);
    EXPECT_EQ(vds.size(), 254u);
    // The requirements' own letters follow this list wherever the obligations fit and the figures allow
    // (tools/catalogue/check_map_itact.py lists the rest).
    std::map<std::string, std::string> listed;
    for (const auto& m : DATA_ISO_VDS())
        for (const auto& id : m.ids) listed[id] += m.letter;
    int agree = 0;
    for (const auto& a : anforderungen()) {
        std::string own = reqArt21Letters(a), want = listed[a.id];
        std::sort(own.begin(), own.end());
        std::sort(want.begin(), want.end());
        agree += own == want;
    }
    EXPECT_GE(agree, 243);

    EXPECT_EQ(DATA_DSGVO_TOM().size(), 4u);
    EXPECT_EQ(DATA_DSGVO_TOM()[1].letters, "ich");
    EXPECT_EQ(DATA_NIS2_ISO42001().size(), 8u);
    for (const auto& a : DATA_NIS2_ISO42001())
        for (auto d : a.docs) EXPECT_TRUE(kiDocAvailable(d)) << d;
    // Every artefact named for a letter exists in the library or the register catalogue.
    for (const auto& n : DATA_ART21_NACHWEIS()) {
        EXPECT_EQ(art21NachweisArtifacts(State{}, std::string(1, n.letter)).n(), n.docs.size() + n.regs.size()) << n.letter;
    }
}

TEST(NormMappings, NormOrderAndInversion) {
    EXPECT_LT(normSortKey("A.5.9"), normSortKey("A.5.10"));
    EXPECT_LT(normSortKey("A.5.37"), normSortKey("A.6.1"));
    EXPECT_LT(normSortKey("9.3"), normSortKey("10.1"));
    EXPECT_EQ(normSortKey("8"), (std::array<int, 3>{0, 8, 0}));
    EXPECT_LT(normSortKey("10.2"), normSortKey("Anhang"));
    const auto inv = invertNormMap({{'b', {"A.5.10", "A.5.9"}}, {'a', {"A.5.10"}}, {'b', {"A.5.9"}}});
    ASSERT_EQ(inv.size(), 2u);
    EXPECT_EQ(inv[0].id, "A.5.9");
    EXPECT_EQ(inv[0].letters, "b");
    EXPECT_EQ(inv[1].letters, "ab");
}

TEST(NormCoverage, ScoresStatusesAndTheParagraphLetters) {
    struct Case {
        int reqTotal, reqDone, riskTotal, riskTreated;
        double score;
        std::string_view status;
    };
    const Case cases[] = {
        {5, 4, 0, 0, 0.8, "abgedeckt"},
        {5, 3, 2, 1, 0.55, "teilweise"},
        {0, 0, 3, 0, 0.0, "offen"},
        {0, 0, 0, 0, 0.0, "offen"},
    };
    for (const auto& c : cases) {
        Art21Cov cov{c.reqTotal, c.reqDone, c.riskTotal, c.riskTreated};
        art21Score(cov);
        EXPECT_NEAR(cov.score, c.score, 1e-9);
        EXPECT_EQ(cov.status, c.status) << c.reqTotal << "/" << c.reqDone;
    }
    EXPECT_EQ(art21LetterOf("§30 (2) Nr. 4"), 'd');
    EXPECT_EQ(art21LetterOf("§30 (2) Nr. 11"), 0);

    Art21Coverage cov{};
    cov[0] = {5, 4};
    cov[1] = {5, 0};
    EXPECT_EQ(kundenstandFor("a", cov).status, "erfüllt");
    EXPECT_EQ(kundenstandFor("ab", cov).status, "teilweise");  // 4 of 10
    EXPECT_EQ(kundenstandFor("b", cov).status, "offen");
    EXPECT_TRUE(kundenstandFor("b", cov).hasData);
    EXPECT_FALSE(kundenstandFor("e", cov).hasData);  // no requirement: "—", never "erfüllt"
    EXPECT_TRUE(has(umsetzungsstandCell(kundenstandFor("e", cov)), ">—<"));
}

TEST(NormReports, Iso27001HasEveryControlInNormOrderAndNoGaps) {
    State s = emptyState();
    const auto r = build(s, buildIso27001Report);
    EXPECT_TRUE(r.printTitle.rfind("VdS10100_ISO27001-Konformitaet_2025-12-15", 0) == 0);
    std::size_t at = 0;
    for (const auto& id : ISO27001_ALL()) {
        const auto p = r.html.find("<td><strong>" + id + "</strong>", at);
        ASSERT_NE(p, std::string::npos) << id;
        at = p;
    }
    EXPECT_TRUE(has(r.html, "Alle 93 Annex-A-Controls der ISO/IEC 27001:2022</strong> sind NIS-2-relevant zugeordnet"));
    EXPECT_TRUE(has(r.html, "Für alle 93 in ISO/IEC 27001:2022 Annex A als NIS-2-relevant zugeordneten Controls"));
    EXPECT_FALSE(has(r.html, "rep-row-muted"));

    const auto r22 = build(s, buildIso22301Report);
    EXPECT_EQ(occurrences(r22.html, "<tr><td><strong>"), 16u);
    // e, h and j bring no clause; every mapped clause has VdS requirements behind it.
    EXPECT_TRUE(has(r22.html, "Für alle 16 in ISO 22301:2019"));
}

TEST(NormReports, AiAreasFollowDocumentsAndRisks) {
    State s = emptyState();
    const auto& transparenz = DATA_NIS2_ISO42001()[6];
    ASSERT_EQ(transparenz.key, "transparenz");
    auto k = iso42001KbStatus(s, transparenz, {});
    EXPECT_TRUE(k.available);
    EXPECT_EQ(k.umsetzung, "offen");
    docEnsureWork(s, "Merkblatt_KI-Nutzung.md", 1765800000000);
    k = iso42001KbStatus(s, transparenz, {});
    EXPECT_EQ(k.docsCreated, 1);
    EXPECT_EQ(k.umsetzung, "teilweise");  // 1 of 2 documents

    // Without any risk the hint is the one for missing AI risks; risk areas use only documents.
    const auto r = build(s, buildIso42001Report);
    EXPECT_TRUE(has(r.html, "Keine KI-Risiken erfasst."));
    EXPECT_TRUE(has(r.html, "Es wurden 0 KI-bezogene(s) Risiko(en) im Risikoregister erkannt."));
    const auto& impact = DATA_NIS2_ISO42001()[2];
    EXPECT_FALSE(iso42001KbStatus(s, impact, {}).countsRisks);
}

TEST(NormReports, AiWords) {
    const std::pair<std::string_view, bool> cases[] = {
        {"Einsatz von KI im Vertrieb", true},
        {"Kiosk-System", false},
        {"Künstliche Intelligenz", true},
        {"LLM-Halluzination", true},
        {"Prompt-Injection", true},
        {"Generative Modelle", true},
        {"ML-Modell vergiftet", true},
        {"HTML-Modell", false},
        {"OpenAI-Schnittstelle", true},
        {"Wartung im Mai", false},       // the month, not AI
        {"Mai-Release: GenAI", true},
        {"Bonsai", true},                // the rule stays: a word ending in "ai"
        {"Phishing-Mail", false},
        {"Sprachmodell", true},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(isKiText(text), want) << text;
}

TEST(ManagementReports, CompletedStatusRiskValueAndStableTopRisks) {
    const std::pair<std::string_view, bool> done[] = {
        {"Erledigt am 03.02.2026", true}, {"In Umsetzung", false}, {"abgeschl.", true}, {"Done", true},
        {"", false},                      {"  ", false},           {"offen", false},    {"umgesetzt", true},
    };
    for (const auto& [t, want] : done) EXPECT_EQ(gfStatusErledigt(t), want) << t;

    auto row = [](std::string id, std::string w, std::string a, std::string v) {
        json::array r;
        for (int i = 0; i < 15; ++i) r.emplace_back("");
        r[0] = id.c_str(), r[4] = w.c_str(), r[5] = a.c_str(), r[6] = v.c_str();
        return json::value(r);
    };
    EXPECT_EQ(gfRiskValue(row("R", "hoch", "hoch", "12")), 12);
    EXPECT_EQ(gfRiskValue(row("R", "hoch", "mittel", "")), 6);
    EXPECT_EQ(gfRiskValue(row("R", "hoch", "mittel", "-3")), 6);
    EXPECT_EQ(gfRiskValue(row("R", "hoch", "", "x")), 0);

    State s = emptyState();
    auto& r9 = getRegRows(s, *registerByNr(9));
    r9.push_back(row("R-A", "mittel", "mittel", ""));   // 4
    r9.push_back(row("R-B", "hoch", "hoch", ""));       // 9
    r9.push_back(row("R-C", "niedrig", "hoch", "4"));   // 4
    r9.push_back(row("R-D", "", "", ""));               // 0
    const auto top = gfTopRisks(s);
    std::vector<std::string> ids;
    for (const auto* r : top) ids.push_back(regCell(*r, 0));
    EXPECT_EQ(ids, (std::vector<std::string>{"R-B", "R-A", "R-C", "R-D"}));
}

TEST(ManagementReports, EmptyStateRecommendationsAndSections) {
    State s = emptyState();
    const auto gf = build(s, buildGfReport).html;
    for (const char* t : {"Im Risikoregister (R9) sind noch keine Risiken erfasst.", "— keine offenen Maßnahmen erfasst —",
                          "— keine überfälligen oder kurzfristig fälligen Fristen —",
                          "— keine Prozesse in der BIA / im Register R5 erfasst —",
                          "— keine Lieferanten im Register R27 erfasst —", "— keine Vorfälle oder Meldungen erfasst —",
                          "Im Kennzahlen-/KPI-Register (R24) sind noch keine Kennzahlen erfasst.",
                          "Projektplan-Grafik derzeit nicht verfügbar.",
                          "<strong>Keine BIA hinterlegt</strong> — kritische Geschäftsprozesse identifizieren",
                          "<strong>351 Anforderung(en) noch offen</strong> — Erfüllungsgrad (0%)",
                          "<li>Keine Vorfälle erfasst — Vorfallsregister (R19) im Ernstfall konsequent führen",
                          "<strong>ISMS-Projektfortschritt bei 0%</strong> — offene Projektschritte",
                          "<strong>GF-Checkliste zu 0% erledigt (0/63)</strong>"})
        EXPECT_TRUE(has(gf, t)) << t;
    EXPECT_FALSE(has(gf, "Keine dringenden Handlungsbedarfe"));

    const auto mb = build(s, buildManagementbewertungReport).html;
    EXPECT_TRUE(has(mb, "nächste turnusmäßige Managementbewertung spätestens in 12 Monaten."));
    EXPECT_TRUE(has(mb, "Datum, Unterschrift Geschäftsführung"));

    // Without phases the project report never claims that all phases are done.
    const auto pr = build(s, buildProjektberichtReport).html;
    EXPECT_FALSE(has(pr, "Alle Phasen sind vollständig bearbeitet"));
    EXPECT_TRUE(has(pr, "Projektplan-Grafik derzeit nicht verfügbar."));
}

TEST(ManagementReports, ProvidersFeedPlanAndSuppliers) {
    State s = emptyState();
    ReportProviders p;
    p.plan = [](State&) {
        ReportPlan plan;
        plan.stepsDone = 3, plan.stepsTotal = 4, plan.totalWeeks = 20;
        plan.phases = {{1, "Vorbereitung", 2, false, "KW 01–KW 02", 2, 2, false},
                       {2, "Umsetzung", 6, false, "KW 03–KW 08", 1, 2, true}};
        plan.ganttSvg = "<svg id=\"g\"></svg>";
        return plan;
    };
    p.suppliers = [](State&) {
        return std::vector<ReportSupplier>{{"Ohne GmbH", "IT", -1}, {"Rot AG", "Cloud", 40}, {"Grün KG", "IT", 90}};
    };
    const auto gf = build(s, buildGfReport, &p).html;
    EXPECT_TRUE(has(gf, "<svg id=\"g\"></svg>"));
    EXPECT_TRUE(has(gf, "1 Lieferant(en) mit roter Ampel"));
    EXPECT_TRUE(has(gf, "1 Lieferant(en) ohne Bewertung"));
    EXPECT_LT(gf.find("Rot AG"), gf.find("Grün KG"));
    EXPECT_LT(gf.find("Grün KG"), gf.find("Ohne GmbH"));
    EXPECT_TRUE(has(gf, "ISMS-Projektfortschritt bei 75%"));
    const auto pr = build(s, buildProjektberichtReport, &p).html;
    EXPECT_TRUE(has(pr, "Geschätzte Gesamtdauer: ca. 20 Wochen"));
    EXPECT_TRUE(has(pr, "(überfällig)"));
    EXPECT_TRUE(has(pr, "Offene Schritte dieser Phase priorisiert abschließen"));
}

TEST(ManagementReports, DeadlineSourceNamesInsteadOfRegisterPrefix) {
    FristItem f;
    f.regNr = "DOC";
    EXPECT_EQ(fristRegLabel(f), "Dokumente");
    f.regNr = "BIA";
    EXPECT_EQ(fristRegLabel(f), "BIA");
    f.regNr = "12";
    EXPECT_EQ(fristRegLabel(f), "R12");
}

TEST(EmergencyPlanReport, RegisterBlocksOnAnEmptyState) {
    State s = emptyState();
    EXPECT_EQ(repRegisterTable(s, 99, std::nullopt), "<div class=\"rep-empty\">Register R99 nicht verfügbar.</div>");
    const std::string r8 = repRegisterBlock(s, 8, std::nullopt);
    EXPECT_TRUE(has(r8, ">R8 · " + std::string(registerByNr(6)->name) + " — Einstufung: kritisch<"));
    EXPECT_TRUE(has(r8, "<strong>R6 · " + std::string(registerByNr(6)->name) + "</strong> sind noch keine Einträge erfasst."));
    const auto plan = build(s, buildNotfallplanReport);
    EXPECT_TRUE(plan.printTitle.rfind("VdS10100_Notfallplan_2025-12-15", 0) == 0);
    for (const char* t : {"Es sind noch keine eigenen Notfallkontakte hinterlegt.", "Es sind noch keine Prozesse erfasst",
                          "Noch keine Playbooks übernommen – im Dokumente-Bereich übernehmen."})
        EXPECT_TRUE(has(plan.html, t)) << t;
    EXPECT_EQ(occurrences(plan.html, "sind noch keine Einträge erfasst."), 9u);
}

TEST(EmergencyPlanReport, FilterRowsContactsRanksAndPlaybooks) {
    State s = emptyState();
    const auto& r6 = *registerByNr(6);
    const auto col = einstufungColIdx(r6);
    ASSERT_TRUE(col);
    auto& rows = getRegRows(s, r6);
    auto row6 = [&](std::string name, std::string einst) {
        json::array r;
        for (std::size_t i = 0; i < r6.spalten.size(); ++i) r.emplace_back("");
        r[0] = name.c_str();
        r[*col] = einst.c_str();
        return json::value(r);
    };
    rows.push_back(row6("Server A", " Kritisch "));
    rows.push_back(row6("Server B", "wichtig"));
    const std::string t8 = repRegisterTable(s, 8, std::nullopt);
    EXPECT_TRUE(has(t8, "Server A"));
    EXPECT_FALSE(has(t8, "Server B"));
    EXPECT_TRUE(has(t8, "<td class=\"rep-muted\">—</td>"));

    getNotfallContact(s, "isb")["tel"] = "0211 123";
    auto& bia = s.root["bia"].as_object();
    bia["P-M01"] = json::object{{"manuell", true}, {"name", "Lohn"}, {"rto", "3 Tage"}, {"verantwortlich", "HR"}};
    bia["P-M02"] = json::object{{"manuell", true}, {"name", "Web"}, {"rto", "1 h"}};
    std::vector<std::string> playbooks;
    for (const auto& d : DATA_DOCS())
        if (docKategorie(d.title, d.file) == "Playbooks" && playbooks.size() < 2) playbooks.emplace_back(d.file);
    ASSERT_EQ(playbooks.size(), 2u);
    docEnsureWork(s, playbooks[0], 1)["html"] = "<p>Erster <script>x</script></p>";
    docEnsureWork(s, playbooks[1], 1)["html"] = "";
    const auto plan = build(s, buildNotfallplanReport);
    EXPECT_TRUE(has(plan.html, "<tr><td><strong>ISB / CISO</strong></td><td>—</td><td>0211 123</td><td>—</td></tr>"));
    EXPECT_LT(plan.html.find("<strong>P-M02</strong> Web"), plan.html.find("<strong>P-M01</strong> Lohn"));
    // Playbooks pass the sanitiser; each after the first starts a page.
    EXPECT_TRUE(has(plan.html, "[[<p>Erster <script>x</script></p>]]"));
    EXPECT_TRUE(has(plan.html, "(2 Playbooks)"));
    EXPECT_EQ(occurrences(plan.html, "rep-playbook-next"), 1u);
}

TEST(ReportingTab, ElevenCardsAndThePrintPipeline) {
    TestApp t;
    auto& c = t.boot();
    c.frame.switchTab("reporting");
    const std::string html = t.dom.html["view-reporting"];
    EXPECT_EQ(occurrences(html, "data-report=\""), 11u);
    EXPECT_EQ(occurrences(html, "rep-badge-neu"), 7u);
    EXPECT_TRUE(has(html, "Alle Berichte werden ausschließlich hier erzeugt."));

    t.event("click", {node("button", {{"report", "unbekannt"}})});
    EXPECT_EQ(t.printer.prints, 0);
    EXPECT_FALSE(t.timers.has("printOpen"));

    for (const auto& card : REPORTING_CARDS()) {
        const int before = t.printer.prints;
        t.event("click", {node("button", {{"report", std::string(card.key)}})});
        EXPECT_EQ(t.dom.title.rfind("VdS10100_", 0), 0u) << card.key;
        t.timers.advance(PRINT_OPEN_DELAY_MS);
        EXPECT_EQ(t.printer.prints, before + 1) << card.key;
        const std::string root = t.dom.html["printRoot"];
        EXPECT_TRUE(has(root, "rep-head")) << card.key;
        EXPECT_TRUE(has(root, "rep-pagefoot")) << card.key;
        t.printer.afterPrint();
        EXPECT_EQ(t.dom.title, DOCUMENT_TITLE);
    }

    t.printer.root = false;
    t.event("click", {node("button", {{"report", "soa"}})});
    EXPECT_EQ(t.toast(), "Druckausgabe nicht verfügbar");
}


TEST(ReportingTab, ThePlannedProjectReachesTheProjectAndManagementReports) {
    TestApp t;
    auto& c = t.boot();
    t.event("click", {node("button", {{"report", "projekt"}})});
    const std::string projekt = t.dom.html["printRoot"];
    EXPECT_FALSE(has(projekt, "Projektplan-Grafik derzeit nicht verfügbar.")) << "the tab's chart is printed";
    EXPECT_TRUE(has(projekt, "gantt"));
    EXPECT_TRUE(has(projekt, "KW "));
    EXPECT_EQ(occurrences(projekt, "0% (0/"), projectPlan().size()) << "one row per phase, nothing done";
    t.timers.advance(PRINT_OPEN_DELAY_MS);
    t.printer.afterPrint();

    t.event("click", {node("button", {{"report", "gf"}})});
    const std::string gf = t.dom.html["printRoot"];
    EXPECT_TRUE(has(gf, "<svg")) << "the chart as SVG";
    EXPECT_TRUE(has(gf, "von " + std::to_string(planStepCount()) + " Schritten"));
    (void)c;
}

}  // namespace
}  // namespace meridal
