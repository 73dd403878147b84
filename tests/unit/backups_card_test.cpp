#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "requirements/assessment.hpp"
#include "state/encryption.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

std::string jsonText(const std::string& s) { return json::serialize(json::value(s)); }

// A record saved under the master password "alt-passwort" by another start, as its file holds it.
std::string encryptedRecord() {
    TestApp other;
    Core& o = other.boot();
    getAssess(o.state, "VdS10100-4.2-01")["status"] = "Teilweise";
    o.enc.encOpen();
    for (const char* slot : {"0", "1"}) other.event("input", {node("input", {{"encpw", slot}})}, std::string("alt-passwort"));
    other.event("click", {node("button", {{"encact", "enable"}})});
    other.timers.flushFrames();
    return other.storedRecord();
}

// The card on the fakes: the host lists one plain and one encrypted backup.
class BackupsCard : public ::testing::Test {
protected:
    void SetUp() override {
        t.host.responder = [this](const std::string& op, const std::string& args) -> std::pair<bool, std::string> {
            ops.push_back(op);
            if (op == "list_backups")
                return {true, jsonText(R"([{"name":"vds10100-data.20251215-083000.json","stamp":1765787400000,"size":1536000,)"
                                       R"("encrypted":false,"assessed":1200,"rows":316},)"
                                       R"({"name":"vds10100-data.20251214-170000.json","stamp":1765731600000,"size":900,)"
                                       R"("encrypted":true,"assessed":0,"rows":0}])")};
            if (op == "read_backup")
                return {true, jsonText(args.find("170000") != std::string::npos
                                           ? envelope
                                           : R"({"assessments":{"VdS10100-4.2-01":{"status":"In Arbeit"}},"auditLog":[]})")};
            if (op == "keep_backup") {
                keptText = json::parse(args).at("data").as_string().c_str();
                return {keepOk, keepOk ? jsonText("vds10100-data.20251215-120000.json") : "Datenträger voll"};
            }
            return {true, "null"};
        };
        c = &t.boot();
        t.event("click", {node("button", {{"menu", "datenverwaltung"}})});
        t.timers.advance(0);
    }
    void restore(const char* name) {
        t.event("click", {node("button", {{"backuprestore", name}})});
        t.event("click", {node("button", {{"confirm", "ok"}})});
        t.event("click", {node("button", {{"confirm", "ok"}})});
    }
    TestApp t{true};
    Core* c = nullptr;
    std::vector<std::string> ops;
    std::string keptText;
    bool keepOk = true;
    std::string envelope = R"({"enc":"vds-aes-gcm-1","ct":"AAAA","iv":"BBBB","salt":"CCCC"})";
};

TEST_F(BackupsCard, ListsNewestFirstAndRestoresAfterKeepingTheCurrentState) {
    const std::string& list = t.dom.html["#backupList"];
    EXPECT_NE(list.find("15.12.2025, 09:30:00 Uhr"), std::string::npos) << "local time";
    EXPECT_NE(list.find("1,5 MB"), std::string::npos);
    EXPECT_NE(list.find("1.200"), std::string::npos);
    EXPECT_NE(list.find("verschlüsselt"), std::string::npos);
    EXPECT_LT(list.find("083000"), list.find("170000"));

    getAssess(c->state, "VdS10100-4.2-01")["status"] = "Erfüllt";
    const auto undos = c->undo.undoCount();
    t.event("click", {node("button", {{"backuprestore", "vds10100-data.20251215-083000.json"}})});
    EXPECT_NE(t.dom.html["confirmRoot"].find("Der Stand vom 15.12.2025, 09:30:00 Uhr ersetzt alle aktuellen Daten"), std::string::npos);
    t.event("click", {node("button", {{"confirm", "ok"}})});
    EXPECT_NE(t.dom.html["confirmRoot"].find("Ja, Stand vom 15.12.2025 wiederherstellen"), std::string::npos);
    t.event("click", {node("button", {{"confirm", "ok"}})});

    // Read first, then the current state kept, then taken over.
    const auto read = std::find(ops.begin(), ops.end(), "read_backup"), keep = std::find(ops.begin(), ops.end(), "keep_backup");
    ASSERT_NE(keep, ops.end());
    EXPECT_LT(read, keep);
    EXPECT_NE(keptText.find("\"Erfüllt\""), std::string::npos) << "the state before the restore";
    EXPECT_EQ(statusOf(c->state, "VdS10100-4.2-01"), "In Arbeit");
    EXPECT_EQ(t.toast(), "Stand vom 15.12.2025, 09:30:00 Uhr wiederhergestellt");
    const auto& entry = c->state.list("auditLog").back();
    EXPECT_EQ(entry.at("area"), "System");
    EXPECT_EQ(entry.at("action"), "Sicherung wiederhergestellt");
    EXPECT_EQ(entry.at("detail"), "Stand vom 15.12.2025, 09:30:00 Uhr");
    EXPECT_EQ(c->undo.undoCount(), undos + 1);
    c->undo.undo();
    EXPECT_EQ(statusOf(c->state, "VdS10100-4.2-01"), "Erfüllt");
}

TEST_F(BackupsCard, NothingChangesWhenTheVersionOrTheCurrentStateCannotBeKept) {
    getAssess(c->state, "VdS10100-4.2-01")["status"] = "Erfüllt";
    keepOk = false;
    restore("vds10100-data.20251215-083000.json");
    EXPECT_EQ(t.toast(), "Wiederherstellung abgebrochen: Der aktuelle Stand ließ sich nicht sichern (Datenträger voll)");
    EXPECT_EQ(statusOf(c->state, "VdS10100-4.2-01"), "Erfüllt");
    c->persist.readOnly = true;
    t.event("click", {node("button", {{"backuprestore", "vds10100-data.20251215-083000.json"}})});
    EXPECT_FALSE(c->frame.confirmOpen());
}

TEST_F(BackupsCard, AnEncryptedVersionOpensWithItsOwnPasswordAndTheKeptStateStaysEncrypted) {
    envelope = encryptedRecord();
    getAssess(c->state, "VdS10100-4.2-01")["status"] = "Erfüllt";
    restore("vds10100-data.20251214-170000.json");
    EXPECT_NE(t.dom.html["encRoot"].find("Master-Passwort dieser Sicherung eingeben:"), std::string::npos);
    t.event("click", {node("button", {{"encact", "pwcancel"}})});
    EXPECT_EQ(t.toast(), "Wiederherstellung abgebrochen");

    restore("vds10100-data.20251214-170000.json");
    t.event("input", {node("input", {{"encpw", "0"}})}, std::string("falsch"));
    t.event("click", {node("button", {{"encact", "pwok"}})});
    EXPECT_EQ(t.toast(), "Wiederherstellung fehlgeschlagen: falsches Passwort oder beschädigte Sicherung");
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "keep_backup"), 0);
    EXPECT_EQ(statusOf(c->state, "VdS10100-4.2-01"), "Erfüllt");

    // While this record is encrypted, the state kept before the restore is an envelope too.
    c->enc.encOpen();
    for (const char* slot : {"0", "1"}) t.event("input", {node("input", {{"encpw", slot}})}, std::string("neu-passwort"));
    t.event("click", {node("button", {{"encact", "enable"}})});
    restore("vds10100-data.20251214-170000.json");
    t.event("input", {node("input", {{"encpw", "0"}})}, std::string("alt-passwort"));
    t.event("click", {node("button", {{"encact", "pwok"}})});
    EXPECT_EQ(statusOf(c->state, "VdS10100-4.2-01"), "Teilweise");
    EXPECT_TRUE(encIsEnvelope(keptText));
    EXPECT_EQ(keptText.find("Erfüllt"), std::string::npos);
    EXPECT_TRUE(c->enc.active()) << "the record keeps its own encryption";
}

TEST(BackupsCardBrowser, SaysBackupsAreAFeatureOfTheDesktopProgram) {
    TestApp t;
    t.boot();
    t.event("click", {node("button", {{"menu", "datenverwaltung"}})});
    const std::string& html = t.dom.html["view-datenverwaltung"];
    EXPECT_NE(html.find("Automatische Sicherungen sind eine Funktion der Desktop-App"), std::string::npos);
    EXPECT_EQ(html.find("data-backuprestore"), std::string::npos);
    EXPECT_TRUE(t.host.calls.empty());
}

}  // namespace
}  // namespace meridal
