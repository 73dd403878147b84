/*
 * Tests how documents are kept: default metadata, lookups of library and own documents, adoption
 * of register 1 rows, placeholder filling from master data, and export names and Word files. The
 * first group calls the functions directly on a bare State. The `DocsTab` group boots a `TestApp`
 * and drives the documents tab through synthetic clicks, inputs, keys and a manual timer clock. It
 * then checks state, DOM, toasts, the audit log, undo and the stored record. Deferred work such as
 * autosave, printing and jumps only runs when a test advances `t.timers`, so the order of
 * `advance` calls is part of each check.
 */
#include <gtest/gtest.h>

#include "documents/stammdaten.hpp"
#include "documents/store.hpp"
#include "documents/view.hpp"
#include "fakes/fake_ports.hpp"
#include "registers/rows.hpp"
#include "shell/dates.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

// Noon UTC of a civil day.
LocalTime at(int y, int m, int d) { return {epochMsFromCivil({y, m, d, 12, 0, 0, 0}), 60}; }

// Builds a State straight from `initialState()`, without the boot a `TestApp` does, so tests see
// no adopted documents unless they add them.
State fresh() {
    State s;
    s.root = initialState();
    return s;
}

// Reads the record stored under `docMeta`, not the defaults `ensureDocMeta` would supply, so it
// checks what was actually written.
std::string metaOf(const State& s, const std::string& key, const char* field) {
    return textOf(findKey(s.root.at("docMeta").as_object().at(key).as_object(), field));
}

// Library key of the backup guideline, used across the tests because register 1 adopts it and
// gives it master values.
const char* kDatensicherung = "06_Richtlinie zur Datensicherung.md";

// Each case seeds master data and a stored record, calls `ensureDocMeta` at a fixed time, and
// checks only the fields listed in `want`.
TEST(DocumentMeta, DefaultsRepairMissingEmptyAndInvalidFields) {
    // `stored` is the record placed under the key before the call, `kunde` the master data, `when`
    // the clock and `want` the expected field values.
    struct Case {
        const char* what;
        json::object stored;
        json::object kunde;
        LocalTime when;
        std::map<std::string, std::string> want;
    };
    // Empty fields get version 1.0, status Entwurf, today as last check and one year later as next
    // check. An unknown status and an empty version are replaced, and a trimmed ISB wins over the
    // contact. 29.02.2028 plus a year rolls to 01.03.2029 because 2029 has no 29 February. Stored
    // valid values, even a non-date next check, stay.
    const std::vector<Case> cases = {
        {"empty record, no master data", {}, {}, at(2025, 12, 15),
         {{"version", "1.0"}, {"status", "Entwurf"}, {"letztePruefung", "15.12.2025"}, {"naechstePruefung", "15.12.2026"},
          {"verantwortlich", ""}}},
        {"unknown status, ISB first", {{"status", "in Kraft"}, {"version", ""}}, {{"isb", "  Dr. Isa  "}, {"ansprechpartner", "Ann"}},
         at(2025, 12, 15), {{"status", "Entwurf"}, {"version", "1.0"}, {"verantwortlich", "Dr. Isa"}}},
        {"contact when no ISB", {}, {{"isb", "   "}, {"ansprechpartner", " Ann "}}, at(2025, 12, 15), {{"verantwortlich", "Ann"}}},
        {"29 February plus one year", {}, {}, at(2028, 2, 29), {{"letztePruefung", "29.02.2028"}, {"naechstePruefung", "01.03.2029"}}},
        {"stored values stay", {{"status", "Freigegeben"}, {"version", "2.1"}, {"naechstePruefung", "kein Datum"}, {"verantwortlich", "CISO"}},
         {{"isb", "ISB"}}, at(2025, 12, 15),
         {{"status", "Freigegeben"}, {"version", "2.1"}, {"naechstePruefung", "kein Datum"}, {"verantwortlich", "CISO"}}},
    };
    for (const auto& c : cases) {
        State s = fresh();
        // Master data goes in through `ensureKunde`, so the record exists before the doc metadata
        // reads the ISB or contact.
        for (const auto& [k, v] : c.kunde) ensureKunde(s)[k] = v;
        // The stored record must be in place before `ensureDocMeta` so the call repairs it rather
        // than creating it.
        s.field("docMeta")[kDatensicherung] = c.stored;
        const auto& m = ensureDocMeta(s, kDatensicherung, c.when);
        // The case label and field name go into the failure message, because one loop checks
        // several cases.
        for (const auto& [f, v] : c.want) EXPECT_EQ(docMetaField(m, f), v) << c.what << " / " << f;
    }
    // An empty key gives defaults without storing anything.
    State s = fresh();
    // 02.01.2025 plus one year gives 02.01.2026.
    EXPECT_EQ(docMetaField(ensureDocMeta(s, "", at(2025, 1, 2)), "naechstePruefung"), "02.01.2026");
    EXPECT_TRUE(s.field("docMeta").empty());
}

// Builds two library copies, one own document with its `customDocs` entry, one own copy without an
// entry and one unknown key, then checks listing, titles, lookup and category.
TEST(DocumentLookups, OwnDocumentsLibraryOrderAndLostEntries) {
    State s = fresh();
    s.field("docs")["Playbook_DDoS.md"] = json::object{{"html", "x"}};
    s.field("docs")[kDatensicherung] = json::object{{"html", "y"}};
    s.list("customDocs").push_back(json::object{{"key", "custom-1-aaaaa.html"}, {"title", "Eigene Richtlinie"}});
    s.field("docs")["custom-1-aaaaa.html"] = json::object{{"html", "<h1>Eigene Richtlinie</h1>"}};
    // A working copy whose entry is gone (undo restores documents, not the list of own ones).
    s.field("docs")["custom-2-bbbbb.html"] = json::object{{"html", "<h1>Wieder &amp; da</h1><p></p>"}};
    // A key that is neither a library file nor shaped like an own document must not be listed.
    s.field("docs")["fremd.md"] = json::object{{"html", "?"}};
    // Library documents come in library order, not insertion order, so the backup guideline
    // precedes the DDoS playbook. Own documents follow, including the copy whose entry is gone.
    EXPECT_EQ(docListGefuehrt(s), (std::vector<std::string>{kDatensicherung, "Playbook_DDoS.md", "custom-1-aaaaa.html",
                                                           "custom-2-bbbbb.html"}));
    // Without an entry, the title comes from the copy's `h1` with the entity decoded.
    EXPECT_EQ(docMetaTitle(s, "custom-2-bbbbb.html"), "Wieder & da");
    // With neither entry nor copy, the key itself is the title.
    EXPECT_EQ(docMetaTitle(s, "custom-3-ccccc.html"), "custom-3-ccccc.html");
    const auto own = docByFile(s, "custom-1-aaaaa.html");
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->own);
    // Own documents carry no empty template html.
    EXPECT_TRUE(own->html_leer.empty());
    // The category follows the own document's title. A title with "Richtlinie" gives Richtlinien,
    // "Notizen" gives Sonstige.
    EXPECT_EQ(docKategorie(*own), "Richtlinien");
    s.list("customDocs").push_back(json::object{{"key", "custom-4-ddddd.html"}, {"title", "Notizen"}});
    EXPECT_EQ(docKategorie(*docByFile(s, "custom-4-ddddd.html")), "Sonstige");
    // The unknown key yields no entry.
    EXPECT_FALSE(docByFile(s, "fremd.md"));
}

// A fresh boot adopts the documents named by register 1, fills their metadata from its rows, sets
// the migration flag and persists only after a later save.
TEST(DocumentMigration, FreshStartAdoptsTheFortyNineDocumentsOfRegisterOne) {
    TestApp t;
    Core& c = t.boot();
    const auto keys = docListGefuehrt(c.state);
    EXPECT_EQ(keys.size(), 49u);
    // R1's fifty example rows name exactly 49 library documents.
    EXPECT_EQ(getRegRows(c.state, *registerByNr(1)).size(), 50u);
    // Every adopted copy starts as the library's empty template, and its status is Entwurf.
    for (const auto& k : keys) {
        EXPECT_EQ(textOf(findKey(*getDocWork(c.state, k), "html")), std::string(libraryDocByFile(k)->html_leer)) << k;
        EXPECT_EQ(metaOf(c.state, k, "status"), "Entwurf") << k;
    }
    EXPECT_EQ(metaOf(c.state, kDatensicherung, "version"), "1.0");
    EXPECT_EQ(metaOf(c.state, kDatensicherung, "verantwortlich"), "IT-Leitung");
    // The responsible person differs per document, so it is taken from the matching register row.
    EXPECT_EQ(metaOf(c.state, "04_Richtlinie fuer Clear Desk Policy.md", "verantwortlich"), "ISB");
    EXPECT_EQ(metaOf(c.state, kDatensicherung, "naechstePruefung"), "01.03.2027");
    // The flag marks the migration as done, so later loads skip it.
    EXPECT_TRUE(c.state.settings().at("r1MigratedToDocMeta").as_bool());
    // A first start writes nothing by itself; the first change saves the migrated record.
    t.timers.advance(0);
    EXPECT_EQ(t.storedRecord(), "");
    // The save is deferred, so the timer must run before the record holds the flag.
    c.persist.saveState();
    t.timers.advance(0);
    EXPECT_NE(t.storedRecord().find("\"r1MigratedToDocMeta\":true"), std::string::npos);

    // A second load changes nothing, even with a document removed meanwhile.
    c.state.field("docs").erase(kDatensicherung);
    State again = fresh();
    // `Merged` is the result of loading a stored record into a fresh state. `migrated` stays false
    // because the flag is already set, so 49 minus the removed copy leaves 48.
    EXPECT_EQ(loadState(again, serializeState(c.state), c.localTime()), LoadResult::Merged);
    EXPECT_FALSE(again.migrated);
    EXPECT_EQ(docListGefuehrt(again).size(), 48u);
}

// Columns are located by their heading text, not position. Rows are matched to library keys
// through the title normaliser, and a status is taken only if it is in the allowed list.
TEST(DocumentMigration, RowsTakeStatusOnlyFromTheListAndFindColumnsByHeading) {
    State s = fresh();
    // The heading set includes "Nächste Prüfung" with umlauts, so the column search must match
    // non-ASCII text.
    const std::vector<std::string_view> heads = {"Nr", "Bezeichnung", "Status", "Verantwortlich", "Nächste Prüfung"};
    json::array rows = {
        json::array{"1", "Richtlinie zur Datensicherung", "in Kraft", " Anna ", "01.02.2027"},
        json::array{"2", "06 - Richtlinie zur Datensicherung.docx", "freigegeben", "Doppelt", ""},
        json::array{"3", "Ransomware-Playbook", "FREIGEGEBEN", "", ""},
        json::array{"4", "Richtlinie für Gebäudesicherheit.pdf", "aufgehoben", "", ""},
        json::array{"5", "Unbekanntes Dokument", "Entwurf", "", ""},
    };
    // Row 1 and row 2 both name the backup guideline. Row 3 is the ransomware playbook, row 4 the
    // building security guideline with another extension, and row 5 matches nothing.
    migrateDocRows(s, heads, rows, at(2025, 12, 15));
    // "in Kraft" is not an allowed status, so the default Entwurf remains. Row 2's "freigegeben"
    // does not override, because the first matching row wins.
    EXPECT_EQ(metaOf(s, kDatensicherung, "status"), "Entwurf");
    EXPECT_EQ(metaOf(s, kDatensicherung, "verantwortlich"), "Anna");  // the first row that names it wins
    EXPECT_EQ(metaOf(s, kDatensicherung, "naechstePruefung"), "01.02.2027");
    // Status matching ignores letter case, and the stored value uses the list's spelling
    // "Freigegeben".
    EXPECT_EQ(metaOf(s, "Playbook_Ransomware.md", "status"), "Freigegeben");
    // "aufgehoben" is unknown, so the default is kept even though the title matched.
    EXPECT_EQ(metaOf(s, "33_Richtlinie für Gebäudesicherheit.md", "status"), "Entwurf");
    // Only the three matched documents are adopted. The unknown title in row 5 adds none.
    EXPECT_EQ(docListGefuehrt(s).size(), 3u);
}

// The normaliser drops the numeric prefix, the extension, digits, blanks and punctuation, and
// lower-cases letters including umlauts. Other non-ASCII letters are removed as whole characters.
TEST(DocumentMigration, TitleNormaliserWorksOnCharacters) {
    EXPECT_EQ(_docNorm(" 33_Richtlinie für Gebäudesicherheit.MD "), "richtliniefürgebäudesicherheit");
    EXPECT_EQ(_docNorm("Schlüssel-Straße"), "schlüsselstraße");
    // Other letters go whole, never as a stray byte of their sequence.
    EXPECT_EQ(_docNorm("Café – Übersicht"), "cafübersicht");
    // Leading digits and the `.html` extension are removed alike.
    EXPECT_EQ(_docNorm("2024 Bericht.html"), "bericht");
}

// Each case fills placeholders in `html` from master data with a fixed date and compares the
// result and the number of replacements.
TEST(Placeholders, FillFromMasterData) {
    const std::string today = "15.12.2025";
    struct Case {
        const char* what;
        json::object kunde;
        std::string html, want;
        int count;
    };
    // Values are HTML-escaped. Placeholder names ignore blanks and case, and Unternehmen, Firma
    // and Organisation are synonyms. An inserted value that itself names a placeholder is filled
    // later in the same call and counted, so "[Firma]" → "[Name]" → "Eva" counts 2. [Anschrift]
    // uses the street alone, while [Adresse] combines street, postcode and town. Spellings it does
    // not know stay, and without master data only the date is filled.
    const std::vector<Case> cases = {
        {"ampersand escaped", {{"organisation", "Müller & Söhne <GmbH>"}}, "<h1>Leitlinie der [Unternehmen]</h1>",
         "<h1>Leitlinie der Müller &amp; Söhne &lt;GmbH&gt;</h1>", 1},
        {"blanks and letter case", {{"organisation", "ACME"}}, "[ unternehmen ] [FIRMA] [Organisation]", "ACME ACME ACME", 3},
        {"a value naming a later placeholder", {{"organisation", "[Name]"}, {"ansprechpartner", "Eva"}}, "[Firma]", "Eva", 2},
        {"street alone", {{"strasse", "Hauptstr. 1"}}, "[Anschrift]", "Hauptstr. 1", 1},
        {"full address", {{"strasse", "Hauptstr. 1"}, {"plz", "12345"}, {"ort", "Köln"}}, "[Adresse], [Ort]",
         "Hauptstr. 1, 12345 Köln, Köln", 2},
        {"unknown spellings stay", {{"ansprechpartner", "Eva"}, {"rolle", "CISO"}},
         "[Name / Rolle] [Datum / jährlich] [Heutiges Datum] [Geschäftsführung]",
         "[Name / Rolle] [Datum / jährlich] [Heutiges Datum] [Geschäftsführung]", 0},
        {"no master data: only the date", {}, "<td>[Datum]</td><td>[ISB]</td>", "<td>15.12.2025</td><td>[ISB]</td>", 1},
    };
    for (const auto& c : cases) {
        // Starts from the blank master record so that fields not named by a case are present but
        // empty.
        json::object k = blankKunde();
        for (const auto& [f, v] : c.kunde) k[f] = v;
        const auto r = docFillPlaceholders(c.html, k, today);
        EXPECT_EQ(r.html, c.want) << c.what;
        EXPECT_EQ(r.count, c.count) << c.what;
    }
    // Filling twice replaces nothing the second time.
    json::object k = blankKunde();
    k["isb"] = "Ida";
    const auto once = docFillPlaceholders("[ISB] [Datum]", k, today);
    EXPECT_EQ(docFillPlaceholders(once.html, k, "16.12.2025").count, 0);
    // Open placeholders are merged regardless of case, so "[isb]" and "[ISB]" give one "ISB".
    // "[Name / Rolle]" is not reported, and the expected order is not the input order.
    EXPECT_EQ(docOpenPlaceholders("[Datum] [isb] [Tel.] [Firma] [Name / Rolle] [ISB]"),
              (std::vector<std::string>{"Firma", "Tel.", "ISB", "Datum"}));
}

// File names and print titles get the VdS10100_ prefix, lower case, underscores for blanks, ö→oe
// and Ü→ue, with other symbols dropped. An empty file name falls back to "dokument" while the
// print title stays bare. A 70-character title is cut to 60 characters in the file name and 50 in
// the print title.
TEST(DocumentExport, FileNamesAndPrintTitles) {
    // One entry is reused and only its title changes, since names depend on the title alone.
    DocEntry e;
    for (auto [title, file, print] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"Richtlinie zur Datensicherung", "VdS10100_richtlinie_zur_datensicherung.doc", "VdS10100_richtlinie_zur_datensicherung"},
             {"§§ — !!", "VdS10100_dokument.doc", "VdS10100_"},
             {"Größe & Übersicht", "VdS10100_groesse_uebersicht.doc", "VdS10100_groesse_uebersicht"},
             {std::string(70, 'a'), "VdS10100_" + std::string(60, 'a') + ".doc", "VdS10100_" + std::string(50, 'a')},
         }) {
        e.title = title;
        EXPECT_EQ(docExportFileName(e, ".doc"), file) << title;
        EXPECT_EQ(docPrintTitle(title), print) << title;
    }
}

// The Word export is an HTML file that starts with the UTF-8 byte order mark and carries the
// Office namespaces, the escaped title and print layout at 100 % zoom. The body html is inserted
// unchanged.
TEST(DocumentExport, WordFileOpensInPrintLayout) {
    const std::string f = docWordFile("A & B", "<h1>A</h1>");
    EXPECT_EQ(f.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(f.substr(3, 6), "<html ");
    for (const char* part : {"xmlns:o=\"urn:schemas-microsoft-com:office:office\"", "xmlns:w=\"urn:schemas-microsoft-com:office:word\"",
                             "xmlns=\"http://www.w3.org/TR/REC-html40\"", "<meta charset=\"utf-8\">", "<title>A &amp; B</title>",
                             "<w:View>Print</w:View><w:Zoom>100</w:Zoom>", "<body><h1>A</h1></body></html>"})
        EXPECT_NE(f.find(part), std::string::npos) << part;
}

// ---- the tab and the dialog on a booted core ---------------------------------------------

class DocsTab : public ::testing::Test {
protected:
    // Boots the app, runs the startup timers, then opens the documents tab so `html()` has a
    // rendered view.
    void SetUp() override {
        c = &t.boot();
        t.timers.advance(0);
        t.event("click", {node("button", {{"tab", "dokumente"}})});
    }
    // The rendered documents view as the fake DOM stores it.
    const std::string& html() { return t.dom.html["view-dokumente"]; }
    // The event path runs from the clicked button out to its card, so the handler finds the action
    // on the button and the key on the enclosing card.
    EventResult act(const std::string& key, const std::string& what) {
        return t.event("click", {node("button", {{"docact", what}}), node("div", {{"doccard", key}})});
    }
    std::string work(const std::string& key) {
        const auto* w = getDocWork(c->state, key);
        return w ? textOf(findKey(*w, "html")) : std::string("<none>");
    }
    // Counts audit entries whose `action` matches, to check how many log lines a sequence wrote.
    std::size_t auditCount(const std::string& action) {
        std::size_t n = 0;
        for (const auto& e : c->state.list("auditLog"))
            if (textOf(findKey(e.as_object(), "action")) == action) ++n;
        return n;
    }
    TestApp t;
    Core* c = nullptr;
};

// The DDoS playbook is not named by register 1, so it has no working copy after boot and its card
// offers adoption.
TEST_F(DocsTab, AdoptingAsksTemplateOrExampleAndOpensTheEditor) {
    const std::string key = "Playbook_DDoS.md";
    ASSERT_EQ(work(key), "<none>");
    EXPECT_NE(html().find("In System übernehmen"), std::string::npos);
    // The fake confirm answers false, meaning "Abbrechen", which picks the filled example as the
    // base.
    t.dialogs.confirms = {false};  // "Abbrechen" = the example
    act(key, "adopt");
    ASSERT_EQ(t.dialogs.confirmAsked.size(), 1u);
    EXPECT_EQ(t.dialogs.confirmAsked[0], "Dokument „DDoS-Playbook“ in das System übernehmen.\n\nOK = leere Vorlage als Basis\n"
                                         "Abbrechen = ausgefülltes Beispiel als Basis");
    // The copy is the library's example html because the dialog was declined.
    EXPECT_EQ(work(key), std::string(libraryDocByFile(key)->html_beispiel));
    // Adopting opens the editor on the new copy.
    EXPECT_EQ(c->documents.editorKey(), key);
    EXPECT_EQ(t.toast(), "Dokument übernommen – jetzt bearbeitbar");
    const auto& last = c->state.list("auditLog").back().as_object();
    EXPECT_EQ(textOf(findKey(last, "detail")), "DDoS-Playbook (Beispiel)");
    // The editor shows the copy through the sanitiser.
    EXPECT_EQ(t.dom.html["docEditArea"], work(key));
    EXPECT_GT(t.richText.sanitized, 0);
    // Adopting again never overwrites the copy.
    act(key, "adopt");
    EXPECT_EQ(t.dialogs.confirmAsked.size(), 1u);
}

// Text typed and then closed with Escape before the 600 ms autosave is saved on close without the
// save toast, and the pending autosave does not toast later.
TEST_F(DocsTab, TypingThenClosingWithinTheAutoSaveKeepsTheTextSilently) {
    const std::string key = kDatensicherung;
    act(key, "edit");
    t.richText.areas["#docEditArea"] = "<h1>Neu</h1><p>getippt</p>";
    t.event("input", {node("div", {{"docedit", "1"}}, "docEditArea")});
    // 300 ms is below the autosave delay, so the timer has not fired when Escape is pressed.
    t.clock.now += 300;
    // Clearing the toast first lets the checks below see whether closing or the timer shows the
    // save message.
    t.dom.text["#toast"] = "";
    t.key("Escape", false);
    EXPECT_FALSE(c->documents.modalOpen());
    EXPECT_EQ(work(key), "<h1>Neu</h1><p>getippt</p>");
    EXPECT_NE(t.toast(), "Dokument gespeichert");
    // The autosave timer, if still pending, must not toast after the editor has closed.
    t.timers.advance(1000);
    EXPECT_NE(t.toast(), "Dokument gespeichert");
    // The typed text reaches the stored record.
    EXPECT_NE(t.storedRecord().find("getippt"), std::string::npos);
}

// A flush as on page unload writes the editor's latest typing to storage without any timer being
// advanced.
TEST_F(DocsTab, UnloadWritesTheOpenEditorsTyping) {
    act(kDatensicherung, "edit");
    t.richText.areas["#docEditArea"] = "<p>zuletzt getippt</p>";
    t.event("input", {node("div", {{"docedit", "1"}}, "docEditArea")});
    c->flush();
    EXPECT_NE(t.storedRecord().find("zuletzt getippt"), std::string::npos);
}

// An autosave fires exactly 600 ms after the last input. Saves of the same document in a short
// span share one audit entry, a switch to another document starts a new one, and 61 s later a new
// entry is written.
TEST_F(DocsTab, AutoSaveAfterSixHundredMillisecondsCoalescesTheAuditEntry) {
    const std::string a = kDatensicherung, b = "Playbook_Ransomware.md";
    // Opens the editor on `key` only when it is not already open there, so consecutive edits of
    // one document stay in one editor session.
    auto type = [&](const std::string& key, const std::string& text) {
        if (c->documents.editorKey() != key) act(key, "edit");
        t.richText.areas["#docEditArea"] = text;
        t.event("input", {node("div", {{"docedit", "1"}}, "docEditArea")});
        // At 599 ms the copy still holds the old text, and one more millisecond triggers the save.
        t.timers.advance(599);
        EXPECT_NE(work(key), text);
        t.timers.advance(1);
        EXPECT_EQ(work(key), text);
    };
    type(a, "<p>1</p>");
    // A timed autosave, unlike closing, shows the save toast.
    EXPECT_EQ(t.toast(), "Dokument gespeichert");
    type(a, "<p>2</p>");
    // The second save of the same document added no entry.
    EXPECT_EQ(auditCount("Dokument bearbeitet"), 1u);
    type(b, "<p>3</p>");
    // a → b → a gives three entries: one per switch.
    type(a, "<p>4</p>");
    EXPECT_EQ(auditCount("Dokument bearbeitet"), 3u);
    // Moving the clock 61 s ahead puts the next save outside the coalescing window.
    t.clock.now += 61000;
    type(a, "<p>5</p>");
    EXPECT_EQ(auditCount("Dokument bearbeitet"), 4u);
}

// Bulk adoption copies every missing library template, fills placeholders in all copies including
// existing ones, writes metadata for all 85, and forms a single undo step.
TEST_F(DocsTab, BulkAdoptionIsOneUndoStepAndFillsPlaceholders) {
    // Ten adopted documents, one of them with text of its own.
    for (const auto& k : docListGefuehrt(c->state)) c->state.field("docs").erase(k);
    c->state.field("docMeta") = json::object();
    // The ten copies are the first library documents, each with its own text holding two
    // placeholders.
    for (int i = 0; i < 10; ++i) c->state.field("docs")[DATA_DOCS()[std::size_t(i)].file] = json::object{{"html", "<p>eigen [Unternehmen] [Datum]</p>"}};
    ensureKunde(c->state)["organisation"] = "ACME";
    // The undo count before, to show the whole action adds one step.
    const auto undoBefore = c->undo.undoCount();
    t.event("click", {node("button", {{"docbulk", "1"}})});
    t.event("click", {node("button", {{"confirm", "ok"}})});
    EXPECT_EQ(c->undo.undoCount(), undoBefore + 1);
    // 85 library documents minus 10 existing copies gives 75 newly adopted.
    EXPECT_EQ(t.toast(), "75 Vorlage(n) neu übernommen und mit Stammdaten befüllt");
    EXPECT_EQ(docListGefuehrt(c->state).size(), 85u);
    // An existing copy keeps its own text but has its placeholders filled, with the date taken
    // from the test clock.
    EXPECT_EQ(work(std::string(DATA_DOCS()[0].file)), "<p>eigen ACME 15.12.2025</p>");
    // Metadata was cleared above, so the bulk action creates records for all 85.
    EXPECT_EQ(c->state.field("docMeta").size(), 85u);
    // Counted across all 85: no template keeps a filled spelling.
    for (const auto& d : DATA_DOCS()) EXPECT_EQ(work(std::string(d.file)).find("[Unternehmen]"), std::string::npos) << d.file;
    const auto& last = c->state.list("auditLog").back().as_object();
    EXPECT_EQ(textOf(findKey(last, "action")), "Alle Vorlagen übernommen");
    // One undo removes all 75 new copies, leaving the ten.
    c->undo.undo();
    EXPECT_EQ(docListGefuehrt(c->state).size(), 10u);
}

// Started from the menu without master data, the action first warns, then adopts the 36 documents
// that boot had not adopted (85 − 49) and fills only the date.
TEST_F(DocsTab, BulkAdoptionWithoutMasterDataFillsOnlyTheDate) {
    // The warning comes before the confirmation, so the toast is checked before the confirm click.
    t.event("click", {node("button", {{"menu", "docsadoptall"}})});
    EXPECT_EQ(t.toast(), "Hinweis: Keine Stammdaten hinterlegt — Vorlagen werden trotzdem übernommen, Platzhalter bleiben offen");
    t.event("click", {node("button", {{"confirm", "ok"}})});
    EXPECT_EQ(c->frame.currentView(), "dokumente");
    // The message wording is the same even though no master data was used.
    EXPECT_EQ(t.toast(), "36 Vorlage(n) neu übernommen und mit Stammdaten befüllt");
    const std::string leit = work("08_Richtlinie zur Informationssicherheit.md");
    // [Unternehmen] stays open because no organisation is set, while [Datum] is filled from the
    // clock.
    EXPECT_NE(leit.find("[Unternehmen]"), std::string::npos);
    EXPECT_EQ(leit.find("[Datum]"), std::string::npos);
}

// Own documents get a generated key and an escaped `h1` with their title. Deleting one removes its
// copy and entry. Undo restores the copy but not the entry, and the copy is still listed with its
// `h1` title.
TEST_F(DocsTab, OwnDocumentsAreCreatedListedDeletedAndSurviveUndoWithoutTheirEntry) {
    // A title of blanks only creates nothing.
    t.dialogs.answers = {std::string("  ")};
    t.event("click", {node("button", {{"docaddown", "1"}})});
    EXPECT_TRUE(c->state.list("customDocs").empty());
    t.dialogs.answers = {std::string("Richtlinie <Test>")};
    t.event("click", {node("button", {{"docaddown", "1"}})});
    ASSERT_EQ(c->state.list("customDocs").size(), 1u);
    const std::string key = textOf(findKey(c->state.list("customDocs")[0].as_object(), "key"));
    // The key starts with "custom-", the creation time and a dash.
    EXPECT_EQ(key.rfind("custom-" + std::to_string(t.clock.now) + "-", 0), 0u);
    // Only the length of the part after the time is checked: five characters, then ".html".
    EXPECT_EQ(key.size(), std::string("custom-" + std::to_string(t.clock.now) + "-abcde.html").size());
    // The title is HTML-escaped in the heading, followed by an empty paragraph.
    EXPECT_EQ(work(key), "<h1>Richtlinie &lt;Test&gt;</h1><p></p>");
    EXPECT_EQ(c->documents.editorKey(), key);
    t.key("Escape", false);
    // The card in the tab shows the escaped title.
    EXPECT_NE(html().find("Richtlinie &lt;Test&gt;"), std::string::npos);
    // Deleted from the register, then undone: the copy is back, its entry is not (outside undo).
    t.event("click", {node("button", {{"docregdel", "1"}}), node("div", {{"docrow", key}})});
    t.event("click", {node("button", {{"confirm", "ok"}})});
    EXPECT_EQ(work(key), "<none>");
    EXPECT_EQ(t.toast(), "Eigenes Dokument gelöscht");
    c->undo.undo();
    // The `customDocs` entry stays deleted after undo.
    EXPECT_TRUE(c->state.list("customDocs").empty());
    const auto keys = docListGefuehrt(c->state);
    // The restored copy is listed last, after the library documents.
    EXPECT_EQ(keys.back(), key);
    // Its title comes back from the copy's heading with the entity decoded.
    EXPECT_EQ(docMetaTitle(c->state, key), "Richtlinie <Test>");
}

// Register fields store each input at once but write the audit entry only on blur. A status not in
// the allowed set is rejected, and a long value is rendered whole in its row.
TEST_F(DocsTab, RegisterFieldsStoreEveryKeystrokeAndWriteTheLogWhenLeft) {
    const std::string key = kDatensicherung;
    auto field = [&] {
        return std::vector<EventNode>{node("input", {{"docmeta", "naechstePruefung"}}), node("div", {{"docrow", key}})};
    };
    const auto logBefore = c->state.list("auditLog").size();
    // `focusin` carries the value before editing, so blur can tell what changed.
    t.event("focusin", field(), std::string("01.01.2026"));
    t.event("input", field(), std::string("0"));
    t.event("input", field(), std::string("02.02.2027"));
    EXPECT_EQ(metaOf(c->state, key, "naechstePruefung"), "02.02.2027");
    // Inputs alone wrote no log.
    EXPECT_EQ(c->state.list("auditLog").size(), logBefore);
    // Blur writes one entry with the document title, field name and new value.
    t.event("blur", field(), std::string("02.02.2027"));
    ASSERT_EQ(c->state.list("auditLog").size(), logBefore + 1);
    EXPECT_EQ(textOf(findKey(c->state.list("auditLog").back().as_object(), "detail")),
              "Richtlinie zur Datensicherung · naechstePruefung: 02.02.2027");
    // "Gelöscht" is not an allowed status, so the stored Entwurf is kept.
    t.event("change", {node("select", {{"docmeta", "status"}}), node("div", {{"docrow", key}})}, std::string("Gelöscht"));
    EXPECT_EQ(metaOf(c->state, key, "status"), "Entwurf");
    // The row shows long values whole (a value longer than a short string's buffer).
    const std::string owner = "Geschäftsführung und Informationssicherheitsbeauftragte";
    t.event("focusin", {node("input", {{"docmeta", "verantwortlich"}}), node("div", {{"docrow", key}})}, std::string(""));
    t.event("blur", {node("input", {{"docmeta", "verantwortlich"}}), node("div", {{"docrow", key}})}, owner);
    const auto& rows = t.dom.rows["docregrows"].rows;
    const auto keys = docListGefuehrt(c->state);
    // Rows are rendered in the order of `docListGefuehrt`, so the key's position there is its row
    // index.
    const auto at = std::size_t(std::find(keys.begin(), keys.end(), key) - keys.begin());
    ASSERT_LT(at, rows.size());
    // The full 55-character value must appear in the input's value attribute.
    EXPECT_NE(rows[at].find("value=\"" + owner + "\""), std::string::npos);
}

// A search hides groups without hits, opens groups with hits, hides non-matching cards and reports
// the hit count. An empty result shows the notice, and reset restores everything.
TEST_F(DocsTab, SearchHidesGroupsWithoutHitsAndOpensTheOthers) {
    t.event("input", {node("input", {{"docsearch", "1"}})}, std::string("playbook"));
    EXPECT_TRUE(t.dom.hasClass("[data-docgroup=\"Richtlinien\"]", "is-hidden"));
    EXPECT_FALSE(t.dom.hasClass("[data-docgroup=\"Playbooks\"]", "is-hidden"));
    EXPECT_TRUE(t.dom.hasClass("[data-docgroup=\"Playbooks\"]", "open"));
    // The own documents group stays visible during this search.
    EXPECT_FALSE(t.dom.hasClass("[data-docgroup=\"Eigene Dokumente\"]", "is-hidden"));
    EXPECT_TRUE(t.dom.hasClass("[data-doccard=\"" + std::string(kDatensicherung) + "\"]", "is-hidden"));
    EXPECT_NE(t.dom.text["#docSearchCount"].find(" Treffer"), std::string::npos);
    // A query with no hits shows the empty-result notice.
    t.event("input", {node("input", {{"docsearch", "1"}})}, std::string("zzz-nichts"));
    EXPECT_FALSE(t.dom.hasClass("#docSearchEmpty", "is-hidden"));
    // Reset shows every group again and hides the notice.
    t.event("click", {node("button", {{"docsearchreset", "1"}})});
    EXPECT_FALSE(t.dom.hasClass("[data-docgroup=\"Richtlinien\"]", "is-hidden"));
    EXPECT_TRUE(t.dom.hasClass("#docSearchEmpty", "is-hidden"));
}

// Printing sets the window title to the print title, renders into the print root and prints 60 ms
// later. A late "finished" from a first print must not reset a second print's title, and the app
// title returns after a further delay.
TEST_F(DocsTab, PrintingTwiceKeepsTheApplicationTitle) {
    act(kDatensicherung, "pdf");
    EXPECT_EQ(t.dom.title, "VdS10100_richtlinie_zur_datensicherung");
    EXPECT_NE(t.dom.html["printRoot"].find("class=\"doc-print\""), std::string::npos);
    // The print call is deferred by 60 ms.
    t.timers.advance(60);
    EXPECT_EQ(t.printer.prints, 1);
    // The second print starts while the first print's title reset is still pending.
    t.timers.advance(500);
    act("Playbook_Ransomware.md", "pdf");
    // The first print's late "finished" must not take the second print's title away.
    t.printer.afterPrint();
    EXPECT_EQ(t.dom.title, "VdS10100_ransomware_playbook");
    t.timers.advance(60);
    EXPECT_EQ(t.printer.prints, 2);
    EXPECT_EQ(t.dom.title, "VdS10100_ransomware_playbook");
    // 1500 ms after the second print, the title returns to the app's own.
    t.timers.advance(1500);
    EXPECT_EQ(t.dom.title, DOCUMENT_TITLE);
    // Without a print root nothing is printed.
    t.printer.root = false;
    act(kDatensicherung, "pdf");
    EXPECT_EQ(t.toast(), "Druckausgabe nicht verfügbar");
    EXPECT_EQ(t.printer.prints, 2);
}

// The example view prints the library example (it contains "Musterfirma") rather than the working
// copy, while the Word download uses the working copy.
TEST_F(DocsTab, ExampleViewPrintsTheExampleAndWordUsesTheWorkingCopy) {
    const std::string key = kDatensicherung;
    (*getDocWork(c->state, key))["html"] = "<h1>Arbeitskopie</h1>";
    // The working copy is overwritten first, so the checks can tell which source was printed.
    act(key, "beispiel");
    t.event("click", {node("button", {{"docmodal", "printview"}, {"dockey", key}, {"docmode", "beispiel"}})});
    EXPECT_NE(t.dom.html["printRoot"].find("Musterfirma"), std::string::npos);
    EXPECT_EQ(t.dom.html["printRoot"].find("Arbeitskopie"), std::string::npos);
    // The Word action downloads the working copy with the file name from `docExportFileName` and
    // the Word MIME type with UTF-8.
    act(key, "word");
    ASSERT_EQ(t.files.downloads.size(), 1u);
    EXPECT_EQ(t.files.downloads[0].name, "VdS10100_richtlinie_zur_datensicherung.doc");
    EXPECT_EQ(t.files.downloads[0].mime, "application/msword;charset=utf-8");
    EXPECT_NE(t.files.downloads[0].content.find("<body><h1>Arbeitskopie</h1></body>"), std::string::npos);
}

// Filling from master data replaces the placeholders in the working copy with escaped values,
// reports the count and opens the editor. A second fill finds nothing left and says so.
TEST_F(DocsTab, FillingFromTheViewCreatesTheCopyAndReportsASecondFillAsEmpty) {
    const std::string key = "08_Richtlinie zur Informationssicherheit.md";
    ensureKunde(c->state)["organisation"] = "ACME & Co";
    act(key, "adopt");  // no confirm answer: the example (holds no placeholders)
    // Puts a placeholder into the copy directly, because the example used on adoption has none.
    c->state.field("docs")[key].as_object()["html"] = "<h1>Leitlinie der [Unternehmen]</h1>";
    // Closes the editor first, so the check below shows that the fill itself opened it again.
    c->documents.closeDocModal();
    // "&" in the organisation is escaped as `&amp;` in the filled html.
    c->documents.docFillFromStammdaten(key, true);
    EXPECT_EQ(work(key), "<h1>Leitlinie der ACME &amp; Co</h1>");
    EXPECT_EQ(t.toast(), "1 Platzhalter aus Stammdaten eingesetzt — bitte prüfen");
    EXPECT_EQ(c->documents.editorKey(), key);
    t.richText.areas["#docEditArea"] = work(key);
    // The editor area holds the filled text, so the second fill finds no placeholder.
    c->documents.docFillFromStammdaten(key, false);
    EXPECT_EQ(t.toast(), "Keine passenden Platzhalter gefunden oder keine Stammdaten gesetzt");
}

// `jumpTo` switches to the documents tab at once but opens the modal only after a 90 ms timer. A
// document without a copy opens its template view and scrolls to its card, an adopted one opens
// the editor, and an unknown key changes nothing.
TEST_F(DocsTab, AJumpFromAnotherTabOpensTheEditorOrTheTemplateAfterTheTabShows) {
    t.event("click", {node("button", {{"tab", "register"}})});
    c->documents.jumpTo("Playbook_DDoS.md");
    EXPECT_EQ(c->frame.currentView(), "dokumente");
    EXPECT_FALSE(c->documents.modalOpen());
    // The modal appears only after the 90 ms delay.
    t.timers.advance(90);
    EXPECT_TRUE(c->documents.modalOpen());
    // The viewer, not the editor, because the DDoS playbook has no copy.
    EXPECT_FALSE(c->documents.editorKey());
    ASSERT_FALSE(t.dom.scrolls.empty());
    EXPECT_EQ(t.dom.scrolls.back().selector, "[data-doccard=\"Playbook_DDoS.md\"]");
    c->documents.jumpTo(kDatensicherung);
    t.timers.advance(90);
    EXPECT_EQ(c->documents.editorKey(), kDatensicherung);
    // An unknown key leaves the open editor as it was.
    c->documents.jumpTo("gibt-es-nicht.md");
    t.timers.advance(90);
    EXPECT_EQ(c->documents.editorKey(), kDatensicherung);
}

// Opening an unknown key shows nothing. A `docopen` button opens the viewer in the requested mode,
// and the button in the requirements tab switches to the documents tab.
TEST_F(DocsTab, RequirementDocumentChipsOpenTheViewer) {
    c->documents.openDocView("nicht-da.md", "leer");
    EXPECT_FALSE(c->documents.modalOpen());
    // The mode "beispiel" shows the example html, recognised by "Musterfirma".
    t.event("click", {node("button", {{"docopen", "beispiel"}, {"dockey", kDatensicherung}})});
    EXPECT_TRUE(c->documents.modalOpen());
    EXPECT_NE(t.dom.html["docViewBody"].find("Musterfirma"), std::string::npos);
    t.key("Escape", false);
    t.event("click", {node("button", {{"tab", "anforderungen"}})});
    t.event("click", {node("button", {{"docstab", "1"}})});
    EXPECT_EQ(c->frame.currentView(), "dokumente");
}

// ---- master data -------------------------------------------------------------------------

TEST(Stammdaten, AFieldVisitIsOneUndoStepWithOneCoalescedLogEntry) {
    // One field visit, from focus through several inputs to blur, forms one undo step and one log
    // entry. The value is stored untrimmed while the header shows it trimmed, and undo restores
    // the placeholder dash.
    TestApp t;
    Core& c = t.boot();
    t.event("click", {node("button", {{"tab", "stammdaten"}})});
    EXPECT_NE(t.dom.html["view-stammdaten"].find("Stammdaten / Kundendaten"), std::string::npos);
    // `undoField` on the input marks it for the focus-to-blur undo grouping.
    const auto field = std::vector<EventNode>{node("input", {{"stamm", "organisation"}, {"undoField", "1"}})};
    const auto logBefore = c.state.list("auditLog").size();
    t.event("focusin", field, std::string(""));
    for (const char* v : {"A", "AC", "ACME "}) t.event("input", field, std::string(v));
    t.event("blur", field, std::string("ACME "));
    EXPECT_EQ(c.undo.undoCount(), 1u);
    EXPECT_EQ(c.state.list("auditLog").size(), logBefore + 1);
    EXPECT_EQ(textOf(findKey(ensureKunde(c.state), "organisation")), "ACME ");  // stored as typed
    // The header trims the stored "ACME ".
    EXPECT_EQ(t.dom.text["#hdrOrg"], "Mandant: ACME");
    c.undo.undo();
    EXPECT_EQ(t.dom.text["#hdrOrg"], "Mandant: –");
}

// Logos above about 1.5 MB decoded are refused and accepted below that. The size is worked out
// from the base64 length and padding, and a stored value that is not image data is never rendered.
TEST(Stammdaten, LogoSizeLimitAndOnlyImageDataShown) {
    TestApp t;
    Core& c = t.boot();
    t.event("click", {node("button", {{"tab", "stammdaten"}})});
    // `bytes / 3 * 4` characters encode exactly `bytes` bytes, e.g. 1500000 → 2000000 characters.
    auto logoOf = [](std::size_t bytes) {
        // Base64 of `bytes` bytes (a multiple of three keeps the arithmetic exact).
        return "data:image/png;base64," + std::string(bytes / 3 * 4, 'A');
    };
    // 1500003 bytes is over the limit, so nothing is stored.
    c.stammdaten.handleStammLogo("gross.png", logoOf(1500003));
    EXPECT_EQ(t.toast(), "Logo zu groß (max. ca. 1,5 MB)");
    EXPECT_EQ(textOf(findKey(ensureKunde(c.state), "logo")), "");
    // Exactly 1500000 bytes passes and the image is shown.
    c.stammdaten.handleStammLogo("passt.png", logoOf(1500000));
    EXPECT_EQ(t.toast(), "Kundenlogo gespeichert");
    EXPECT_NE(t.dom.html["view-stammdaten"].find("<img src=\"data:image/png;base64,"), std::string::npos);
    // Four base64 characters decode to 3 bytes, and one `=` of padding takes one away, giving 2.
    EXPECT_EQ(dataUrlBytes("data:image/png;base64,QUJD"), 3u);
    EXPECT_EQ(dataUrlBytes("data:image/png;base64,QUI="), 2u);
    // A stored address that is no image's data is never put into an image.
    ensureKunde(c.state)["logo"] = "https://example.invalid/x.png";
    // Re-renders so the view reflects the value set directly in state.
    c.frame.renderView("stammdaten");
    EXPECT_EQ(t.dom.html["view-stammdaten"].find("example.invalid"), std::string::npos);
    // Removing the logo confirms with a toast.
    t.event("click", {node("button", {{"stammlogo", "remove"}})});
    EXPECT_EQ(t.toast(), "Kundenlogo entfernt");
}

}  // namespace
}  // namespace meridal
