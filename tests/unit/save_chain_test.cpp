// The save chain against a data file that answers late, refuses, or changed elsewhere, and
// hostile record texts on their way through load and save.
#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "state/json_write.hpp"
#include "state/part_texts.hpp"

using namespace meridal;
using namespace meridal::test;

namespace {

const std::pair<bool, std::string> kOk{true, "null"};

// Every call the fake host recorded for the "save_db" operation. Tests treat index 0 as the first
// write and back() as the newest, and compare the count before and after a step to tell whether
// that step sent a write.
std::vector<const FakeHost::Call*> saves(const TestApp& t) { return t.host.callsOf("save_db"); }
// Reads the "search" setting as text. Each test uses this one setting as the marker of which
// version of the record won.
std::string search(Core& c) { return textOf(findKey(c.state.settings(), "search")); }
// Sets the marker and asks persistence to save. Most tests flush frames after this before they
// count writes.
void change(Core& c, const std::string& v) {
    c.state.settings()["search"] = v;
    c.persist.saveState();
}
// True only when the whole text is valid JSON. The error-code overload keeps a broken text from
// throwing, so the assertion itself can report it.
bool parses(const std::string& text) {
    json::error_code ec;
    json::parse(text, ec);
    return !ec;
}
// The storage keys that start with `prefix`, and their values.
std::vector<std::pair<std::string, std::string>> keysFrom(const TestApp& t, const std::string& prefix) {
    // The rfind(prefix, 0) == 0 test below only looks for a match starting at position 0, so it is
    // a starts-with check. For example, "k_lokal_1" matches the prefix "k_lokal_", but
    // "xk_lokal_1" does not.
    std::vector<std::pair<std::string, std::string>> r;
    for (const auto& [k, v] : t.storage.items)
        if (k.rfind(prefix, 0) == 0) r.emplace_back(k, v);
    return r;
}

// Every host operation succeeds here, but "save_db" is held. Its answer arrives only when the test
// calls answer() on the recorded call, so one write can stay pending while further changes pile
// up.
struct HostWithLateFile : ::testing::Test {
    void SetUp() override {
        t.host.responder = [](const std::string&, const std::string&) { return kOk; };
        t.host.held = {"save_db"};
        c = &t.boot();
    }
    // The true argument runs the app with a host. The hostile-text test passes the same flag under
    // the name inHost.
    TestApp t{true};
    Core* c = nullptr;
};

// Three changes reach the host as only two writes: the first one, and after its answer the newest
// one. The text in between ("zwei") is never sent. Both the indicator and the file state report
// success only after the write holding the newest text has been answered.
TEST_F(HostWithLateFile, OverlappingSavesSendOneAtATimeAndTheNewestLast) {
    change(*c, "eins");
    t.timers.flushFrames();
    ASSERT_EQ(saves(t).size(), 1u);
    change(*c, "zwei");
    t.timers.flushFrames();
    change(*c, "drei");
    t.timers.flushFrames();
    EXPECT_EQ(saves(t).size(), 1u) << "never two writes at once";
    EXPECT_NE(t.storedRecord().find("\"search\":\"drei\""), std::string::npos) << "the storage copy is current";
    EXPECT_EQ(t.dom.text["#saveIndicator"], "Speichert…");
    EXPECT_EQ(c->persist.fileState(), Persistence::FileState::Pending);

    // Answering the held write is what releases the next one. Without this call, the count stays
    // at one.
    saves(t)[0]->answer(true, "null");
    ASSERT_EQ(saves(t).size(), 2u);
    EXPECT_NE(saves(t)[1]->text->find("\"search\":\"drei\""), std::string::npos) << "the newest, not the one between";
    EXPECT_EQ(t.dom.text["#saveIndicator"], "Speichert…") << "not saved before the newest text landed";
    saves(t)[1]->answer(true, "null");
    EXPECT_EQ(t.dom.text["#saveIndicator"].rfind("Gespeichert ✓ ", 0), 0u);
    EXPECT_EQ(c->persist.fileState(), Persistence::FileState::Written);
    EXPECT_NE(t.storage.items[FILEMARK_KEY].find("\"pending\":false"), std::string::npos);
}

// The tab click and the setting change come first. The card click then arrives before any frame is
// flushed, and the test expects that click to trigger a single write carrying both the setting and
// the card status.
TEST_F(HostWithLateFile, AClickWhileASaveIsPendingIsNotLost) {
    t.event("click", {node("button", {{"tab", "anforderungen"}})});
    change(*c, "vorher");
    // The click arrives before the frame that would have written "vorher".
    t.event("click", {node("button", {{"cycle", "VdS10100-4.2-01"}}),
                      node("article", {{"card", "VdS10100-4.2-01"}, {"id", "VdS10100-4.2-01"}})});
    ASSERT_EQ(saves(t).size(), 1u) << "both changes in one write";
    EXPECT_NE(saves(t)[0]->text->find("\"search\":\"vorher\""), std::string::npos);
    // One cycle click takes the card to "In Arbeit", and the second click below takes it to
    // "Erfüllt".
    EXPECT_NE(saves(t)[0]->text->find("\"VdS10100-4.2-01\":{\"status\":\"In Arbeit\""), std::string::npos);
    // And one more while that write is on its way.
    t.event("click", {node("button", {{"cycle", "VdS10100-4.2-01"}}),
                      node("article", {{"card", "VdS10100-4.2-01"}, {"id", "VdS10100-4.2-01"}})});
    // Answering the first write must release exactly one follow-up write, holding the state after
    // the second click.
    saves(t)[0]->answer(true, "null");
    ASSERT_EQ(saves(t).size(), 2u);
    EXPECT_NE(saves(t)[1]->text->find("\"VdS10100-4.2-01\":{\"status\":\"Erfüllt\""), std::string::npos);
}

// A refused write must show the host's reason in three places: the indicator's title, the header
// text, and the Failed file state. Meanwhile the storage copy and the pending mark keep the
// change.
TEST(SaveChain, ARejectedWriteShowsTheReasonRetriesAndOnlyThenSaysSaved) {
    TestApp t(true);
    bool diskFull = true;
    t.host.responder = [&](const std::string& op, const std::string&) {
        if (op == "save_db" && diskFull) return std::pair{false, std::string("Datenträger voll")};
        return kOk;
    };
    Core& c = t.boot();
    change(c, "wichtig");
    t.timers.flushFrames();
    EXPECT_EQ(t.dom.text["#saveIndicator"], "Nicht gespeichert");
    EXPECT_EQ(t.dom.attrs["#saveIndicator|title"], "Datei konnte nicht gespeichert werden: Datenträger voll");
    EXPECT_EQ(t.dom.text["#hdrSaveText"], "Datei konnte nicht gespeichert werden: Datenträger voll");
    EXPECT_EQ(c.persist.fileState(), Persistence::FileState::Failed);
    EXPECT_NE(t.storedRecord().find("wichtig"), std::string::npos) << "kept in the storage copy meanwhile";
    EXPECT_NE(t.storage.items[FILEMARK_KEY].find("\"pending\":true"), std::string::npos);

    // Backoff: 2 s, 4 s, 8 s … at most 60 s between attempts.
    std::vector<std::int64_t> gaps;
    std::int64_t last = t.clock.now;
    std::size_t seen = saves(t).size();
    while (gaps.size() < 7) {
        t.timers.advance(1000);
        if (saves(t).size() > seen) {
            seen = saves(t).size();
            gaps.push_back(t.clock.now - last);
            last = t.clock.now;
        }
    }
    EXPECT_EQ(gaps, (std::vector<std::int64_t>{2000, 4000, 8000, 16000, 32000, 60000, 60000}));
    EXPECT_EQ(t.dom.text["#saveIndicator"], "Nicht gespeichert") << "a retry never claims success";

    // A newer change tries at once instead of waiting out the pause.
    change(c, "noch wichtiger");
    t.timers.flushFrames();
    EXPECT_EQ(saves(t).size(), seen + 1);
    EXPECT_EQ(t.dom.text["#saveIndicator"], "Nicht gespeichert");

    // Once the host stops refusing, advancing 60 s covers the longest gap measured above. The
    // pending retry then carries the newest text.
    diskFull = false;
    t.timers.advance(60000);
    EXPECT_NE(saves(t).back()->text->find("noch wichtiger"), std::string::npos);
    EXPECT_EQ(t.dom.text["#saveIndicator"].rfind("Gespeichert ✓ ", 0), 0u);
    EXPECT_EQ(t.dom.text["#hdrSaveText"], "Lokal gespeichert");
    EXPECT_EQ(c.persist.fileState(), Persistence::FileState::Written);
    const std::size_t done = saves(t).size();
    // Five idle minutes after a success must bring no further write, so success stops the retry
    // timer.
    t.timers.advance(300000);
    EXPECT_EQ(saves(t).size(), done) << "no retries after success";
}

// A first run whose last write never reached the file; `fileNow` is what the file holds at
// the next start.
struct Restart : ::testing::Test {
    const std::string fileBefore = R"({"settings":{"search":"Stand der Datei","r1MigratedToDocMeta":true}})";
    // Every save_db is refused, so the change lives only in the browser storage. The storage map
    // is copied out before the app is destroyed at the end of this scope.
    void firstRun() {
        TestApp a(true);
        a.host.responder = [&](const std::string& op, const std::string&) {
            // Serializing a json::value built from the text wraps it as a JSON string. That is the
            // form in which the fake host answers load_db.
            if (op == "load_db") return std::pair{true, json::serialize(json::value(fileBefore))};
            if (op == "save_db") return std::pair{false, std::string("Datenträger schreibgeschützt")};
            return kOk;
        };
        Core& c = a.boot();
        change(c, "lokale Änderung");
        a.timers.flushFrames();
        storage = a.storage.items;
    }
    // Boots b on the storage left by the first run, with the file answering fileNow. The frame
    // flush and the one-second advance let start-up writes and the delayed notice happen. The
    // function returns the member b, so the reference stays valid after the call.
    TestApp& secondRun(const std::string& fileNow) {
        b.storage.items = storage;
        b.host.responder = [fileNow](const std::string& op, const std::string&) {
            if (op == "load_db") return std::pair{true, json::serialize(json::value(fileNow))};
            return kOk;
        };
        b.boot();
        b.timers.flushFrames();
        b.timers.advance(1000);
        return b;
    }
    // The transparent std::less<> comparator matches the type of storage.items, which must match
    // for the assignments to and from it.
    std::map<std::string, std::string, std::less<>> storage;
    TestApp b{true};
};

// The file is unchanged since this device last knew it, so the local change replaces it. It is
// written once at start, a toast reports it, and the pending mark is cleared.
TEST_F(Restart, TheLocalChangesWinWhenTheFileIsStillTheOneThisDeviceKnew) {
    firstRun();
    TestApp& t = secondRun(fileBefore);
    EXPECT_EQ(search(*t.core), "lokale Änderung");
    ASSERT_EQ(saves(t).size(), 1u) << "written at once";
    EXPECT_NE(saves(t)[0]->text->find("lokale Änderung"), std::string::npos);
    EXPECT_NE(t.toast().find("nachgetragen"), std::string::npos);
    EXPECT_NE(t.storage.items[FILEMARK_KEY].find("\"pending\":false"), std::string::npos);
}

// The file changed elsewhere, so its text is loaded and becomes the storage record. The unsent
// local record is kept byte for byte under a "_lokal_" key, and the confirm dialog names that key.
// No write is sent at start.
TEST_F(Restart, TheFileWinsWhenSomeoneElseWroteItAndTheLocalChangesAreKept) {
    firstRun();
    const std::string localCopy = storage[STORAGE_KEY];
    const std::string other = R"({"settings":{"search":"Stand eines Kollegen","r1MigratedToDocMeta":true}})";
    TestApp& t = secondRun(other);
    EXPECT_EQ(search(*t.core), "Stand eines Kollegen");
    EXPECT_EQ(t.storedRecord(), other);
    const auto kept = keysFrom(t, std::string(STORAGE_KEY) + "_lokal_");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].second, localCopy) << "byte for byte";
    EXPECT_NE(t.dom.html["confirmRoot"].find("an anderer Stelle geändert"), std::string::npos);
    EXPECT_NE(t.dom.html["confirmRoot"].find(kept[0].first), std::string::npos);
    EXPECT_TRUE(saves(t).empty()) << "nothing is written over the colleague's file at start";
}

// The program ended while writes were on their way: the file may hold a text whose answer
// never came. That is no conflict; the newest local text wins.
TEST_F(Restart, AWriteThatLandedUnansweredIsNoConflict) {
    std::string landed;
    {
        TestApp a(true);
        a.host.responder = [&](const std::string& op, const std::string&) {
            if (op == "load_db") return std::pair{true, json::serialize(json::value(fileBefore))};
            return kOk;
        };
        a.host.held = {"save_db"};
        Core& c = a.boot();
        change(c, "landete");
        a.timers.flushFrames();
        landed = *saves(a).back()->text;
        change(c, "noch unterwegs");
        a.timers.flushFrames();
        storage = a.storage.items;
    }
    // A file holding one of this device's own sent texts is no conflict. No "_lokal_" copy and no
    // dialog are expected, and the newest local text is written once.
    TestApp& t = secondRun(landed);
    EXPECT_EQ(search(*t.core), "noch unterwegs");
    EXPECT_TRUE(keysFrom(t, std::string(STORAGE_KEY) + "_lokal_").empty());
    EXPECT_EQ(t.dom.html["confirmRoot"], "");
    ASSERT_EQ(saves(t).size(), 1u);
    EXPECT_NE(saves(t)[0]->text->find("noch unterwegs"), std::string::npos);
}

// In the host the text goes to the file first and then to the storage copy. The program may end
// anywhere in between: with the copy still old (or already new, its marker not yet), and the
// file with or without the text sent. The restart takes the newest text that reached either,
// and an older change waiting in the copy (an earlier write had failed) never wins over a file
// that holds the newer one.
TEST(SaveChain, ACrashBetweenTheFileAndTheStorageCopyKeepsTheNewestText) {
    const std::string fileBefore = R"({"settings":{"search":"Stand der Datei","r1MigratedToDocMeta":true}})";
    struct Case {
        const char* what;
        bool earlierFailed;  // "frühere" waits in the storage copy, its write refused
        bool copyWritten;    // the copy holds "neueste", the marker is still the one of the send
        bool landed;         // the file holds the text sent
        const char* expect;
    };
    // Each case is a crash point between the file write and the storage write. "frühere" only wins
    // when nothing newer reached either store.
    const Case cases[] = {
        {"the text sent landed", false, false, true, "neueste"},
        {"nothing landed", false, false, false, "Stand der Datei"},
        {"nothing landed, an earlier change waits", true, false, false, "frühere"},
        {"the text sent landed, an earlier change waits", true, false, true, "neueste"},
        {"the copy was written, the file not", false, true, false, "neueste"},
        {"the copy was written, the file not, an earlier change waited", true, true, false, "neueste"},
        {"both were written, the marker not", true, true, true, "neueste"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::map<std::string, std::string, std::less<>> atSend, after;
        std::string sent;
        {
            TestApp a(true);
            int n = 0;
            // Only the first save_db fails, and only when earlierFailed is set. Every accepted
            // save snapshots the storage at that moment, so atSend shows the storage as it was
            // when the text went to the host, before the copy was updated.
            a.host.responder = [&](const std::string& op, const std::string&) {
                if (op == "load_db") return std::pair{true, json::serialize(json::value(fileBefore))};
                if (op == "save_db" && ++n == 1 && k.earlierFailed) return std::pair{false, std::string("Datenträger schreibgeschützt")};
                if (op == "save_db") atSend = a.storage.items;  // the moment the text has gone to the host
                return kOk;
            };
            Core& c = a.boot();
            if (k.earlierFailed) {
                change(c, "frühere");
                a.timers.flushFrames();
            }
            change(c, "neueste");
            a.timers.flushFrames();
            ASSERT_FALSE(atSend.empty());
            sent = *saves(a).back()->text;
            EXPECT_EQ(atSend[STORAGE_KEY].find("neueste"), std::string::npos) << "the file first, then the copy";
            after = a.storage.items;
            EXPECT_EQ(after[STORAGE_KEY], sent) << "the same text in both";
        }
        TestApp b(true);
        // Rebuilds the state of the crash. The storage is taken either from the send moment or
        // from after it. When the copy was written, the file mark is rolled back to the send
        // moment, because the mark is written last.
        b.storage.items = k.copyWritten ? after : atSend;
        if (k.copyWritten) b.storage.items[FILEMARK_KEY] = atSend[FILEMARK_KEY];
        const std::string fileNow = k.landed ? sent : fileBefore;
        b.host.responder = [&](const std::string& op, const std::string&) {
            if (op == "load_db") return std::pair{true, json::serialize(json::value(fileNow))};
            return kOk;
        };
        b.boot();
        b.timers.flushFrames();
        b.timers.advance(1000);
        EXPECT_EQ(search(*b.core), k.expect);
        EXPECT_TRUE(keysFrom(b, std::string(STORAGE_KEY) + "_lokal_").empty()) << "no conflict with our own writes";
        EXPECT_EQ(b.dom.html["confirmRoot"], "");
        // What the restart took reaches both stores; a file that was current is not written again.
        EXPECT_NE(b.storedRecord().find(k.expect), std::string::npos);
        // A write is expected only when the restart chose a text the file does not already hold.
        // For example, "nothing landed, an earlier change waits" expects "frühere" with landed
        // false, giving one write. "the text sent landed" expects "neueste" with landed true,
        // giving none.
        const bool rewritten = std::string(k.expect) != "Stand der Datei" && !k.landed;
        ASSERT_EQ(saves(b).size(), rewritten ? 1u : 0u);
        if (rewritten) EXPECT_NE(saves(b)[0]->text->find(k.expect), std::string::npos);
    }
}

// load_db answers depend on whether the arguments name "/team". That folder gives a readable
// record, and any other folder gives a truncated one, so the start flags damage.
TEST(SaveChain, ADamagedFileStateEndsWithTheFolderItBelongedTo) {
    TestApp t(true);
    t.host.responder = [](const std::string& op, const std::string& args) {
        if (op == "load_db")
            return args.find("/team") != std::string::npos
                       ? std::pair{true, std::string(R"("{\"settings\":{\"search\":\"Team\"}}")")}
                       : std::pair{true, std::string(R"("{\"assessments\":")")};
        return kOk;
    };
    Core& c = t.boot();
    EXPECT_TRUE(c.persist.dataFileDamaged());
    // Switching to the team folder clears the damage flag. The next save therefore keeps no
    // unreadable copy of the healthy team file and targets "/team".
    c.persist.applySharedSettings("/team", "");
    EXPECT_FALSE(c.persist.dataFileDamaged());
    change(c, "im Team geändert");
    t.timers.flushFrames();
    EXPECT_TRUE(t.host.callsOf("keep_unreadable").empty()) << "no copy of the healthy team file";
    ASSERT_EQ(saves(t).size(), 1u);
    // The save's arguments are a JSON object whose "dir" entry names the target folder.
    EXPECT_EQ(textOf(findKey(json::parse(saves(t)[0]->args).as_object(), "dir")), "/team");
}

// Runs without a host. The storage already holds a damaged record, and the storage is full when
// the first save is attempted.
TEST(SaveChain, ADownloadIsNeverTakenForTheCopyOfDamagedData) {
    TestApp t;
    const std::string damaged = "{\"assessments\":{\"VdS10100-4.2-01\":{\"status\":";
    t.storage.items[STORAGE_KEY] = damaged;
    Core& c = t.boot();
    t.storage.full = true;
    change(c, "neu");
    t.timers.flushFrames();
    EXPECT_EQ(t.storedRecord(), damaged) << "not saved over";
    // The download is offered, but the damaged record stays in place and the state is Failed. The
    // download alone is not treated as the kept copy.
    EXPECT_EQ(t.files.downloads.size(), 1u) << "offered, but not relied on";
    EXPECT_NE(t.toast().find("nicht überschrieben"), std::string::npos);
    EXPECT_EQ(t.dom.text["#saveIndicator"], "Nicht gespeichert");
    EXPECT_EQ(c.persist.fileState(), Persistence::FileState::Failed);
    // Once storage has room, the damaged text is first copied under an "_unlesbar_" key, and then
    // the new record is written.
    t.storage.full = false;
    change(c, "neu");
    t.timers.flushFrames();
    const auto kept = keysFrom(t, std::string(STORAGE_KEY) + "_unlesbar_");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].second, damaged);
    EXPECT_NE(t.storedRecord().find("\"search\":\"neu\""), std::string::npos);
}

// Hostile record texts, as the host's data file and as the browser's storage copy: the start
// says what happened, a byte-identical copy is kept before anything is saved over it, every
// saved text parses, and the user's next change is saved.
TEST(SaveChain, HostileRecordTextsThroughLoadAndSave) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string text;
        bool damaged;            // a copy is kept and the start says so
        const char* survives;    // a piece of the record that must be in the next save
    };
    // Only the truncated text and the array that holds content count as damaged. An empty array,
    // out-of-range numbers, a byte-order mark and an oversized zoom load without a notice.
    // "-1e400" and "1e999" overflow a double, and "grenze" is expected to come out as null. The
    // zoom is expected to come out as 120.
    const std::vector<Case> cases = {
        {"truncated", R"({"assessments":{"VdS10100-4.2-01":{"status":"Erf)", true, nullptr},
        {"wrong kind with content", R"({"assessments":[{"status":"Erfüllt"}],"settings":{"group":"nis2"}})", true,
         "\"group\":\"nis2\""},
        {"wrong kind, empty", R"({"assessments":[],"settings":{"group":"nis2"}})", false, "\"group\":\"nis2\""},
        {"non-finite numbers", R"({"settings":{"group":"nis2","regZoom":-1e400,"grenze":1e999},"bia":{"p":{"rto":-1e400}}})",
         false, "\"grenze\":null"},
        {"byte-order mark", bom + R"({"settings":{"group":"nis2"}})", false, "\"group\":\"nis2\""},
        {"huge zoom", R"({"settings":{"regZoom":"99999999999999999999"}})", false, "\"regZoom\":120"},
    };
    for (const Case& k : cases) {
        // Each case runs twice: once as the host's data file, and once as the browser's storage
        // copy.
        for (const bool inHost : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (inHost ? " (data file)" : " (storage copy)"));
            TestApp t(inHost);
            std::vector<std::string> order;
            t.host.responder = [&](const std::string& op, const std::string&) {
                order.push_back(op);
                if (op == "load_db") return std::pair{true, json::serialize(json::value(k.text))};
                if (op == "keep_unreadable") return std::pair{true, std::string(R"("vds10100-data.unlesbar-x.json")")};
                return kOk;
            };
            if (!inHost) t.storage.items[STORAGE_KEY] = k.text;
            Core& c = t.boot();
            t.timers.advance(1000);  // the notice waits briefly for the file's place
            const std::string& notice = t.dom.html["confirmRoot"];
            EXPECT_EQ(notice.find("nicht überschrieben") != std::string::npos, k.damaged);
            change(c, "nächste Änderung");
            t.timers.flushFrames();
            // With a host, the saved text is the newest save_db payload. Without one, it is the
            // storage record.
            const std::string saved = inHost ? (saves(t).empty() ? std::string() : *saves(t).back()->text) : t.storedRecord();
            ASSERT_FALSE(saved.empty());
            EXPECT_TRUE(parses(saved)) << saved.substr(0, 200);
            EXPECT_TRUE(parses(t.storedRecord()));
            EXPECT_NE(saved.find("nächste Änderung"), std::string::npos);
            if (k.survives) EXPECT_NE(saved.find(k.survives), std::string::npos) << saved.substr(0, 300);
            // With a host, the unreadable file must be kept before the first save_db is sent, so
            // that the copy is made before anything writes over the file.
            if (k.damaged && inHost) {
                const auto keep = std::find(order.begin(), order.end(), "keep_unreadable");
                ASSERT_NE(keep, order.end());
                EXPECT_LT(keep - order.begin(), std::find(order.begin(), order.end(), "save_db") - order.begin());
            }
            if (k.damaged && !inHost) {
                const auto kept = keysFrom(t, std::string(STORAGE_KEY) + "_unlesbar_");
                ASSERT_EQ(kept.size(), 1u);
                EXPECT_EQ(kept[0].second, k.text);
            }
        }
    }
}

// The local writer must produce the same text as Boost.JSON's serializer. The test covers control
// characters, the largest unsigned 64-bit value, fractions, 1e300, empty containers, non-ASCII
// keys and "</script>".
TEST(SaveChain, TheWriterMatchesBoostsTextForFiniteValues) {
    // A quote, a backslash, a control byte and a newline are placed at different points in a run
    // of plain letters, so escapes break the run at its start, middle and end.
    std::string runs(70, 'a');
    runs[17] = '"';
    runs[33] = '\\';
    runs[50] = '\x01';
    runs[69] = '\n';
    const json::value v = json::parse(std::string(R"({"ä\u00fc":["\u0000\b\f\t\r", 1, -2, 18446744073709551615, 1.5, )") +
                                      R"(-0.25, 1e300, true, false, null, {}, [], "\u2028 / </script>"], "lang":)" +
                                      json::serialize(json::value(runs)) + "}");
    EXPECT_EQ(toJson(v), json::serialize(v));
    // The overload taking the object and 3 must give the same text as the value overload.
    EXPECT_EQ(toJson(v.get_object(), 3), json::serialize(v));
}

// Builds a fresh state. The test relies on loadState giving a root whose "bia" entry is already an
// object, because as_object() is called on it.
TEST(SaveChain, ANonFiniteNumberFromAnywhereIsSavedAsNull) {
    State s;
    loadState(s, std::nullopt, {});
    s.root["bia"].as_object()["p"] = std::numeric_limits<double>::infinity();
    s.settings()["x"] = std::nan("");
    PartTexts texts;
    // Infinity and NaN placed directly in the tree must come out as null, so that the text still
    // parses.
    const auto text = serializeChecked(s, texts);
    ASSERT_TRUE(text);
    EXPECT_TRUE(parses(*text));
    EXPECT_NE(text->find("\"p\":null"), std::string::npos);
    EXPECT_NE(text->find("\"x\":null"), std::string::npos);
    // Only non-finite numbers are replaced. The words "Infinity" and "NaN" inside a string stay as
    // they are.
    s.settings()["note"] = "Infinity und NaN als Wörter bleiben Text";
    EXPECT_NE(serializeChecked(s, texts)->find("Infinity und NaN als Wörter bleiben Text"), std::string::npos);
}

}  // namespace
