/*
 * Checks the supplier assessment feature from end to end against the fake ports. It covers the
 * question catalogues and their weights, the full and short scoring modes with their traffic
 * lights, and name slugs and store keys. It also covers the supplier tab's questionnaire, filters
 * and undo, the PDF layout and answer import, the .eml mail draft, and the printed reports. Pure
 * functions are called directly. Anything that needs state goes through SupplierApp, which writes
 * R27 rows and optional stored JSON into fake storage, boots the core and opens the supplier tab.
 * The form helper builds the JSON the fake PDF port returns on import, so each import test only
 * varies that string.
 */
#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "platform/base64.hpp"
#include "registers/rows.hpp"
#include "suppliers/eml.hpp"
#include "suppliers/import.hpp"
#include "suppliers/pdf_fonts.hpp"
#include "suppliers/pdf_layout.hpp"
#include "suppliers/suppliers.hpp"
#include "suppliers/view_parts.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

const CivilDate kToday{2025, 12, 15};  // the fake clock's local day

// Gives every yes_no question of the full catalogue the same value and leaves every other format
// unanswered, which is the base that the tables below layer single answers onto.
LfAnswers allYesNo(const std::string& v) {
    LfAnswers a;
    for (const auto& q : DATA_LIEFERANTEN_FRAGEN())
        if (q.format == "yes_no") a[std::string(q.id)] = v;
    return a;
}

// Fixes the catalogue shape: 37 full questions whose weights sum to 123, every text encodable for
// the PDF, and every scale question explaining what 1 means. The short set has 8 questions, 5 of
// them critical.
TEST(SupplierCatalogue, SetsAreCompleteWeightedAndEncodable) {
    const auto full = DATA_LIEFERANTEN_FRAGEN();
    ASSERT_EQ(full.size(), 37u);
    int total = 0;
    for (const auto& q : full) {
        total += q.weight;
        // q.id[3] is the category letter after the lf_ prefix, so lf_c2 must cite Art.21(2)(c).
        EXPECT_EQ(q.nis2, "Art.21(2)(" + std::string(1, q.id[3]) + ")") << q.id;
        for (auto t : {q.text, q.help}) EXPECT_FALSE(lfFirstUnencodable(t)) << q.id;
        if (q.format == "scale_1_5") {
            EXPECT_NE(q.help.find("1 = "), std::string_view::npos) << q.id;
        }
    }
    EXPECT_EQ(total, 123);
    // Ten categories in catalogue order; score breakdowns follow this order, which is why
    // breakdown[3] below is category d and breakdown[5] is the sixth name.
    const std::vector<std::string> cats = lfKategorienInOrder();
    ASSERT_EQ(cats.size(), 10u);
    EXPECT_EQ(cats.front(), "Risikomanagement & ISMS");
    EXPECT_EQ(cats.back(), "MFA & gesicherte Kommunikation");
    int krit = 0;
    for (const auto& q : DATA_LF_FRAGEN_NIS2_RESID()) {
        krit += q.krit;
        for (auto t : {q.text, q.help, q.nis2}) EXPECT_FALSE(lfFirstUnencodable(t)) << q.id;
    }
    EXPECT_EQ(DATA_LF_FRAGEN_NIS2_RESID().size(), 8u);
    EXPECT_EQ(krit, 5);
}

// Each row checks score, light and number of critical findings, and that the breakdown keeps all
// ten entries even when nothing is answered.
TEST(SupplierScore, FullModeTable) {
    // 23 of 40 weight points: five yes_no "ja" (20 of 20), a text answer (2.5 of 5), f3 "2" (0.5
    // of 2), the other four scale questions unanswered (0 of 13); everything excludable "n_a".
    LfAnswers of40 = allYesNo("n_a");
    for (const char* id : {"lf_a1", "lf_a2", "lf_a3", "lf_b2", "lf_b3"}) of40[id] = "ja";
    of40["lf_b1"] = "Meldung durch den ISB per Telefon und E-Mail binnen 24 Stunden";
    of40["lf_f3"] = "2";
    // e3 is excluded by the raw value n_a and j1 by its option label, so both spellings leave the
    // weight pool.
    of40["lf_e3"] = "n_a";
    of40["lf_j1"] = "Nicht zutreffend";
    // 42.25 of 50 = 84.5 %.
    LfAnswers of50 = allYesNo("n_a");
    // Trace: 42.25 / 50 = 84.5 %, which rounds half up to 85 and is already green; 84 would be
    // yellow, as lfAmpelFromScore(84) shows further down.
    for (const char* id : {"lf_a1", "lf_a3", "lf_b2", "lf_b3", "lf_c2", "lf_c3", "lf_c4"}) of50[id] = "ja";
    of50["lf_a2"] = "nein";
    of50.insert({{"lf_a4", "4"}, {"lf_b1", "siehe Anlage"}, {"lf_b4", "5"}, {"lf_c1", "5"}, {"lf_d4", "5"}, {"lf_f3", "4"},
                 {"lf_e3", "n_a"}, {"lf_j1", "n_a"}});
    LfAnswers allJa = allYesNo("ja");
    allJa.insert({{"lf_a4", "5"}, {"lf_b1", "x"}, {"lf_b4", "5"}, {"lf_c1", "5"}, {"lf_d4", "5"}, {"lf_f3", "5"},
                  {"lf_e3", "1"}, {"lf_j1", "Ja, flächendeckend"}});
    struct Case {
        const char* what;
        LfAnswers a;
        int score;
        const char* ampel;
        std::size_t critical;
    };
    // Trace for the of40 row: 23 / 40 = 57.5 %, rounded up to 58, which is below the yellow floor
    // of 60 and so red.
    const Case cases[] = {
        {"empty", {}, 0, "rot", 13},
        {"all yes_no n/a", allYesNo("n_a"), 0, "rot", 3},
        {"23 of 40 rounds up", of40, 58, "rot", 1},  // b4 unanswered (weight 4) is critical
        {"84.5 rounds to green", of50, 85, "gruen", 1},
        {"everything best", allJa, 98, "gruen", 0},  // the text answer counts half: 120.5 / 123
    };
    for (const auto& c : cases) {
        const LfScore r = computeLieferantenScore(c.a);
        EXPECT_EQ(r.score, c.score) << c.what;
        EXPECT_EQ(r.ampel, c.ampel) << c.what;
        EXPECT_EQ(lfCollectCritical(c.a).size(), c.critical) << c.what;
        ASSERT_EQ(r.breakdown.size(), 10u) << c.what << ": every category has its entry";
    }
    // Excluded answers leave the category's weights: all yes_no n/a empties category "d" but d4.
    const LfScore na = computeLieferantenScore(allYesNo("n_a"));
    // With every yes_no excluded, category d keeps only d4's weight of 3 and category f only f3's
    // weight of 2; excluded weight is not counted as missed.
    EXPECT_EQ(na.breakdown[3].max, 3);
    EXPECT_EQ(na.breakdown[5].name, "Wirksamkeitsbewertung");
    EXPECT_EQ(na.breakdown[5].max, 2);
    EXPECT_EQ(computeLieferantenScore(of40).breakdown[0].pct, 80);  // 12 of 15, a4 unanswered
}

// A select answer may be stored as its value or as its displayed label, and both must give the
// same quarter count, criticality and label. Unknown text counts as zero and critical but is shown
// verbatim; the empty answer shows as unanswered.
TEST(SupplierScore, SelectAnswersByValueLabelOrNotApplicable) {
    const LfFrage& j1 = *lfFrageById("lf_j1");
    struct Case {
        const char* answer;
        std::optional<int> quarters;
        bool critical;
        const char* label;
    };
    for (const Case& c : {Case{"n_a", std::nullopt, false, "Nicht zutreffend"},
                          Case{"Nicht zutreffend", std::nullopt, false, "Nicht zutreffend"},
                          Case{"0.5", 2, false, "Ja, teilweise"}, Case{"Ja, teilweise", 2, false, "Ja, teilweise"},
                          Case{"Nein", 0, true, "Nein"}, Case{"0", 0, true, "Nein"}, Case{"", 0, true, "— (unbeantwortet)"},
                          Case{"Vielleicht", 0, true, "Vielleicht"}}) {
        // lfNormalize returns quarters of the weight: 0.5 becomes 2 and nein becomes 0, while not
        // applicable yields no value at all, so the question drops out of the pool.
        EXPECT_EQ(lfNormalize(j1, c.answer), c.quarters) << c.answer;
        EXPECT_EQ(lfIsCriticalAnswer(j1, c.answer), c.critical) << c.answer;
        EXPECT_EQ(lfAnswerLabel(j1, c.answer), c.label) << c.answer;
    }
    // A PDF answer (label) scores exactly like the same answer given in the program (value).
    LfAnswers program = allYesNo("ja"), imported = program;
    program["lf_j1"] = "0.5";
    program["lf_e3"] = "n_a";
    imported["lf_j1"] = "Ja, teilweise";
    // A not-applicable label with a suffix in brackets still excludes the question, so both maps
    // score the same.
    imported["lf_e3"] = "Nicht zutreffend (keine Eigenentwicklung)";
    EXPECT_EQ(computeLieferantenScore(program).score, computeLieferantenScore(imported).score);
    // Light bands, proven at their edges: 85 and up green, 60 to 84 yellow, below 60 red, and no
    // score grey.
    EXPECT_EQ(lfAmpelFromScore(84), "gelb");
    EXPECT_EQ(lfAmpelFromScore(60), "gelb");
    EXPECT_EQ(lfAmpelFromScore(59), "rot");
    EXPECT_EQ(lfAmpelFromScore(std::nullopt), "grau");
    // A scale value outside 1 to 5 reads as unanswered; one inside reads as n / 5.
    EXPECT_EQ(lfAnswerLabel(*lfFrageById("lf_a4"), "6"), "— (unbeantwortet)");
    EXPECT_EQ(lfAnswerLabel(*lfFrageById("lf_a4"), "3"), "3 / 5");
}

// Short mode scores only the eight residual questions. Green also needs every critical one
// answered ja and a certificate whose expiry day is today or later, judged against the day passed
// in.
TEST(SupplierScore, ShortModeTable) {
    LfAnswers critJa;
    // Critical questions get ja and the rest nein, so the score reflects the critical ones alone.
    for (const auto& q : DATA_LF_FRAGEN_NIS2_RESID()) critJa[std::string(q.id)] = q.krit ? "ja" : "nein";
    LfAnswers oneNo = critJa;
    oneNo["resid_scope"] = "nein";
    LfAnswers critNa = critJa;
    critNa["resid_scope"] = "n_a";
    // Builds an ISO 27001 certificate record that expires on the given day; an empty or unreadable
    // day counts as no valid certificate.
    auto zert = [](const char* bis) { return json::object{{"iso27001", true}, {"gueltigBis", bis}}; };
    struct Case {
        const char* what;
        LfAnswers a;
        const char* bis;
        int score;
        const char* ampel;
    };
    // The first four rows share their answers and so their score of 63; only the expiry day moves
    // the light between green and yellow. One critical nein forces red, and a critical n_a caps
    // the light at yellow.
    const Case cases[] = {
        {"critical ja, valid until today", critJa, "2025-12-15", 63, "gruen"},
        {"expired yesterday", critJa, "2025-12-14", 63, "gelb"},
        {"no expiry date", critJa, "", 63, "gelb"},
        {"unreadable expiry date", critJa, "bald", 63, "gelb"},
        {"one critical nein", oneNo, "2026-12-31", 50, "rot"},
        {"critical n/a rules out green", critNa, "2026-12-31", 57, "gelb"},
        {"nothing answered", {}, "2026-12-31", 0, "rot"},
    };
    for (const auto& c : cases) {
        const LfScore r = computeLieferantenScoreKurz(c.a, zert(c.bis), kToday);
        EXPECT_EQ(r.score, c.score) << c.what;
        EXPECT_EQ(r.ampel, c.ampel) << c.what;
        ASSERT_EQ(r.breakdown.size(), 1u);
        EXPECT_EQ(r.breakdown[0].name, "NIS-2-Residualfragen");
    }
    // gewertet counts the questions in the pool, all eight when nothing is excluded, even with no
    // answers.
    EXPECT_EQ(computeLieferantenScoreKurz({}, zert(""), kToday).gewertet, 8);
}

// lfSlug spells out German umlauts and ß, drops other non-ASCII letters, turns runs of other
// characters into one hyphen and trims the ends; an empty result falls back to lieferant. lfKey
// only trims and lowercases, keeping umlauts.
TEST(SupplierNames, SlugAndKey) {
    for (const auto& [in, want] : std::vector<std::pair<std::string, std::string>>{
             {"Müller & Söhne GmbH", "mueller-soehne-gmbh"}, {"&&& !!!", "lieferant"}, {"", "lieferant"},
             {"  ÖKO-Service  Straße 5 ", "oeko-service-strasse-5"}, {"Café Zoë", "caf-zo"}})
        EXPECT_EQ(lfSlug(in), want) << in;
    EXPECT_EQ(lfKey("  ÖKO-Service GmbH "), "öko-service gmbh");
}

using Rows = std::vector<std::vector<std::string>>;

// A record with these R27 rows (name, contact, …) and stores, booted on the fakes.
struct SupplierApp {
    TestApp t;
    Core* c = nullptr;
    // rows become the R27 register as arrays of strings. extra, when given, must parse to a JSON
    // object holding the rest of the stored record; its register key is replaced by the R27 rows.
    // inHost goes to TestApp.
    explicit SupplierApp(Rows rows, const std::string& extra = "", bool inHost = false)
        : t(inHost) {
        json::array r27;
        for (auto& row : rows) {
            json::array a;
            for (auto& cell : row) a.emplace_back(json::string(cell));
            r27.emplace_back(std::move(a));
        }
        json::object rec = extra.empty() ? json::object() : json::parse(extra).as_object();
        rec["register"] = json::object{{regKey(27), std::move(r27)}};
        // The record is stored serialised under STORAGE_KEY, so boot loads it like saved data.
        t.storage.items[STORAGE_KEY] = json::serialize(rec);
        c = &t.boot();
        // Opening the tab renders view-lieferanten, which html() then reads.
        t.event("click", {node("button", {{"tab", "lieferanten"}})});
    }
    std::string html() { return t.dom.html["view-lieferanten"]; }
    // Reads live state, so it sees undo and redraws; column 9 holds the assessment summary.
    std::string r27Cell(std::size_t row, std::size_t col) { return regCell(getRegRows(c->state, *registerByNr(27))[row], col); }
    // History of the store that a name resolves to; names with equal keys share it.
    const json::array& history(const std::string& name) { return lfAssessments(lfStore(c->state, name)); }
};

// Two spellings of ACME share one store and the first row wins the row index, while the empty row
// yields no supplier. The stored lieferanten array is moved into lieferantenAssessments under its
// lowercased key, so the state ends with two stores.
TEST(SupplierStore, EqualKeysShareAStoreAndMigratedKeysAreFound) {
    SupplierApp app(Rows{{" ACME "}, {"acme"}, {""}, {"ÖKO-Service"}},
                    R"j({"lieferanten":[{"name":"ÖKO-Service","kategorie":"Auftragsverarbeiter (AVV)","assessments":[{"score":70,"ampel":"gelb","mode":"voll"}]}]})j");
    const auto list = lfSuppliers(app.c->state);
    ASSERT_EQ(list.size(), 3u) << "a row without a name is no supplier";
    EXPECT_EQ(list[0].key, "acme");
    EXPECT_EQ(list[0].store, list[1].store);
    EXPECT_EQ(lfByName(app.c->state, "ACME")->rowIndex, 0u);
    ASSERT_NE(list[2].last, nullptr) << "the migrated history sits under the key every lookup uses";
    EXPECT_EQ(list[2].kategorie, "Auftragsverarbeiter (AVV)");
    EXPECT_EQ(lfLatest(list[2])->score, 70);
    EXPECT_EQ(app.c->state.root.at("lieferantenAssessments").as_object().size(), 2u);
}

// Finishing with no answers still records a snapshot: score 0, red, summary in R27 column 9, toast
// and audit entry. Undo reverts the register row but not the assessment history.
TEST(SupplierTab, ClosingAnEmptyQuestionnaireRecordsRedAndUndoKeepsTheSnapshot) {
    SupplierApp app(Rows{{"ACME Hosting", "Frau Weber"}});
    EXPECT_NE(app.html().find("Bewertungsübersicht"), std::string::npos);
    EXPECT_NE(app.html().find("id=\"reg-27\""), std::string::npos) << "the R27 card stays the data basis";
    // lfstart carries the supplier key, the trimmed lowercased name.
    app.t.event("click", {node("button", {{"lfstart", "acme hosting"}})});
    EXPECT_NE(app.html().find("NIS-2-Selbstbewertung: ACME Hosting"), std::string::npos);
    EXPECT_NE(app.html().find("Vorläufiger Score"), std::string::npos);
    app.t.event("click", {node("button", {{"lffinish", "1"}})});
    EXPECT_EQ(app.r27Cell(0, 9), "Score 0/100 (Rot, 15.12.2025)");
    ASSERT_EQ(app.history("ACME Hosting").size(), 1u);
    EXPECT_EQ(app.t.toast(), "Assessment abgeschlossen — Score 0 (Rot)");
    EXPECT_NE(app.html().find("Verlauf (1 Assessment)"), std::string::npos);
    const auto& log = app.c->state.list("auditLog");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().at("detail"), "ACME Hosting · Score 0/100 (Rot)");

    app.c->undo.undo();
    EXPECT_EQ(app.r27Cell(0, 9), "") << "undo restores the register row";
    EXPECT_EQ(app.history("ACME Hosting").size(), 1u) << "the snapshot stays";
}

// Answering only updates the live score line, so the form is not redrawn while typing; 5 of 123
// points is 4.07 %, shown as 4. Setting iso27001 switches the open draft to short mode and keeps
// its answers. Choosing voll again switches back and sets the supplier's lfForceVoll override.
TEST(SupplierTab, ALiveAnswerUpdatesTheLineWithoutRedrawAndCertificationSwitchesTheDraft) {
    SupplierApp app(Rows{{"Cloud AG"}});
    app.t.event("click", {node("button", {{"lfstart", "cloud ag"}})});
    const std::string before = app.html();
    app.t.event("change", {node("input", {{"lfans", "lf_a1"}})}, std::string("ja"));
    EXPECT_EQ(app.html(), before) << "the form is not drawn again while answering";
    EXPECT_NE(app.t.dom.html["[data-lflive]"].find("<b>4</b>"), std::string::npos);  // 5 of 123
    app.c->suppliers.lfSetZertField("Cloud AG", "iso27001", true);
    EXPECT_EQ(app.c->suppliers.draft->mode, "kurz");
    EXPECT_NE(app.html().find("NIS-2-Residualfragen (8)"), std::string::npos);
    EXPECT_EQ(app.c->suppliers.draft->answers.at("lf_a1"), "ja") << "answers stay in the draft";
    app.t.event("click", {node("button", {{"lfscope", "voll"}})});
    EXPECT_EQ(app.c->suppliers.draft->mode, "voll");
    EXPECT_TRUE(lfForceVoll(app.c->state, "Cloud AG"));
    const auto& log = app.c->state.list("auditLog");
    EXPECT_EQ(log.back().at("detail"), "Cloud AG · iso27001: ja");
}

// Certification text fields write at most one audit entry per supplier and field per minute. Four
// changes 5 seconds apart make one entry, a change more than a minute after the first makes
// another, and a different field makes its own.
TEST(SupplierTab, CertificationTextsAreAuditedOncePerMinuteOfTyping) {
    SupplierApp app(Rows{{"Cloud AG"}});
    const auto& log = app.c->state.list("auditLog");
    const auto before = log.size();
    for (const char* typed : {"Z", "ZE", "ZE-1", "ZE-12"}) {  // one entry per keystroke would flood the log
        app.c->suppliers.lfSetZertField("Cloud AG", "zertNr", typed);
        app.t.clock.now += 5000;
    }
    EXPECT_EQ(lfGetZert(app.c->state, "Cloud AG").at("zertNr"), "ZE-12");
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_EQ(log.back().at("action"), "Zertifizierung geändert");
    EXPECT_EQ(log.back().at("detail"), "Cloud AG · zertNr aktualisiert");
    app.t.clock.now += 61000;
    app.c->suppliers.lfSetZertField("Cloud AG", "zertNr", "ZE-123");
    EXPECT_EQ(log.size(), before + 2) << "a minute later the next visit is logged again";
    app.c->suppliers.lfSetZertField("Cloud AG", "andere", "TISAX-Label AL2");
    EXPECT_EQ(log.size(), before + 3) << "another field is its own entry";
}

// Filters combine. Light offen keeps only unassessed suppliers, adding the category filter leaves
// nothing, and switching the light to gruen with the category still set shows Alpha.
TEST(SupplierTab, FiltersAndRenamedSupplierReturnToTheList) {
    SupplierApp app(Rows{{"Alpha"}, {"Beta"}},
                    R"({"lieferantenAssessments":{"alpha":{"kategorie":"kritische IT-Anbindung","assessments":[{"datum":"2025-11-01T10:00:00.000Z","score":90,"ampel":"gruen","mode":"voll"}]}}})");
    app.t.event("change", {node("select", {{"lffilter", "ampel"}})}, std::string("offen"));
    EXPECT_EQ(app.html().find("data-lfopen=\"alpha\""), std::string::npos);
    EXPECT_NE(app.html().find("data-lfopen=\"beta\""), std::string::npos);
    app.t.event("change", {node("select", {{"lffilter", "kat"}})}, std::string("kritische IT-Anbindung"));
    EXPECT_NE(app.html().find("Keine Lieferanten passen zum aktuellen Filter."), std::string::npos);
    app.t.event("change", {node("select", {{"lffilter", "ampel"}})}, std::string("gruen"));
    EXPECT_NE(app.html().find("data-lfopen=\"alpha\""), std::string::npos);

    // lfopen on a table row switches to the detail view for that supplier key.
    app.t.event("click", {node("tr", {{"lfopen", "alpha"}})});
    EXPECT_EQ(app.c->suppliers.mode, "detail");
    EXPECT_NE(app.html().find("Verlauf (1 Assessment)"), std::string::npos);
    // lfBar20 draws 20 cells, and 90 % fills 18 of them.
    EXPECT_NE(app.html().find(lfBar20(90)), std::string::npos);
    EXPECT_EQ(lfBar20(90), "██████████████████▁▁");
    // Renamed in R27: the next render is the list, the new name has no history.
    auto& rows = getRegRows(app.c->state, *registerByNr(27));
    // pushUndo takes the register snapshot before the cell changes, so the rename could be undone.
    app.c->undo.pushUndo("register", regKey(27));
    setRegCell(rows[0], 0, "Alpha Neu");
    // The detail view's supplier no longer exists under its old name, so rendering falls back to
    // the list.
    app.c->frame.renderView("lieferanten");
    EXPECT_EQ(app.c->suppliers.mode, "list");
    EXPECT_EQ(lfByName(app.c->state, "Alpha Neu")->last, nullptr);
}

// The full layout has a value and a comment field per question plus five more. Fields may reach 12
// points below LF_PDF_BOTTOM while texts may not, and nothing may pass the right margin. After
// iso27001 is set, the short layout has the eight residual questions, the five extras, two
// certificate fields and a notice text.
TEST(SupplierPdf, LayoutPerModeWithFieldsMetaAndPageBreaks) {
    SupplierApp app(Rows{{"Müller & Söhne GmbH", "Herr Kaya"}},
                    R"({"settings":{"kunde":{"organisation":"Beispiel GmbH","ort":"Köln","plz":"50667"}}})");
    auto full = lfLayoutPdf(app.c->state, "Müller & Söhne GmbH", kToday, "2025-12-15");
    ASSERT_TRUE(full.layout) << full.error;
    const auto& L = *full.layout;
    std::map<std::string, const LfPdfField*> byName;
    for (const auto& f : L.fields) byName[f.name] = &f;
    EXPECT_EQ(L.fields.size(), 37u * 2 + 5);
    EXPECT_EQ(byName["q_lf_a1_value"]->kind, "radio");
    EXPECT_EQ(byName["q_lf_a1_value"]->options, (std::vector<std::string>{"yes", "no", "n_a"}));
    EXPECT_EQ(byName["q_lf_a4_value"]->kind, "dropdown");
    EXPECT_EQ(byName["q_lf_j1_value"]->options.size(), 4u);
    EXPECT_TRUE(byName["q_lf_b1_value"]->multiline);
    EXPECT_TRUE(byName["meta_qset"]->readOnly);
    // meta_qset carries the fingerprint of the question set, which import compares to refuse a
    // form built from a different question set.
    EXPECT_EQ(byName["meta_qset"]->value, lfQsetFingerprint("voll"));
    EXPECT_EQ(byName["meta_supplier"]->value, "Müller & Söhne GmbH");
    EXPECT_EQ(byName["meta_mode"]->value, "voll");
    for (const auto& f : L.fields) {
        EXPECT_GT(f.fontSize, 0) << f.name << ": an automatic size shows a filled answer as one giant line";
        EXPECT_GE(f.y, LF_PDF_BOTTOM - 12) << f.name;
        EXPECT_LE(f.x + f.w, LF_PDF_W - LF_PDF_MARGIN + 0.01) << f.name;
    }
    for (const auto& t : L.texts) {
        EXPECT_GE(t.y, LF_PDF_BOTTOM) << t.text;
        EXPECT_LE(t.x + lfTextWidth(t.text, t.size, t.bold), LF_PDF_W - LF_PDF_MARGIN + 1) << t.text;
    }
    EXPECT_GE(L.pages, 5);
    EXPECT_FALSE(byName.count("cert_nr"));

    app.c->suppliers.lfSetZertField("Müller & Söhne GmbH", "iso27001", true);
    auto kurz = lfLayoutPdf(app.c->state, "Müller & Söhne GmbH", kToday, "2025-12-15");
    ASSERT_TRUE(kurz.layout);
    EXPECT_EQ(kurz.layout->fields.size(), 8u * 2 + 5 + 2);
    bool cert = false;
    for (const auto& f : kurz.layout->fields) cert = cert || f.name == "cert_valid_until";
    EXPECT_TRUE(cert);
    bool notice = false;
    for (const auto& t : kurz.layout->texts) notice = notice || t.text.find("Kurzmodus für zertifizierte") != std::string::npos;
    EXPECT_TRUE(notice);
}

// A supplier name outside Windows-1252 stops the layout. The error quotes the first such
// character, and no download or PDF port layout follows.
TEST(SupplierPdf, TextOutsideWindows1252FailsAndOffersNoFile) {
    SupplierApp app(Rows{{"Łódź Logistik 🚚"}});
    const auto r = lfLayoutPdf(app.c->state, "Łódź Logistik 🚚", kToday, "2025-12-15");
    EXPECT_FALSE(r.layout);
    EXPECT_NE(r.error.find("„Ł“"), std::string::npos) << r.error;
    app.c->suppliers.lfGeneratePdf("Łódź Logistik 🚚");
    EXPECT_TRUE(app.t.files.downloads.empty());
    EXPECT_EQ(app.t.toast().rfind("PDF-Erzeugung fehlgeschlagen: Das Zeichen „Ł“", 0), 0u) << app.t.toast();
    EXPECT_TRUE(app.t.pdf.layouts.empty());
}

// Every header and body line ends in CRLF, and the To header is left out without an address. CR
// and LF inside the address are removed so they cannot start a new header. A non-ASCII subject is
// sent as a UTF-8 B-encoded word.
TEST(SupplierMail, EmlHeadersSubjectAndBase64Blocks) {
    LfEml m;
    m.subject = "Plain subject";
    m.body = "Hallo";
    const std::string plain = lfBuildEmlText(m);
    EXPECT_EQ(plain.rfind("MIME-Version: 1.0\r\nSubject: Plain subject\r\nX-Unsent: 1\r\n"
                          "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n",
                          0),
              0u)
        << "no To line without a stored address";
    m.subject = "NIS-2 Lieferanten-Selbstauskunft – Bitte um Mitwirkung";
    m.to = "a@b.de\r\nBcc: evil@x.de";
    m.boundary = "=_VdS10100_b_abcdef";
    m.attachment = LfEmlAttachment{"f.pdf", std::string(57 * 3, 'x')};  // 228 Base64 characters: three full lines
    const std::string eml = lfBuildEmlText(m);
    EXPECT_NE(eml.find("To: a@b.deBcc: evil@x.de\r\n"), std::string::npos) << "a line break never makes a header";
    EXPECT_EQ(test::occurrences(eml, "\r\nBcc:"), 0u);
    EXPECT_NE(eml.find("Subject: =?UTF-8?B?" + base64Encode(m.subject) + "?=\r\n"), std::string::npos);
    const std::string b64 = base64Encode(m.attachment->bytes);
    // 171 bytes encode to 228 characters, three lines of 76; substr(152, 76) is the third line,
    // which must be followed by a blank line and the closing boundary.
    EXPECT_NE(eml.find(b64.substr(152, 76) + "\r\n\r\n--=_VdS10100_b_abcdef--\r\n"), std::string::npos);
    // Each LF must follow a CR; the first LF is never at position 0, because the text starts with
    // the MIME-Version header.
    for (std::size_t p = eml.find('\n'); p != std::string::npos; p = eml.find('\n', p + 1)) ASSERT_EQ(eml[p - 1], '\r');
    EXPECT_EQ(lfEmlBoundary(35, 0, 0), "=_VdS10100_z_000000");
}

// Runs once with the host accepting the draft and once refusing it. The .eml always goes to
// open_attachment_mail with a slugged name and Base64 content; on refusal it is saved through
// save_file instead.
TEST(SupplierMail, HostOpensTheDraftOtherwiseTheEmlIsDownloaded) {
    for (bool hostAnswer : {true, false}) {
        SupplierApp app(Rows{{"Müller & Söhne GmbH", "Herr Kaya"}});
        app.t.host.isPresent = true;  // the desktop window from here on
        app.t.host.responder = [&](const std::string& op, const std::string&) -> std::pair<bool, std::string> {
            if (op == "open_attachment_mail") return {true, hostAnswer ? "true" : "false"};
            if (op == "save_file") return {true, "true"};
            return {true, "null"};
        };
        // The stored address is trimmed before it reaches the To header.
        app.c->suppliers.setEmail("Müller & Söhne GmbH", "  it@mueller.de ");
        app.c->suppliers.lfMailOpen("Müller & Söhne GmbH");
        SCOPED_TRACE(app.c->suppliers.lastMessage);
        const auto calls = app.t.host.callsOf("open_attachment_mail");
        ASSERT_EQ(calls.size(), 1u);
        const auto args = json::parse(calls[0]->args).as_object();
        EXPECT_EQ(args.at("name"), "VdS10100-Lieferanten-Anfrage_mueller-soehne-gmbh.eml");
        const std::string eml = *base64Decode(std::string(args.at("b64").as_string()));
        EXPECT_NE(eml.find("To: it@mueller.de\r\n"), std::string::npos);
        EXPECT_NE(eml.find("filename=\"VdS10100-Lieferanten-Fragebogen_mueller-soehne-gmbh.pdf\""), std::string::npos);
        if (hostAnswer) {
            EXPECT_EQ(app.c->suppliers.lastMessage, "Mailentwurf mit Anhang geöffnet");
            EXPECT_TRUE(app.t.host.callsOf("save_file").empty());
        } else {
            EXPECT_EQ(app.c->suppliers.lastMessage, "Im Browser: .eml öffnet sich per Doppelklick im Mailprogramm");
            EXPECT_EQ(app.t.host.callsOf("save_file").size(), 1u);
        }
    }
}

// A form as the PDF port reads it from a questionnaire of this program.
std::string form(const std::string& mode, const std::string& supplier, std::map<std::string, std::string> extra,
                 std::string qset = "") {
    // qset defaults to the mode's current fingerprint, so passing another list simulates a form
    // from a different question set. Entries in extra are the answer fields and may also override
    // the meta fields.
    json::object f{{"meta_app", LF_PDF_META_APP}, {"meta_supplier", supplier}, {"meta_mode", mode},
                   {"meta_qset", qset.empty() ? lfQsetFingerprint(mode) : qset}, {"meta_created", "2025-12-01"}};
    for (auto& [k, v] : extra) f[k] = v;
    return json::serialize(json::object{{"status", "ok"}, {"fields", std::move(f)}});
}

// The form names the supplier with a trailing space, yet it is matched to ACME by key. Radio
// values map to ja, nein and n_a, labels are kept and multi-line text survives. Only non-blank
// comments are stored, so one of the two remains. The score must equal that of the same answers
// entered in the program.
TEST(SupplierImport, RecordsAnsweredFormAsPdfImportWithComments) {
    SupplierApp app(Rows{{"ACME"}, {"Beta"}});
    app.t.pdf.nextForm = form("voll", "acme ", {{"q_lf_a1_value", "yes"}, {"q_lf_a2_value", "no"}, {"q_lf_a3_value", "n_a"},
                                                {"q_lf_j1_value", "Ja, teilweise"}, {"q_lf_a4_value", "4"},
                                                {"q_lf_b1_value", "Hotline\nund E-Mail"}, {"q_lf_a1_comment", "Zertifikat folgt"},
                                                {"q_lf_a2_comment", "  "}, {"q_lf_c1_value", "Off"}});
    app.t.fileChooser.next = FileChooser::Picked{"antwort.pdf", "%PDF-1.7 ..."};
    app.t.event("click", {node("button", {{"lfimport", ""}})});
    const auto& h = app.history("ACME");
    ASSERT_EQ(h.size(), 1u);
    const auto& snap = h[0].as_object();
    EXPECT_EQ(snap.at("quelle"), "pdf-import");
    EXPECT_EQ(snap.at("kommentare").as_object().size(), 1u);
    EXPECT_EQ(snap.at("antworten").at("lf_j1"), "Ja, teilweise");
    EXPECT_EQ(snap.at("antworten").at("lf_b1"), "Hotline\nund E-Mail");
    // b1 is shortened here; the equal score shows that the longer text scores no differently.
    LfAnswers same{{"lf_a1", "ja"}, {"lf_a2", "nein"}, {"lf_a3", "n_a"}, {"lf_j1", "0.5"}, {"lf_a4", "4"}, {"lf_b1", "Hotline"}, {"lf_c1", "Off"}};
    EXPECT_EQ(snap.at("score").to_number<int>(), computeLieferantenScore(same).score);
    EXPECT_EQ(app.c->suppliers.mode, "detail");
    EXPECT_EQ(app.c->suppliers.lastMessage, "Import übernommen: ACME — Score " + std::to_string(computeLieferantenScore(same).score) +
                                                "/100 (Rot), 7 von 37 Fragen beantwortet.");
    EXPECT_EQ(app.t.fileChooser.accepts.back(), ".pdf,application/pdf");
}

// Each refused result must leave the serialised state unchanged and say why, adding that nothing
// was taken over. The causes are a damaged or encrypted file, a form without the meta fields, a
// differing question-set fingerprint, a form with no filled answer, and port output that is not
// JSON.
TEST(SupplierImport, RefusedFilesChangeNothing) {
    struct Case {
        const char* what;
        std::string result;
        const char* says;
    };
    const Case cases[] = {
        {"damaged", R"({"status":"damaged"})", "kein lesbares PDF oder beschädigt"},
        {"encrypted", R"({"status":"encrypted"})", "verschlüsselt"},
        {"foreign", R"({"status":"ok","fields":{"q_lf_a1_value":"yes"}})", "kein von Meridal erzeugter"},
        {"older version", form("voll", "ACME", {{"q_lf_a1_value", "yes"}}, "lf_a1,lf_a2"), "anderen Fassung"},
        {"nothing answered", form("voll", "ACME", {{"q_lf_a1_value", "Off"}, {"q_lf_a1_comment", "später"}}), "keine ausgefüllten"},
        {"not JSON", "<html>", "beschädigt"},
    };
    for (const auto& c : cases) {
        SupplierApp app(Rows{{"ACME"}});
        const std::string before = json::serialize(app.c->state.root);
        app.t.pdf.nextForm = c.result;
        app.c->suppliers.importPdfBytes("bytes", "ACME");
        EXPECT_EQ(json::serialize(app.c->state.root), before) << c.what;
        EXPECT_NE(app.c->suppliers.lastMessage.find(c.says), std::string::npos) << c.what << ": " << app.c->suppliers.lastMessage;
        EXPECT_NE(app.c->suppliers.lastMessage.find("Es wurde nichts übernommen."), std::string::npos) << c.what;
    }
}

// A PDF supplier name that matches no R27 row opens a picker in confirmRoot, showing the PDF's
// name and how many of the 8 questions were answered. OK records the import on the picked supplier
// only, and cancel records nothing. Beta has no stored certificate, so its short-mode light stays
// yellow.
TEST(SupplierImport, UnknownSupplierOpensThePickerWhichRecordsOrCancels) {
    for (bool confirm : {true, false}) {
        SupplierApp app(Rows{{"Alpha"}, {"Beta"}});
        app.t.pdf.nextForm = form("kurz", "Alpha Alt", {{"q_resid_scope_value", "yes"}});
        app.c->suppliers.importPdfBytes("bytes", "");
        const std::string box = app.t.dom.html["confirmRoot"];
        EXPECT_NE(box.find("Antwort-PDF zuordnen"), std::string::npos);
        EXPECT_NE(box.find(" (PDF-Angabe: Alpha Alt)"), std::string::npos);
        EXPECT_NE(box.find("Erkannt: <b>1</b> von 8 beantworteten Fragen."), std::string::npos) << box;
        app.t.event("change", {node("select", {{"lfpick", "1"}})}, std::string("beta"));
        app.t.event("click", {node("button", {{"confirm", confirm ? "ok" : "cancel"}})});
        EXPECT_EQ(app.history("Beta").size(), confirm ? 1u : 0u);
        EXPECT_TRUE(app.history("Alpha").empty());
        if (confirm) {
            EXPECT_EQ(app.history("Beta")[0].at("mode"), "kurz");
            EXPECT_EQ(app.history("Beta")[0].at("ampel"), "gelb") << "Beta's record has no valid certificate: never green";
            EXPECT_EQ(app.r27Cell(1, 9), "Score 13/100 (Gelb, 15.12.2025, Kurzmodus/zertifiziert)");
        } else {
            EXPECT_EQ(app.c->suppliers.lastMessage, "Import abgebrochen.");
        }
    }
}

}  // namespace
}  // namespace meridal

namespace meridal {
namespace {

// lfidx 0 selects the older assessment. The print title uses the stored UTC day, while the report
// shows the local day, which for 23:30 UTC is the next day in the fakes' zone. Without lfidx the
// latest, short-mode assessment is reported: its expiry is checked against today and the answer
// detail is left out.
TEST(SupplierReport, MarksTheReportedAssessmentAndNamesThePrintTitle) {
    SupplierApp app(Rows{{"Müller & Söhne GmbH", "Herr Kaya", "", "B – wichtig"}},
                    R"({"lieferantenAssessments":{"müller & söhne gmbh":{"assessments":[
                        {"datum":"2025-03-01T23:30:00.000Z","score":40,"ampel":"rot","mode":"voll","antworten":{}},
                        {"datum":"2025-11-20T09:00:00.000Z","score":80,"ampel":"gelb","mode":"kurz","antworten":{"resid_scope":"ja"},
                         "zertifizierungen":{"iso27001":true,"zertNr":"Z-17","gueltigBis":"2025-01-31"}}]}}})");
    app.t.event("click", {node("button", {{"lfreport", "müller & söhne gmbh"}, {"lfidx", "0"}})});
    const std::string older = app.t.dom.html["printRoot"];
    EXPECT_EQ(app.t.dom.title, "VdS10100_Lieferant_mueller-soehne-gmbh_2025-03-01") << "the stored UTC day";
    EXPECT_NE(older.find("Lieferanten-Sicherheitsbewertung (NIS-2)"), std::string::npos);
    EXPECT_NE(older.find("Lieferant: Müller &amp; Söhne GmbH"), std::string::npos);
    EXPECT_NE(older.find("<b>02.03.2025 (dieses Assessment)</b>"), std::string::npos) << "local day of 23:30 UTC";
    EXPECT_NE(older.find("Antworten im Detail"), std::string::npos);
    EXPECT_NE(older.find("Kritische Befunde"), std::string::npos);

    app.t.event("click", {node("button", {{"lfreport", "müller & söhne gmbh"}})});
    const std::string last = app.t.dom.html["printRoot"];
    EXPECT_NE(last.find("Gesamtergebnis (Kurzmodus für zertifizierte Lieferanten)"), std::string::npos);
    EXPECT_NE(last.find("(ISO/IEC 27001, Zertifikat-Nr. Z-17, gültig bis 2025-01-31 — abgelaufen)"), std::string::npos);
    EXPECT_NE(last.find("Offene kritische Residualfragen"), std::string::npos);
    EXPECT_EQ(last.find("Antworten im Detail"), std::string::npos);
}

// An index past the end selects the last assessment, and a single assessment draws no score
// history. A supplier without assessments only shows a toast and leaves printRoot empty.
TEST(SupplierReport, OneAssessmentHasNoHistoryAndNoneSaysSo) {
    SupplierApp app(Rows{{"Alpha"}, {"Beta"}},
                    R"({"lieferantenAssessments":{"alpha":{"assessments":[{"datum":"2025-11-01T10:00:00.000Z","score":90,"ampel":"gruen","mode":"voll"}]}}})");
    app.c->suppliers.buildLieferantenReport("Alpha", 7);  // out of range: the last one
    EXPECT_NE(app.t.dom.html["printRoot"].find("Alpha"), std::string::npos);
    EXPECT_EQ(app.t.dom.html["printRoot"].find("Score-Verlauf"), std::string::npos);
    app.t.dom.html["printRoot"].clear();
    app.c->suppliers.buildLieferantenReport("Beta", std::nullopt);
    EXPECT_EQ(app.t.toast(), "Kein Assessment vorhanden");
    EXPECT_TRUE(app.t.dom.html["printRoot"].empty());
}

}  // namespace
}  // namespace meridal

namespace meridal {
namespace {

// The management report takes each supplier's latest assessment, Alpha's 90 rather than its 20,
// along with its category. Suppliers without one are listed as not yet rated.
TEST(SupplierReport, TheManagementReportCountsTheLatestLights) {
    SupplierApp app(Rows{{"Alpha"}, {"Beta"}, {"Gamma"}},
                    R"({"lieferantenAssessments":{"alpha":{"kategorie":"kritische IT-Anbindung","assessments":[
                        {"score":20,"ampel":"rot","mode":"voll"},{"score":90,"ampel":"gruen","mode":"voll"}]},
                        "beta":{"assessments":[{"score":55,"ampel":"rot","mode":"voll"}]}}})");
    const std::string gf = app.c->reports.build("gf").html;
    EXPECT_NE(gf.find("<td>Alpha</td><td>kritische IT-Anbindung</td><td>90</td><td>Grün</td>"), std::string::npos);
    const auto at = gf.find("<td>Gamma</td>");
    ASSERT_NE(at, std::string::npos);
    // The 200 characters after Gamma's name cell cover the rest of its row.
    EXPECT_NE(gf.substr(at, 200).find("noch nicht bewertet"), std::string::npos) << gf.substr(at, 200);
}

}  // namespace
}  // namespace meridal
