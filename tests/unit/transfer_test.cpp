#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"

using namespace meridal;
using namespace meridal::test;

namespace {

void click(TestApp& t, const char* attr, const char* value) { t.event("click", {node("button", {{attr, value}})}); }

// A record with something in every kind of field.
void seed(Core& c) {
    auto& r = c.state.root;
    r["assessments"].as_object()["A-1"] = json::object{{"status", "Erfüllt"}, {"kommentar", "Prüfvermerk-4711"}};
    json::array rows;
    rows.push_back(json::array{"M-1", "Backup", "offen"});
    r["register"].as_object()["reg_12"] = std::move(rows);
    r["docs"].as_object()["leitlinie.md"] = "<h1>Leitlinie</h1>";
    r["docMeta"].as_object()["leitlinie.md"] = json::object{{"version", "1.2"}};
    r["customDocs"].as_array().push_back(json::object{{"key", "eigen"}});
    r["bia"].as_object()["Lohn"] = json::object{{"rto", "24"}};
    r["riskControls"].as_object()["R-1"] = json::array{"leitlinie.md"};
    r["riskNis2"].as_object()["R-1"] = json::array{"a"};
    r["lieferantenAssessments"].as_object()["acme"] = json::object{{"score", 80}};
    c.state.settings()["kunde"].as_object()["organisation"] = "Beispiel GmbH";
    c.texts.touchAll();
}

std::string fieldsText(const Core& c) {
    json::object o = c.state.root;
    o.erase("auditLog");
    return json::serialize(o);
}

std::vector<std::string> auditActions(const Core& c) {
    std::vector<std::string> out;
    for (const auto& e : c.state.list("auditLog")) out.push_back(textOf(findKey(e.as_object(), "action")));
    return out;
}

TEST(Transfer, ExportIsIndentedWithTheUtcDateAndEveryField) {
    TestApp t;
    Core& c = t.boot();
    seed(c);
    // 00:30 local time east of UTC is still the previous day in UTC.
    t.clock.now = 1765841400000;  // 2025-12-15T23:30:00Z
    t.clock.offset = 60;
    click(t, "dmact", "export");
    ASSERT_EQ(t.files.downloads.size(), 1u);
    const auto& d = t.files.downloads[0];
    EXPECT_EQ(d.name, "VdS10100_Stand_2025-12-15.json");
    EXPECT_EQ(d.mime, "application/json;charset=utf-8");
    EXPECT_EQ(d.content.rfind("{\n  \"_meta\": {\n    \"app\": \"VdS10100-Standalone\",", 0), 0u) << d.content.substr(0, 80);
    const json::object p = json::parse(d.content).as_object();
    std::vector<std::string> keys;
    for (const auto& kv : p) keys.emplace_back(kv.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"_meta", "assessments", "register", "docs", "docMeta", "customDocs", "bia",
                                              "riskControls", "riskNis2", "lieferanten", "lieferantenAssessments", "auditLog",
                                              "settings"}));
    EXPECT_EQ(p.at("_meta").at("schema"), SCHEMA_VERSION);
    EXPECT_EQ(p.at("_meta").at("exported"), "2025-12-15T23:30:00.000Z");
    EXPECT_EQ(t.toast(), "Gesamtstand exportiert");
}

TEST(Transfer, ExportResetImportGivesTheOldStatePlusTwoEntries) {
    TestApp t;
    Core& c = t.boot();
    seed(c);
    c.audit.audit("Test", "Vorher", "ein Eintrag");
    const std::string before = fieldsText(c);
    const std::size_t entries = c.state.list("auditLog").size();
    click(t, "dmact", "export");
    const std::string file = t.files.downloads.at(0).content;
    t.storage.items["vds10100_editor"] = "Erika";
    t.clock.now += 60000;

    c.transfer.resetAll();
    EXPECT_NE(t.dom.html["confirmRoot"].find("Alles zurücksetzen?"), std::string::npos);
    click(t, "confirm", "ok");
    EXPECT_NE(t.dom.html["confirmRoot"].find("Letzte Sicherheitsabfrage"), std::string::npos);
    click(t, "confirm", "ok");
    EXPECT_EQ(auditActions(c), std::vector<std::string>{"Alles zurückgesetzt"});
    EXPECT_TRUE(c.state.field("assessments").empty());
    EXPECT_EQ(t.storage.items["vds10100_editor"], "Erika");
    EXPECT_EQ(t.toast(), "Zurückgesetzt");
    EXPECT_EQ(t.storedRecord().find("Prüfvermerk-4711"), std::string::npos);

    t.fileChooser.next = FileChooser::Picked{"VdS10100_Stand.json", file};
    click(t, "dmact", "import");
    EXPECT_EQ(t.fileChooser.accepts.back(), ".json,.vdsenc,application/json");
    EXPECT_EQ(fieldsText(c), before);
    const auto actions = auditActions(c);
    ASSERT_EQ(actions.size(), entries + 2);
    EXPECT_EQ(actions[entries], "Alles zurückgesetzt");
    EXPECT_EQ(actions[entries + 1], "Stand importiert");
    EXPECT_EQ(t.toast(), "Stand importiert");
    t.timers.flushFrames();
    EXPECT_NE(t.storedRecord().find("Prüfvermerk-4711"), std::string::npos);
    // Undo takes the import back.
    c.undo.undo();
    EXPECT_TRUE(c.state.field("assessments").empty());
}

TEST(Transfer, ImportTakesOverOnlyFieldsOfTheirKind) {
    struct Case {
        const char* name;
        std::string file;
        bool applied;
        const char* assessment;  // A-1's comment afterwards ("" when gone)
        const char* search;      // settings.search afterwards
    } cases[] = {
        {"bare data file", R"({"assessments":{"A-1":{"kommentar":"aus Datei"}},"settings":{"search":"neu"}})", true, "aus Datei", "neu"},
        {"settings only", R"({"settings":{"search":"nur das"}})", true, "Prüfvermerk-4711", "nur das"},
        {"assessments as a list", R"({"assessments":[1,2],"register":"Text","settings":{"search":"neu"}})", true, "Prüfvermerk-4711", "neu"},
        {"with a BOM", "\xEF\xBB\xBF{\"_meta\":{\"app\":\"x\"},\"assessments\":{}}", true, "", "vorher"},
        {"a list", "[{\"assessments\":{}}]", false, "Prüfvermerk-4711", "vorher"},
        {"a number", "42", false, "Prüfvermerk-4711", "vorher"},
        {"no JSON", "{\"assessments\":", false, "Prüfvermerk-4711", "vorher"},
    };
    for (const auto& k : cases) {
        TestApp t;
        Core& c = t.boot();
        seed(c);
        c.state.settings()["search"] = "vorher";
        const std::size_t entries = c.state.list("auditLog").size();
        const std::size_t undo = c.undo.undoCount();
        c.transfer.importText(k.file);
        const auto& a = c.state.field("assessments");
        const std::string comment = a.contains("A-1") ? textOf(findKey(a.at("A-1").as_object(), "kommentar")) : "";
        EXPECT_EQ(comment, k.assessment) << k.name;
        EXPECT_EQ(textOf(findKey(c.state.settings(), "search")), k.search) << k.name;
        EXPECT_EQ(c.state.list("auditLog").size(), entries + (k.applied ? 1 : 0)) << k.name;
        EXPECT_EQ(c.undo.undoCount(), undo + (k.applied ? 1 : 0)) << k.name;
        EXPECT_EQ(t.toast(), k.applied ? "Stand importiert" : "Import fehlgeschlagen: ungültige Datei") << k.name;
        EXPECT_TRUE(c.state.root["register"].is_object()) << k.name;
        EXPECT_EQ(c.state.field("register").contains("reg_12"), true) << k.name;
    }
}

TEST(Transfer, EncryptedBackupNeedsThePasswordAndLeavesTheEncryptionAlone) {
    TestApp t;
    Core& c = t.boot();
    seed(c);
    click(t, "dmact", "backup");
    EXPECT_EQ(t.toast(), "Verschlüsselte Sicherung benötigt ein aktives Master-Passwort");
    EXPECT_TRUE(t.files.downloads.empty());

    c.enc.encOpen();
    for (const char* slot : {"0", "1"}) t.event("input", {node("input", {{"encpw", slot}})}, std::string("sicherung-1"));
    click(t, "encact", "enable");
    click(t, "dmact", "backup");
    // The gate asks again before the backup is written.
    EXPECT_NE(t.dom.html["encRoot"].find("Daten entsperren"), std::string::npos);
    t.event("input", {node("input", {{"encpw", "0"}})}, std::string("sicherung-1"));
    click(t, "encact", "unlock");
    ASSERT_EQ(t.files.downloads.size(), 1u);
    const auto backup = t.files.downloads[0];
    EXPECT_EQ(backup.name, "VdS10100_Sicherung_2025-12-15.vdsenc");
    EXPECT_EQ(backup.mime, "application/octet-stream");
    EXPECT_TRUE(encIsEnvelope(backup.content));
    EXPECT_EQ(backup.content.find("Prüfvermerk-4711"), std::string::npos);
    EXPECT_EQ(t.toast(), "Verschlüsselte Sicherung erstellt");

    // Into a plain record elsewhere: cancel, wrong password, then the right one.
    TestApp other;
    Core& o = other.boot();
    o.transfer.importText(backup.content);
    EXPECT_NE(other.dom.html["encRoot"].find("Master-Passwort der verschlüsselten Sicherung eingeben:"), std::string::npos);
    click(other, "encact", "pwcancel");
    EXPECT_EQ(other.toast(), "Import abgebrochen");
    o.transfer.importText(backup.content);
    other.event("input", {node("input", {{"encpw", "0"}})}, std::string("falsch"));
    click(other, "encact", "pwok");
    EXPECT_EQ(other.toast(), "Import fehlgeschlagen: falsches Passwort oder beschädigte Datei");
    EXPECT_TRUE(o.state.field("assessments").empty());
    o.transfer.importText(backup.content);
    other.event("input", {node("input", {{"encpw", "0"}})}, std::string("sicherung-1"));
    click(other, "encact", "pwok");
    EXPECT_EQ(other.toast(), "Stand importiert");
    EXPECT_TRUE(o.state.field("assessments").contains("A-1"));
    EXPECT_FALSE(o.enc.active());
    other.timers.flushFrames();
    EXPECT_FALSE(encIsEnvelope(other.storedRecord()));

    // A chosen file that cannot be read.
    other.fileChooser.next = FileChooser::Picked{"weg.json", "", true};
    click(other, "dmact", "import");
    EXPECT_EQ(other.toast(), "Datei konnte nicht gelesen werden");

    // Without cryptography an envelope cannot be imported.
    TestApp none;
    none.crypto.present = false;
    none.boot().transfer.importText(backup.content);
    EXPECT_EQ(none.toast(), "Verschlüsselte Sicherung kann nur in der Desktop-App importiert werden");
}

TEST(Transfer, ResetWhileEncryptedWritesAnEncryptedEmptyRecord) {
    TestApp t;
    Core& c = t.boot();
    seed(c);
    c.enc.encOpen();
    for (const char* slot : {"0", "1"}) t.event("input", {node("input", {{"encpw", slot}})}, std::string("sicherung-1"));
    click(t, "encact", "enable");
    c.transfer.resetNow();
    EXPECT_TRUE(c.enc.active());
    EXPECT_TRUE(encIsEnvelope(t.storedRecord()));
    EXPECT_EQ(c.state.list("auditLog").size(), 1u);
}

}  // namespace
