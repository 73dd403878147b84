#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"

using namespace meridal;
using namespace meridal::test;

namespace {

TEST(FileMode, ConnectingWritesTheRecordIntoTheFolderAndAFailedWriteShows) {
    TestApp t;
    t.folder.isAvailable = true;
    Core& c = t.boot();
    EXPECT_NE(t.dom.html["fsaBanner"].find("<b>vds10100-data.json</b>"), std::string::npos);
    EXPECT_EQ(t.dom.text["#hdrStoreMode"], "· Speicher: Browser (Ordner möglich)");

    c.state.settings()["search"] = "vor dem Verbinden";
    t.event("click", {node("button", {{"fsaconnect", "1"}})});
    EXPECT_EQ(t.toast(), "Datenordner verbunden – Speichern in lokale Datei aktiv");
    EXPECT_EQ(t.dom.text["#hdrStoreMode"], "· Speicher: lokale Datei (Ordner)");
    EXPECT_FALSE(t.dom.hasClass("#fsaBanner", "show"));
    t.timers.flushFrames();
    ASSERT_TRUE(t.folder.file);
    EXPECT_NE(t.folder.file->find("vor dem Verbinden"), std::string::npos);
    EXPECT_EQ(*t.folder.file, t.storedRecord());
    EXPECT_EQ(c.persist.fileState(), Persistence::FileState::Written);

    t.folder.failWrites = true;
    c.state.settings()["search"] = "geht nicht";
    c.persist.saveState();
    t.timers.flushFrames();
    EXPECT_EQ(t.dom.text["#saveIndicator"], "Nicht gespeichert");
    EXPECT_EQ(t.dom.text["#hdrSaveText"], "Datei konnte nicht gespeichert werden: Zugriff auf den Ordner verweigert");
    EXPECT_EQ(c.persist.fileState(), Persistence::FileState::Failed);
    EXPECT_EQ(t.folder.file->find("geht nicht"), std::string::npos);

    // The next change that lands clears it.
    t.folder.failWrites = false;
    c.persist.saveState();
    t.timers.flushFrames();
    EXPECT_EQ(t.dom.text["#saveIndicator"].rfind("Gespeichert ✓", 0), 0u);
    EXPECT_NE(t.folder.file->find("geht nicht"), std::string::npos);
}

TEST(FileMode, ARememberedFolderReconnectsOrAsksAgain) {
    TestApp granted;
    granted.folder.isAvailable = true;
    granted.folder.remembered = Folder::Restore::Granted;
    granted.folder.file = R"({"settings":{"search":"aus dem Ordner"}})";
    Core& c = granted.boot();
    EXPECT_EQ(textOf(findKey(c.state.settings(), "search")), "aus dem Ordner");
    EXPECT_EQ(granted.dom.text["#hdrStoreMode"], "· Speicher: lokale Datei (Ordner)");
    EXPECT_FALSE(granted.dom.hasClass("#fsaBanner", "show"));

    TestApp ask;
    ask.folder.isAvailable = true;
    ask.folder.remembered = Folder::Restore::NeedsPermission;
    ask.boot();
    EXPECT_NE(ask.dom.html["fsaBanner"].find("Zugriff auf den Datenordner erneut bestätigen"), std::string::npos);

    // A folder whose file cannot be read is not used, so nothing is written over it.
    TestApp unreadable;
    unreadable.folder.isAvailable = true;
    unreadable.folder.failRead = true;
    unreadable.folder.file = "{\"nicht\":\"lesbar\"}";
    Core& u = unreadable.boot();
    unreadable.event("click", {node("button", {{"fsaconnect", "1"}})});
    EXPECT_EQ(unreadable.toast(), "Datendatei im Ordner konnte nicht gelesen werden – der Ordner wird nicht verwendet");
    u.persist.saveState();
    unreadable.timers.flushFrames();
    EXPECT_EQ(unreadable.folder.writes, 0);
    EXPECT_EQ(unreadable.dom.text["#hdrStoreMode"], "· Speicher: Browser (Ordner möglich)");

    TestApp unavailable;
    unavailable.boot().fsa.fsaConnect();
    EXPECT_EQ(unavailable.toast(), "Nur im localhost-/HTTPS-Modus (Chrome/Edge) verfügbar");
    EXPECT_EQ(unavailable.dom.html["fsaBanner"], "");
}

}  // namespace
