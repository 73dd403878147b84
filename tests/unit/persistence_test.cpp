#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"

using namespace meridal;
using namespace meridal::test;

namespace {

int saveDbCalls(const TestApp& t) { return int(t.host.callsOf("save_db").size()); }

std::string argOf(const std::string& argsJson, const char* key) {
    const json::value v = json::parse(argsJson);
    return textOf(findKey(v.as_object(), key));
}

TEST(Persistence, TypingBurstGivesOneSave400msAfterTheLastKey) {
    TestApp t;
    Core& c = t.boot();
    const int before = t.storage.writes;
    for (int i = 0; i < 10; ++i) {
        c.state.settings()["search"] = std::string(std::size_t(i + 1), 'x');
        c.persist.debounceSave();
        t.timers.advance(90);
    }
    EXPECT_EQ(t.storage.writes, before);
    t.timers.advance(309);
    EXPECT_EQ(t.storage.writes, before);
    t.timers.advance(1);
    EXPECT_EQ(t.storage.writes, before + 1);
    EXPECT_NE(t.storedRecord().find("\"search\":\"xxxxxxxxxx\""), std::string::npos);
    t.timers.advance(5000);
    EXPECT_EQ(t.storage.writes, before + 1);
}

TEST(Persistence, FullBrowserStorageIsReportedButNotInTheHost) {
    TestApp browser;
    Core& b = browser.boot();
    browser.storage.full = true;
    b.persist.saveState();
    browser.timers.flushFrames();
    EXPECT_EQ(browser.toast(), "Speichern fehlgeschlagen (Speicher voll?)");
    EXPECT_EQ(browser.dom.text["#saveIndicator"], "Nicht gespeichert");
    EXPECT_EQ(browser.dom.text["#hdrSaveText"], "Nicht gespeichert (Speicher voll?)");

    TestApp host(true);
    host.host.responder = [](const std::string&, const std::string&) { return std::pair{true, std::string("null")}; };
    Core& h = host.boot();
    host.storage.full = true;
    h.persist.saveState();
    host.timers.flushFrames();
    EXPECT_EQ(host.toast(), "");
    EXPECT_EQ(host.dom.text["#saveIndicator"].rfind("Gespeichert ✓ ", 0), 0u);
    EXPECT_EQ(saveDbCalls(host), 1);
}

TEST(Persistence, EveryTargetGetsTheSameTextAfterTheFrame) {
    TestApp t(true);
    t.host.responder = [](const std::string&, const std::string&) { return std::pair{true, std::string("null")}; };
    Core& c = t.boot();
    t.storage.items["vds10100_datadir"] = "/srv/isms";
    c.state.settings()["search"] = "Prüfung";
    c.persist.saveState();
    EXPECT_EQ(saveDbCalls(t), 0) << "the click's frame comes first";
    EXPECT_EQ(t.dom.text["#saveIndicator"], "Speichert…");
    t.timers.flushFrames();
    const auto saves = t.host.callsOf("save_db");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(*saves[0]->text, t.storedRecord());
    EXPECT_EQ(argOf(saves[0]->args, "dir"), "/srv/isms");
    EXPECT_EQ(t.dom.text["#saveIndicator"].rfind("Gespeichert ✓ ", 0), 0u);
    EXPECT_EQ(c.persist.fileState(), Persistence::FileState::Written);
}

TEST(Persistence, ReadOnlyKeepsTheLocalCopyButNeverWritesTheSharedFile) {
    TestApp t(true);
    t.host.responder = [](const std::string&, const std::string&) { return std::pair{true, std::string("null")}; };
    Core& c = t.boot();
    c.persist.readOnly = true;
    c.state.settings()["search"] = "nur lokal";
    c.persist.saveState();
    t.timers.flushFrames();
    EXPECT_EQ(saveDbCalls(t), 0);
    EXPECT_NE(t.storedRecord().find("nur lokal"), std::string::npos);
    EXPECT_EQ(t.dom.text["#saveIndicator"].rfind("Gespeichert ✓ ", 0), 0u);
}

TEST(Persistence, TheDataFileWinsAtStartInTheHost) {
    TestApp t(true);
    t.storage.items[STORAGE_KEY] = R"({"settings":{"group":"vds","search":"alt"}})";
    t.host.responder = [](const std::string& op, const std::string&) {
        if (op == "load_db") return std::pair{true, std::string(R"("{\"settings\":{\"search\":\"aus Datei\"}}")")};
        return std::pair{true, std::string("null")};
    };
    Core& c = t.boot();
    EXPECT_EQ(c.state.settings().at("search"), "aus Datei");
    EXPECT_EQ(t.storedRecord(), R"({"settings":{"search":"aus Datei"}})");
    EXPECT_EQ(t.dom.text["#hdrStoreMode"], "· Speicher: lokale Datei (Desktop)");
}

// The storage copy that already holds the file's text is not written again at start (a record of
// many megabytes); one that differs by a byte takes the file's text.
TEST(Persistence, TheStartWritesTheStorageCopyOnlyWhenItDiffersFromTheFile) {
    const std::string file = R"({"settings":{"search":"aus Datei","r1MigratedToDocMeta":true}})";
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same);
        TestApp t(true);
        t.storage.items[STORAGE_KEY] = same ? file : R"({"settings":{"search":"aus Datei!","r1MigratedToDocMeta":true}})";
        t.host.responder = [&](const std::string& op, const std::string&) {
            if (op == "load_db") return std::pair{true, json::serialize(json::value(file))};
            return std::pair{true, std::string("null")};
        };
        Core& c = t.boot();
        t.timers.flushFrames();
        EXPECT_EQ(c.state.settings().at("search"), "aus Datei");
        EXPECT_EQ(t.storedRecord(), file);
        EXPECT_EQ(t.storage.writesOf[STORAGE_KEY], same ? 0 : 1);
        EXPECT_TRUE(t.host.callsOf("save_db").empty());
        // The marker knows the copy as the file's text either way.
        const json::object mark = json::parse(t.storage.items[FILEMARK_KEY]).as_object();
        EXPECT_EQ(mark.at("copy"), mark.at("file"));
        EXPECT_EQ(mark.at("pending"), false);
    }
}

TEST(Persistence, AnUnreadableDataFileIsKeptBeforeItIsOverwritten) {
    TestApp t(true);
    std::vector<std::string> order;
    bool keepWorks = false;
    t.host.responder = [&](const std::string& op, const std::string&) {
        order.push_back(op);
        if (op == "load_db") return std::pair{true, std::string(R"("{\"assessments\":{\"VdS10100-4.2-01\":")")};
        if (op == "keep_unreadable")
            return keepWorks ? std::pair{true, std::string(R"("vds10100-data.unlesbar-20251215-130000.json")")}
                             : std::pair{false, std::string("Datenträger voll")};
        return std::pair{true, std::string("null")};
    };
    t.storage.items[STORAGE_KEY] = R"({"settings":{"search":"letzter lokaler Stand"}})";
    Core& c = t.boot();
    EXPECT_TRUE(c.persist.dataFileDamaged());
    t.timers.advance(1000);
    // Said at once, until dismissed, and the local copy was neither replaced nor lost.
    const std::string& notice = t.dom.html["confirmRoot"];
    EXPECT_NE(notice.find("konnte nicht vollständig gelesen werden"), std::string::npos);
    EXPECT_NE(notice.find("nicht überschrieben"), std::string::npos);
    EXPECT_NE(notice.find("vds10100-data.unlesbar-"), std::string::npos);
    EXPECT_EQ(c.state.settings().at("search"), "letzter lokaler Stand");
    EXPECT_EQ(t.storedRecord(), R"({"settings":{"search":"letzter lokaler Stand"}})");
    c.persist.saveState();
    t.timers.flushFrames();
    EXPECT_EQ(saveDbCalls(t), 0) << "no write over a file that could not be kept";
    EXPECT_NE(t.toast().find("nicht überschrieben"), std::string::npos);
    EXPECT_EQ(t.dom.text["#saveIndicator"], "Nicht gespeichert");
    keepWorks = true;
    c.persist.saveState();
    t.timers.flushFrames();
    EXPECT_EQ(saveDbCalls(t), 1);
    EXPECT_NE(t.toast().find("vds10100-data.unlesbar-20251215-130000.json"), std::string::npos);
    c.persist.saveState();
    t.timers.flushFrames();
    EXPECT_EQ(int(t.host.callsOf("keep_unreadable").size()), 2) << "kept once, then written normally";
    EXPECT_EQ(saveDbCalls(t), 2);
}

TEST(Persistence, AnUnreadableStorageCopyIsKeptInTheBrowser) {
    TestApp t;
    t.storage.items[STORAGE_KEY] = "{\"settings\":{\"group\":";
    Core& c = t.boot();
    EXPECT_TRUE(c.persist.storageDamaged());
    c.persist.saveState();
    t.timers.flushFrames();
    bool kept = false;
    for (const auto& [k, v] : t.storage.items)
        if (k.rfind(std::string(STORAGE_KEY) + "_unlesbar_", 0) == 0) kept = v == "{\"settings\":{\"group\":";
    EXPECT_TRUE(kept);
    EXPECT_NE(t.toast().find("nicht lesbar"), std::string::npos);
    EXPECT_EQ(t.storedRecord().front(), '{');
    EXPECT_NO_THROW(json::parse(t.storedRecord()));
}

TEST(Persistence, AnEncryptedRecordThatWasNotOpenedIsNeverOverwrittenAndSaysWhy) {
    TestApp t;
    const std::string envelope =
        R"({"enc":"vds-aes-gcm-1","kdf":"PBKDF2-SHA256","iter":210000,"salt":"AA==","iv":"AA==","ct":"AA=="})";
    t.storage.items[STORAGE_KEY] = envelope;
    t.crypto.present = false;  // nothing here can open it
    Core& c = t.boot();
    c.persist.saveState();
    t.timers.flushFrames();
    EXPECT_EQ(t.storedRecord(), envelope);
    EXPECT_EQ(t.dom.text["#hdrSaveText"],
              "Gesperrt: Verschlüsselte Daten konnten nicht geöffnet werden – es wird nichts überschrieben");
    EXPECT_EQ(c.persist.fileState(), Persistence::FileState::Failed);
}

TEST(Persistence, FlushOnUnloadWritesThePendingTypingAtOnce) {
    TestApp t(true);
    t.host.responder = [](const std::string&, const std::string&) { return std::pair{true, std::string("null")}; };
    Core& c = t.boot();
    c.state.settings()["search"] = "kurz vor dem Schließen";
    c.persist.debounceSave();
    t.timers.advance(100);
    EXPECT_TRUE(c.flush());
    EXPECT_FALSE(t.timers.has("debounceSave"));
    ASSERT_EQ(saveDbCalls(t), 1);
    EXPECT_NE(t.host.callsOf("save_db")[0]->args.find("kurz vor dem Schließen"), std::string::npos);
}

TEST(Persistence, SaveLocationTips) {
    TestApp t(true);
    t.host.responder = [](const std::string& op, const std::string&) {
        if (op == "data_path") return std::pair{true, std::string(R"("/home/anna/.local/share/app/vds10100-data.json")")};
        return std::pair{true, std::string("null")};
    };
    Core& c = t.boot();
    EXPECT_EQ(c.persist.saveLocationTip(),
              "Gespeichert in: /home/anna/.local/share/app/vds10100-data.json (Desktop-App, App-Datenordner).");
    t.storage.items[DATADIR_KEY] = "S:\\Team\\ISMS\\\\";
    EXPECT_EQ(c.persist.saveLocationTip(),
              "Gespeichert in: S:\\Team\\ISMS\\vds10100-data.json (Desktop-App, gemeinsamer Datenordner).");
    t.storage.items[DATADIR_KEY] = "/mnt/team/isms/";
    EXPECT_EQ(c.persist.saveLocationTip(),
              "Gespeichert in: /mnt/team/isms/vds10100-data.json (Desktop-App, gemeinsamer Datenordner).");
    TestApp b;
    Core& bc = b.boot();
    EXPECT_EQ(b.dom.text["#hdrStoreMode"], "· Speicher: Browser");
    EXPECT_EQ(bc.persist.saveLocationTip().rfind("Lokaler Browser-Speicher", 0), 0u);
}

TEST(Persistence, ApplyingASharedFolderReloadsFromIt) {
    TestApp t(true);
    t.host.responder = [](const std::string& op, const std::string& args) {
        if (op == "load_db" && args.find("/team") != std::string::npos)
            return std::pair{true, std::string(R"("{\"settings\":{\"search\":\"Team-Stand\"}}")")};
        return std::pair{true, std::string("null")};
    };
    Core& c = t.boot();
    c.persist.applySharedSettings("/team", "Anna Berger");
    EXPECT_EQ(c.state.settings().at("search"), "Team-Stand");
    EXPECT_EQ(t.storage.items[DATADIR_KEY], "/team");
    EXPECT_EQ(t.storage.items[EDITOR_KEY], "Anna Berger");
    EXPECT_EQ(t.toast(), "Gemeinsamer Ordner übernommen");
    TestApp b;
    b.boot().persist.applySharedSettings("/x", "");
    EXPECT_EQ(b.toast(), "Nur in der Desktop-App wirksam");
}

}  // namespace
