#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"

using namespace meridal;
using namespace meridal::test;

namespace {

constexpr const char* kDir = "/netz/team";

// A host with a shared folder whose lock file holds `lock` (none: no file); write_lock and
// clear_lock change it as the host would.
struct LockedHost {
    TestApp t{true};
    std::optional<std::string> lock;
    std::string osUser = "mmuster";
    explicit LockedHost(std::optional<std::string> initial, bool shared = true) : lock(std::move(initial)) {
        if (shared) t.storage.items[DATADIR_KEY] = kDir;
        t.host.responder = [this](const std::string& op, const std::string& args) -> std::pair<bool, std::string> {
            if (op == "read_lock") return {true, lock ? json::serialize(json::value(*lock)) : "null"};
            if (op == "write_lock") lock = textOf(findKey(json::parse(args).as_object(), "data"));
            if (op == "clear_lock") lock.reset();
            if (op == "os_user") return {true, json::serialize(json::value(osUser))};
            return {true, "null"};
        };
    }
    Core& boot() { return t.boot(); }
    json::object record() const { return json::parse(*lock).as_object(); }
    std::size_t calls(const char* op) const { return t.host.callsOf(op).size(); }
};

std::string foreign(std::int64_t beatAgeMs, bool withBeat = true, bool withSince = true) {
    json::object o{{"owner", "Erika Müller"}, {"clientId", "fremd123"}};
    const std::int64_t now = FakeClock{}.now;
    if (withSince) o["since"] = now - 3600000;
    if (withBeat) o["beat"] = now - beatAgeMs;
    return json::serialize(o);
}

TEST(EditLock, AcquisitionFollowsTheAgeAndOwnerOfTheLockFile) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        bool readOnly;
    } cases[] = {
        {"foreign, beat 119 s old", foreign(119000), true},
        {"foreign, beat 121 s old", foreign(121000), false},
        {"foreign without beat", foreign(0, false), false},
        {"unparsable", std::string("{kaputt"), false},
        {"no lock file", std::nullopt, false},
    };
    for (const auto& k : cases) {
        LockedHost h(k.file);
        Core& c = h.boot();
        EXPECT_EQ(c.lock.state().readOnly, k.readOnly) << k.name;
        EXPECT_EQ(c.lock.state().held, !k.readOnly) << k.name;
        EXPECT_EQ(c.persist.readOnly, k.readOnly) << k.name;
        EXPECT_EQ(h.calls("write_lock"), k.readOnly ? 0u : 1u) << k.name;
        if (!k.readOnly) EXPECT_EQ(textOf(findKey(h.record(), "clientId")), c.lock.state().clientId) << k.name;
    }
    // A fresh lock this device's previous start left behind (its release never reached the
    // file) is taken; the same lock seen from another device makes that one read-only.
    std::optional<std::string> left;
    std::string mark;
    {
        LockedHost before(std::nullopt);
        before.boot();
        left = before.lock;
        mark = before.t.storage.items[LOCKMARK_KEY];
    }
    LockedHost again(left);
    again.t.clock.now += 5000;  // a later start: a clientId of its own
    again.t.storage.items[LOCKMARK_KEY] = mark;
    EXPECT_TRUE(again.boot().lock.state().held);
    LockedHost other(left);
    other.t.clock.now += 5000;
    EXPECT_TRUE(other.boot().lock.state().readOnly);
}

TEST(EditLock, WithoutASharedFolderNoLockFileIsTouched) {
    for (bool host : {true, false}) {
        LockedHost h(foreign(1000), false);
        h.t.host.isPresent = host;
        Core& c = h.boot();
        c.lock.acquireLockFlow();
        h.t.timers.advance(120000);
        c.flush();
        for (const char* op : {"read_lock", "write_lock", "clear_lock"}) EXPECT_EQ(h.calls(op), 0u) << op << host;
        EXPECT_FALSE(c.lock.state().readOnly);
    }
}

TEST(EditLock, OwnerFallsBackToTheSystemUserThenUnbekannt) {
    struct Case {
        const char *editor, *osUser, *owner;
    } cases[] = {{"Erika", "mmuster", "Erika"}, {"  ", "mmuster", "mmuster"}, {"", "", "Unbekannt"}};
    for (const auto& k : cases) {
        LockedHost h(std::nullopt);
        h.osUser = k.osUser;
        h.t.storage.items[EDITOR_KEY] = k.editor;
        h.boot();
        EXPECT_EQ(textOf(findKey(h.record(), "owner")), k.owner);
        // Keys in their order.
        EXPECT_EQ(h.lock->rfind("{\"owner\":", 0), 0u);
        EXPECT_NE(h.lock->find("\"clientId\":"), std::string::npos);
    }
}

TEST(EditLock, BannerNamesTheHolderWithOrWithoutTime) {
    LockedHost h(foreign(5000));
    Core& c = h.boot();
    // since = 11:00 UTC = 12:00 at the fake clock's +60 minutes.
    EXPECT_EQ(c.lock.bannerText(json::parse(foreign(5000)).as_object()),
              "⚠ Diese Datei wird gerade von Erika Müller bearbeitet (seit 12:00 Uhr). Du bist im Nur-Lese-Modus – Änderungen "
              "werden nicht in die gemeinsame Datei geschrieben. F5 drücken zum Aktualisieren, sobald der andere Bearbeiter "
              "fertig ist.");
    EXPECT_EQ(c.lock.bannerText(json::parse(foreign(5000, true, false)).as_object()).find(" bearbeitet. Du bist"),
              std::string("⚠ Diese Datei wird gerade von Erika Müller").size());
    EXPECT_EQ(c.lock.bannerText(json::object{{"beat", 1}}).rfind("⚠ Diese Datei wird gerade von einem anderen Nutzer bearbeitet.", 0), 0u);
    const std::string& html = h.t.dom.html["lockBanner"];
    EXPECT_NE(html.find("<b>Erika Müller</b>"), std::string::npos);
    EXPECT_NE(html.find("<b>Nur-Lese-Modus</b>"), std::string::npos);
    EXPECT_NE(html.find("<b>F5 drücken zum Aktualisieren</b>"), std::string::npos);
    EXPECT_NE(html.find("Bearbeitung übernehmen"), std::string::npos);
    EXPECT_TRUE(h.t.dom.hasClass("#lockBanner", "show"));
}

TEST(EditLock, ReadOnlySavesLocallyTellsOnceAndTakesOverOnlyWhenConfirmed) {
    LockedHost h(foreign(5000));
    Core& c = h.boot();
    const std::string lockBefore = *h.lock;
    for (int i = 0; i < 2; ++i) {
        c.state.settings()["search"] = "lokal " + std::to_string(i);
        c.persist.saveState();
        h.t.timers.flushFrames();
        if (i == 0) EXPECT_NE(h.t.toast().find("bleibt auf diesem Gerät"), std::string::npos);
        h.t.dom.text["#toast"] = "";
    }
    EXPECT_EQ(h.t.toast(), "");  // once per start
    EXPECT_EQ(h.calls("save_db"), 0u);
    EXPECT_NE(h.t.storedRecord().find("lokal 1"), std::string::npos);

    h.t.event("click", {node("button", {{"locktakeover", "1"}})});
    h.t.event("click", {node("button", {{"confirm", "cancel"}})});
    EXPECT_TRUE(c.lock.state().readOnly);
    EXPECT_EQ(*h.lock, lockBefore);

    h.t.event("click", {node("button", {{"locktakeover", "1"}})});
    h.t.event("click", {node("button", {{"confirm", "ok"}})});
    EXPECT_TRUE(c.lock.state().held);
    EXPECT_FALSE(c.persist.readOnly);
    EXPECT_EQ(textOf(findKey(h.record(), "clientId")), c.lock.state().clientId);
    EXPECT_FALSE(h.t.dom.hasClass("#lockBanner", "show"));
    c.persist.saveState();
    h.t.timers.flushFrames();
    EXPECT_EQ(h.calls("save_db"), 1u);
}

TEST(EditLock, HeartbeatRenewsAndNoticesATakeover) {
    LockedHost h(std::nullopt);
    Core& c = h.boot();
    const auto since = h.record().at("since");
    h.t.timers.advance(30000);
    EXPECT_EQ(h.calls("read_lock"), 2u);
    EXPECT_EQ(h.record().at("beat").to_number<std::int64_t>(), h.t.clock.now);
    EXPECT_EQ(h.record().at("since"), since);

    // Someone takes over: at the next beat this instance drops to read-only and stops beating.
    h.lock = foreign(0);
    h.t.timers.advance(30000);
    EXPECT_TRUE(c.lock.state().readOnly);
    EXPECT_FALSE(c.lock.state().held);
    EXPECT_EQ(textOf(findKey(h.record(), "clientId")), "fremd123");  // their file stays theirs
    const std::size_t reads = h.calls("read_lock");
    h.t.timers.advance(120000);
    EXPECT_EQ(h.calls("read_lock"), reads);
    EXPECT_EQ(h.calls("write_lock"), 2u);
}

TEST(EditLock, StartingTheHeartbeatTwiceKeepsOneTimerAndUnloadReleases) {
    LockedHost h(std::nullopt);
    Core& c = h.boot();
    c.lock.startHeartbeat();
    c.lock.startHeartbeat();
    h.t.timers.advance(30000);
    EXPECT_EQ(h.calls("write_lock"), 2u);  // the take and one beat
    c.flush();
    EXPECT_FALSE(h.lock.has_value());
    EXPECT_FALSE(c.lock.state().held);
    h.t.timers.advance(60000);
    EXPECT_EQ(h.calls("write_lock"), 2u);
}

}  // namespace
