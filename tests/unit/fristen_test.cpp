#include <gtest/gtest.h>

#include <set>

#include "deadlines/ics.hpp"
#include "deadlines/view.hpp"
#include "fakes/fake_ports.hpp"
#include "registers/rows.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

// Today on the fake clock is 15.12.2025 (local, UTC+1).
class FristenTab : public ::testing::Test {
protected:
    void SetUp() override {
        c = &t.boot();
        json::object regs;
        for (const auto& r : registerCatalogue()) regs[regKey(r.nr)] = json::array();
        c->state.root["register"] = std::move(regs);
        // The example document register (49 documents with review dates) is not what these read.
        c->state.root["docs"] = json::object();
        c->state.root["docMeta"] = json::object();
    }
    void row(int nr, std::map<std::string, std::string> cells) {
        const RegisterDef& reg = *registerByNr(nr);
        json::array a;
        for (auto h : reg.spalten) a.emplace_back(json::string(cells.count(std::string(h)) ? cells[std::string(h)] : ""));
        getRegRows(c->state, reg).emplace_back(std::move(a));
    }
    std::string cell(int nr, std::size_t r, std::string_view heading) {
        const RegisterDef& reg = *registerByNr(nr);
        for (std::size_t i = 0; i < reg.spalten.size(); ++i)
            if (reg.spalten[i] == heading) return regCell(getRegRows(c->state, reg)[r], i);
        return "?";
    }
    void open() { t.event("click", {node("button", {{"tab", "fristen"}})}); }
    std::size_t drawnIndex(const std::string& regNr, const std::string& art) {
        const auto& d = c->fristen.drawn();
        for (std::size_t i = 0; i < d.size(); ++i)
            if (d[i].regNr == regNr && d[i].fristArt == art) return i;
        ADD_FAILURE() << regNr << " " << art;
        return 0;
    }
    void click(const char* what, std::size_t i) { t.event("click", {node("button", {{what, std::to_string(i)}}), node("div", {{"fristrow", std::to_string(i)}})}); }
    void withDoc(const std::string& next) {
        c->state.root["docs"] = json::parse(R"({"x.html":{"html":"<p>x</p>"}})");
        c->state.root["customDocs"] = json::parse(R"([{"key":"custom-1.html","title":"Eigenes Konzept"}])");
        c->state.root["docMeta"] = json::parse(R"({"custom-1.html":{"letztePruefung":"01.01.2025","naechstePruefung":")" + next + R"("}})");
    }
    TestApp t;
    Core* c = nullptr;
};

TEST_F(FristenTab, CollectsRegistersBiaAndDocumentsByDate) {
    row(1, {{"Nächste Prüfung", "01.01.2026"}});
    row(8, {{"Nächste Prüfung", "01.01.2026"}});
    row(9, {{"Risiko-ID", "R-01"}, {"Review-Datum", "10.01.2026"}});
    row(27, {{"Nächste Prüfung", "2026-01-05"}});
    row(10, {{"Datum", "[Datum]"}, {"Fälligkeit", "05.01.2026"}});
    row(5, {{"Prozess-ID", "P-1"}, {"Prozessbezeichnung", "Einkauf"}, {"Nächste Prüfung", "05.01.2026"}});
    ensureBia(c->state, "P-1")["review"] = "05.01.2026";
    withDoc("04.01.2026");
    auto items = collectFristen(c->state, c->fristen.today());
    std::string seen;
    for (const auto& it : items) seen += it.regNr + "@" + fmtFristDate(it.date) + " ";
    EXPECT_EQ(seen, "DOC@04.01.2026 5@05.01.2026 10@05.01.2026 27@05.01.2026 BIA@05.01.2026 9@10.01.2026 ")
        << "R1 and R8 never; ties keep registers, then BIA, then documents";
    EXPECT_EQ(items[0].eintrag, "Dokument: Eigenes Konzept");
    EXPECT_EQ(items[4].eintrag, "P-1 Einkauf");
    EXPECT_EQ(items[4].fristArt, "Nächste Prüfung (BIA)");
    EXPECT_EQ(items[3].eintrag, "2026-01-05") << "first non-blank cell";
    EXPECT_EQ(items[3].bezeichnung, "");
    c->state.settings()["fristShowAll"] = true;
    EXPECT_EQ(collectFristen(c->state, c->fristen.today()).size(), items.size()) << "a placeholder is no date";

    open();
    const auto& html = t.dom.html["view-fristen"];
    EXPECT_NE(html.find("📅 Alle Fristen als .ics exportieren"), std::string::npos);
    EXPECT_NE(html.find("Datum ▲"), std::string::npos);
    EXPECT_NE(html.find("Register ↕"), std::string::npos);
    EXPECT_EQ(t.dom.rows["fristrows"].rows.size(), items.size());
    EXPECT_NE(t.dom.rows["fristrows"].rows[5].find("R9"), std::string::npos);
}

TEST_F(FristenTab, EmptyListShowsTheHintAndNoTable) {
    ensureBia(c->state, "P-1")["review"] = "05.01.2026";  // not listed: R5 is empty
    open();
    const auto& html = t.dom.html["view-fristen"];
    EXPECT_NE(html.find("Keine datierten Fristen gefunden. Tragen Sie"), std::string::npos);
    EXPECT_EQ(html.find("fristrows"), std::string::npos);
    EXPECT_EQ(html.find("data-fristicsall"), std::string::npos);
}

TEST_F(FristenTab, SortsByHeadingWithTheDateTieReversedToo) {
    row(32, {{"Nächste Prüfung", "01.03.2026"}});
    row(3, {{"System-ID/Kennzeichen", "b"}, {"Nächste Prüfung", "02.01.2026"}, {"Letzte Prüfung", "01.01.2025"}});
    row(3, {{"System-ID/Kennzeichen", "Ä"}, {"Nächste Prüfung", "01.01.2026"}});
    row(5, {{"Prozess-ID", "P-1"}});
    ensureBia(c->state, "P-1")["review"] = "01.02.2026";
    open();
    auto order = [&] {
        std::string s;
        for (const auto& it : c->fristen.drawn()) s += it.regNr + ":" + it.eintrag + " ";
        return s;
    };
    t.event("click", {node("button", {{"fristsort", "register"}})});
    EXPECT_EQ(order(), "BIA:P-1 3:b 3:Ä 3:b 32:01.03.2026 ") << "BIA counts as 0; equal registers by date";
    t.event("click", {node("button", {{"fristsort", "register"}})});
    EXPECT_EQ(order(), "32:01.03.2026 3:b 3:Ä 3:b BIA:P-1 ");
    EXPECT_NE(t.dom.html["view-fristen"].find("Register ▼"), std::string::npos);
    t.event("click", {node("button", {{"fristsort", "eintrag"}})});
    EXPECT_EQ(order(), "32:01.03.2026 3:Ä 3:b 3:b BIA:P-1 ") << "German collation: Ä beside a";
    t.event("click", {node("button", {{"fristsort", "status"}})});
    EXPECT_EQ(order().substr(0, 9), "3:b 3:Ä ") << "overdue first";
}

TEST_F(FristenTab, FiltersHideRowsWithoutRedrawing) {
    row(3, {{"System-ID/Kennzeichen", "SV-1"}, {"Bezeichnung", "Mailserver"}, {"Nächste Prüfung", "01.01.2026"}});
    row(4, {{"Nächste Prüfung", "01.06.2026"}});
    open();
    const std::string before = t.dom.html["view-fristen"];
    t.event("input", {node("input", {{"fristfilter", "2"}})}, std::string("MAIL"));
    EXPECT_EQ(t.dom.html["view-fristen"], before);
    EXPECT_EQ(t.dom.shownRows["fristrows"], (std::vector<bool>{true, false}));
    EXPECT_EQ(t.dom.text["#fristFilterInfo"], "Filter aktiv: 1 von 2 Fristen sichtbar");
    EXPECT_TRUE(t.dom.hasClass("#fristFilterReset", "active"));
    t.event("input", {node("input", {{"fristfilter", "5"}})}, std::string("später"));
    EXPECT_EQ(t.dom.shownRows["fristrows"], (std::vector<bool>{false, false}));
    t.event("click", {node("button", {{"fristfilterreset", "1"}})});
    EXPECT_EQ(t.dom.shownRows["fristrows"], (std::vector<bool>{true, true}));
    EXPECT_EQ(t.dom.text["#fristFilterInfo"], "");
}

TEST_F(FristenTab, GepruftWritesTheFoundCellAndUndoes) {
    row(3, {{"System-ID/Kennzeichen", "SV-1"}, {"Nächste Prüfung", "01.01.2026"}, {"Letzte Prüfung", "01.01.2025"}});
    row(3, {{"System-ID/Kennzeichen", "SV-2"}, {"Nächste Prüfung", "02.01.2026"}});
    open();
    click("fristdone", drawnIndex("3", "Nächste Prüfung"));
    EXPECT_EQ(cell(3, 0, "Nächste Prüfung"), "15.12.2026");
    EXPECT_EQ(t.toast(), "Frist auf 15.12.2026 gesetzt");
    EXPECT_TRUE(t.dom.scrolls.empty() && t.core->frame.currentView() == "fristen") << "the button does not jump";
    EXPECT_TRUE(c->state.list("auditLog").empty());
    click("fristdone", drawnIndex("3", "Letzte Prüfung"));
    EXPECT_EQ(cell(3, 0, "Letzte Prüfung"), "15.12.2025") << "a last review took place today";
    t.key("z", true);
    t.key("z", true);
    EXPECT_EQ(cell(3, 0, "Nächste Prüfung"), "01.01.2026");
    EXPECT_EQ(cell(3, 0, "Letzte Prüfung"), "01.01.2025");

    // A row drawn before its register changed: the first row is gone, the drawn index 0 now
    // names SV-2's row. Nothing is written.
    open();
    const std::size_t stale = drawnIndex("3", "Nächste Prüfung");
    ASSERT_EQ(c->fristen.drawn()[stale].eintrag, "SV-1");
    auto& rows = getRegRows(c->state, *registerByNr(3));
    rows.erase(rows.begin());
    const std::size_t steps = c->undo.undoCount();
    click("fristdone", stale);
    EXPECT_EQ(t.toast(), "Frist nicht gefunden");
    EXPECT_EQ(cell(3, 0, "Nächste Prüfung"), "02.01.2026");
    EXPECT_EQ(c->undo.undoCount(), steps);
    click("fristics", stale);
    EXPECT_EQ(t.toast(), "Frist nicht gefunden");
    EXPECT_TRUE(t.files.downloads.empty());
}

TEST_F(FristenTab, GepruftOnDocumentsAndBia) {
    withDoc("01.01.2026");
    row(5, {{"Prozess-ID", "P-1"}});
    ensureBia(c->state, "P-1")["review"] = "05.01.2026";
    open();
    click("fristdone", drawnIndex("BIA", "Nächste Prüfung (BIA)"));
    EXPECT_EQ(t.toast(), "BIA-Prüftermine im BIA-Tab pflegen");
    EXPECT_EQ(c->frame.currentView(), "bia");
    EXPECT_EQ(ensureBia(c->state, "P-1").at("review"), "05.01.2026");
    open();
    click("fristdone", drawnIndex("DOC", "Nächste Prüfung (Dokument)"));
    const auto& m = c->state.root["docMeta"].at("custom-1.html");
    EXPECT_EQ(m.at("letztePruefung"), "15.12.2025");
    EXPECT_EQ(m.at("naechstePruefung"), "15.12.2026");
    EXPECT_EQ(t.toast(), "Nächste Prüfung auf 15.12.2026 gesetzt");
    const auto& log = c->state.list("auditLog");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].at("action"), "Dokument geprüft");
    EXPECT_EQ(textOf(&log[0].at("detail")), "Eigenes Konzept · nächste Prüfung 15.12.2026");
    t.key("z", true);
    EXPECT_EQ(c->state.root["docMeta"].at("custom-1.html").at("naechstePruefung"), "01.01.2026") << "undo restores the review dates";
    EXPECT_EQ(c->state.root["docMeta"].at("custom-1.html").at("letztePruefung"), "01.01.2025");
    t.key("y", true);
    EXPECT_EQ(c->state.root["docMeta"].at("custom-1.html").at("naechstePruefung"), "15.12.2026");
}

TEST_F(FristenTab, ResetAllWritesDeadlinesButNotLastReviewsOrBia) {
    row(5, {{"Prozess-ID", "P-1"}});
    ensureBia(c->state, "P-1")["review"] = "05.01.2026";
    c->fristen.resetAllFristen();
    EXPECT_EQ(t.toast(), "Keine datierten Fristen gefunden") << "BIA deadlines are not counted";
    EXPECT_FALSE(c->frame.confirmOpen());

    row(3, {{"Nächste Prüfung", "01.01.2026"}, {"Letzte Prüfung", "01.01.2025"}});
    row(27, {{"Nächste Prüfung", "01.02.2020"}});
    withDoc("01.01.2026");
    t.event("click", {node("button", {{"menu", "fristenreset"}})});
    ASSERT_TRUE(c->frame.confirmOpen());
    c->frame.confirmAnswer(true);
    EXPECT_EQ(t.toast(), "3 Frist(en) auf 15.12.2026 gesetzt");
    EXPECT_EQ(cell(3, 0, "Nächste Prüfung"), "15.12.2026");
    EXPECT_EQ(cell(3, 0, "Letzte Prüfung"), "01.01.2025");
    EXPECT_EQ(cell(27, 0, "Nächste Prüfung"), "15.12.2026");
    EXPECT_EQ(c->state.root["docMeta"].at("custom-1.html").at("naechstePruefung"), "15.12.2026");
    EXPECT_EQ(c->state.root["docMeta"].at("custom-1.html").at("letztePruefung"), "01.01.2025");
    EXPECT_EQ(ensureBia(c->state, "P-1").at("review"), "05.01.2026");
    const auto& log = c->state.list("auditLog");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().at("area"), "System");
    EXPECT_EQ(textOf(&log.back().at("detail")), "3 Frist(en) auf 15.12.2026 gesetzt");
    t.key("z", true);
    EXPECT_EQ(cell(3, 0, "Nächste Prüfung"), "01.01.2026");
    EXPECT_EQ(cell(27, 0, "Nächste Prüfung"), "01.02.2020");
    EXPECT_EQ(c->state.root["docMeta"].at("custom-1.html").at("naechstePruefung"), "01.01.2026");
}

// ---- calendar files

std::string unfold(std::string s) {
    for (std::size_t p; (p = s.find("\r\n ")) != std::string::npos;) s.erase(p, 3);
    return s;
}

TEST(Ics, EscapesInOrderAndFoldsWholeCharacters) {
    EXPECT_EQ(icsEsc("Prüfung Server, Raum 2; jährlich"), "Prüfung Server\\, Raum 2\\; jährlich");
    EXPECT_EQ(icsEsc("a\\b\r\nc\rd\ne"), "a\\\\b\\nc\\nd\\ne");
    const std::string ascii(75, 'x');
    EXPECT_EQ(icsFold(ascii), ascii);
    for (std::size_t pad = 0; pad < 4; ++pad) {
        std::string line = "SUMMARY:" + std::string(pad, 'x');
        for (int i = 0; i < 60; ++i) line += i % 3 ? "ä" : "€";
        const std::string folded = icsFold(line);
        std::size_t start = 0;
        bool first = true;
        while (start <= folded.size()) {
            const std::size_t end = std::min(folded.find("\r\n", start), folded.size());
            const std::string_view phys(folded.data() + start, end - start);
            EXPECT_LE(phys.size(), 75u);
            if (!first) EXPECT_EQ(phys[0], ' ');
            // No piece starts with a continuation byte: every character stayed whole.
            const unsigned char lead = static_cast<unsigned char>(phys[first ? 0 : 1]);
            EXPECT_NE(lead & 0xC0, 0x80);
            first = false;
            start = end + 2;
        }
        EXPECT_EQ(unfold(folded), line);
    }
}

FristItem item(CivilDate d, std::string bez = "Prüfung Server, Raum 2; jährlich") {
    FristItem it;
    it.regNr = "3";
    it.regNum = 3;
    it.regName = "IT-Systeme";
    it.rowIdx = 4;
    it.col = 14;
    it.eintrag = "SV-01";
    it.bezeichnung = std::move(bez);
    it.fristArt = "Nächste Prüfung";
    it.date = d;
    return it;
}

TEST(Ics, EventLinesDatesAndFile) {
    const std::pair<CivilDate, const char*> ends[] = {
        {{2026, 12, 31}, "20270101"}, {{2027, 2, 28}, "20270301"}, {{2028, 2, 28}, "20280229"}, {{2026, 10, 25}, "20261026"}};
    for (const auto& [d, end] : ends) {
        const std::string ev = fristIcsEvent(item(d), "20251215T110000Z", "u");
        EXPECT_NE(ev.find("DTSTART;VALUE=DATE:" + compactDate(d) + "\r\n"), std::string::npos);
        EXPECT_NE(ev.find(std::string("DTEND;VALUE=DATE:") + end + "\r\n"), std::string::npos) << end;
    }
    const std::string ev = unfold(fristIcsEvent(item({2026, 12, 31}), "20251215T110000Z", "u-1"));
    EXPECT_EQ(ev,
              "BEGIN:VEVENT\r\nUID:u-1\r\nDTSTAMP:20251215T110000Z\r\nDTSTART;VALUE=DATE:20261231\r\n"
              "DTEND;VALUE=DATE:20270101\r\n"
              "SUMMARY:NIS-2/VdS-Frist: Prüfung Server\\, Raum 2\\; jährlich (Nächste Prüfung)\r\n"
              "DESCRIPTION:NIS-2/VdS-10100-Frist aus dem Meridal.\\nBezeichnung: Prüfung Server\\, Raum 2\\; jährlich"
              "\\nFrist-Art: Nächste Prüfung\\nQuelle/Register: Register R3 — IT-Systeme\\nFaelligkeit: 31.12.2026"
              "\\nHinweis: Bitte rechtzeitig pruefen/erneuern und den Nachweis im Tool aktualisieren.\r\n"
              "CATEGORIES:NIS2,Compliance\r\nSTATUS:CONFIRMED\r\nTRANSP:TRANSPARENT\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
              "DESCRIPTION:Erinnerung: NIS-2/VdS-Frist: Prüfung Server\\, Raum 2\\; jährlich (Nächste Prüfung)\r\n"
              "TRIGGER:-P7D\r\nEND:VALARM\r\nEND:VEVENT");
    EXPECT_EQ(icsUid(item({2026, 12, 31}), 1765800000000, "ab12cd"), "3-4-14-20261231-mj73q800ab12cd@korvant-nis2");
    FristItem bia = item({2026, 1, 5});
    bia.regNr = "BIA";
    bia.rowIdx = bia.col = -1;
    EXPECT_EQ(icsUid(bia, 0, "z z"), "BIA-x-x-20260105-0zz@korvant-nis2");
    EXPECT_EQ(fristIcsFileName(item({2026, 12, 31})), "Frist_20261231_pruefung_server_raum_2_jaehrlich.ics");
    EXPECT_EQ(fristIcsFileName(item({2026, 1, 2}, "Sehr lange Bezeichnung einer Prüfung mit vielen Wörtern")),
              "Frist_20260102_sehr_lange_bezeichnung_einer_pru.ics");
    FristItem none = item({2026, 1, 2}, "");
    none.eintrag = "—";
    EXPECT_EQ(fristIcsFileName(none), "Frist_20260102_termin.ics");
}

TEST_F(FristenTab, CalendarDownloadsShareOneStampAndDifferInUids) {
    row(3, {{"Bezeichnung", "Prüfung Server, Raum 2; jährlich"}, {"Nächste Prüfung", "31.12.2026"}});
    row(4, {{"Nächste Prüfung", "28.02.2027"}});
    row(5, {{"Prozess-ID", "P-1"}, {"Prozessbezeichnung", "Einkauf"}});
    ensureBia(c->state, "P-1")["review"] = "25.10.2026";
    open();
    t.event("click", {node("button", {{"fristicsall", "1"}})});
    EXPECT_EQ(t.toast(), "3 Fristen als .ics exportiert");
    ASSERT_EQ(t.files.downloads.size(), 1u);
    const auto& all = t.files.downloads[0];
    EXPECT_EQ(all.name, "NIS2-Fristen_alle.ics");
    EXPECT_EQ(all.mime, "text/calendar;charset=utf-8");
    const std::string& f = all.content;
    EXPECT_EQ(f.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//KORVANT//Meridal//DE\r\nCALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n", 0), 0u)
        << "no byte-order mark";
    EXPECT_EQ(f.substr(f.size() - 15), "END:VCALENDAR\r\n");
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t p = 0; (p = f.find(what, p)) != std::string::npos; ++p) ++n;
        return n;
    };
    EXPECT_EQ(count("BEGIN:VEVENT\r\n"), 3u);
    EXPECT_EQ(count("DTSTAMP:20251215T120000Z\r\n"), 3u);
    EXPECT_EQ(count("\n"), count("\r\n")) << "every line ends in CR LF";
    std::set<std::string> uids;
    for (std::size_t p = 0; (p = f.find("\r\nUID:", p)) != std::string::npos; p += 6) uids.insert(f.substr(p + 6, f.find("\r\n", p + 6) - p - 6));
    EXPECT_EQ(uids.size(), 3u);
    EXPECT_NE(unfold(f).find("Quelle/Register: BIA (Business Impact Analyse)"), std::string::npos);

    // One deadline, twice: a BIA row is found again by its process.
    const std::size_t b = drawnIndex("BIA", "Nächste Prüfung (BIA)");
    click("fristics", b);
    click("fristics", b);
    ASSERT_EQ(t.files.downloads.size(), 3u);
    EXPECT_EQ(t.toast(), "Kalendereintrag (.ics) erstellt");
    EXPECT_EQ(t.files.downloads[1].name, "Frist_20261025_einkauf.ics");
    auto uidOf = [](const std::string& s) { const auto p = s.find("UID:"); return s.substr(p, s.find("\r\n", p) - p); };
    EXPECT_NE(uidOf(t.files.downloads[1].content), uidOf(t.files.downloads[2].content));
    EXPECT_NE(t.files.downloads[1].content.find("DTEND;VALUE=DATE:20261026"), std::string::npos);
}

}  // namespace
}  // namespace meridal
