#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "requirements/assessment.hpp"

namespace meridal {
namespace {

using test::node;
using test::TestApp;

std::string jsonText(const std::string& s) { return json::serialize(json::value(s)); }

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
                                           ? R"({"enc":"vds-aes-gcm-1","ct":"AAAA","iv":"BBBB","salt":"CCCC"})"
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
    restore("vds10100-data.20251214-170000.json");
    EXPECT_EQ(t.toast(), "Diese Sicherung ist verschlüsselt und kann in dieser Version nicht wiederhergestellt werden");
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "keep_backup"), 0);
    keepOk = false;
    restore("vds10100-data.20251215-083000.json");
    EXPECT_EQ(t.toast(), "Wiederherstellung abgebrochen: Der aktuelle Stand ließ sich nicht sichern (Datenträger voll)");
    EXPECT_EQ(statusOf(c->state, "VdS10100-4.2-01"), "Erfüllt");
    c->persist.readOnly = true;
    t.event("click", {node("button", {{"backuprestore", "vds10100-data.20251215-083000.json"}})});
    EXPECT_FALSE(c->frame.confirmOpen());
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
