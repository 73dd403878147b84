/*
 * Tests the host's backups: stamped file names, the ten-minute rule, retention, record summaries,
 * and the Commands paths that save, list, read, keep and open backups. Naming and retention are
 * pure functions, fed synthetic BackupFile lists. The fixture points the app data directory at a
 * per-test temporary root through a fake Environment, refuses every save dialog and records opened
 * paths. Time advances by assigning the fixture's now, which the clock lambda given to Commands
 * reads on each call. The file tests check the backup folder's contents after each call, and the
 * last test forks a child that writes backups and kills it mid-write.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json.hpp>

#include "commands/backups.hpp"
#include "commands/commands.hpp"
#include "shell/dates.hpp"

namespace fs = std::filesystem;
using namespace meridal::host;

namespace {

// Timestamps are epoch milliseconds, so this is one minute.
constexpr std::int64_t kMin = 60 * 1000;

// Dereferences the optional unchecked, so only well-formed ISO literals are passed.
std::int64_t at(const char* iso) { return *meridal::parseIsoTimestamp(iso); }

TEST(BackupNames, StampsRoundTripAndOtherNamesAreNoBackups) {
    EXPECT_EQ(backupFileName(at("2026-12-17T14:30:05Z")), "vds10100-data.20261217-143005.json");
    EXPECT_EQ(backupFileName(at("2026-12-17T14:30:05Z"), 2), "vds10100-data.20261217-143005-2.json");
    EXPECT_EQ(backupStampMs("vds10100-data.20261217-143005.json"), at("2026-12-17T14:30:05Z"));
    EXPECT_GT(*backupStampMs("vds10100-data.20261217-143005-2.json"), *backupStampMs("vds10100-data.20261217-143005.json"))
        << "a second backup in one second sorts after the first";
    // Each rejected name breaks one rule. Some lack a stamp, end in .tmp or have text in the
    // stamp. Others carry an impossible date or time, or an explicit -1 suffix, since the first
    // backup of a second has no suffix. The rest have a non-numeric suffix, a path part, an
    // uppercase extension or misplaced digits.
    for (const char* name : {"vds10100-data.json", "vds10100-data.20261217-143005.json.tmp", "vds10100-data.unlesbar-20261217.json",
                             "vds10100-data.20260230-120000.json", "vds10100-data.20261217-246000.json",
                             "vds10100-data.20261217-143005-1.json", "vds10100-data.20261217-143005-x.json",
                             "../vds10100-data.20261217-143005.json", "vds10100-data.20261217-143005.JSON",
                             "vds10100-data.2026121-1430051.json"})
        EXPECT_FALSE(backupStampMs(name)) << name;
}

TEST(BackupRule, AtMostOnceInTenMinutesAndAlwaysFirstInAStart) {
    const std::int64_t t0 = at("2026-03-29T00:55:00Z");  // the clock change is no concern: instants count
    // No previous backup means due. The same instant and 9 min 59.999 s earlier are not due.
    // Exactly ten minutes earlier is due, and so is a last stamp one minute after now.
    const std::pair<std::optional<std::int64_t>, bool> cases[] = {
        {std::nullopt, true}, {t0, false}, {t0 - 9 * kMin - 59999, false}, {t0 - 10 * kMin, true}, {t0 + kMin, true},
    };
    for (const auto& [last, due] : cases) EXPECT_EQ(backupDue(last, t0), due) << (last ? *last - t0 : 0);
}

// A year of saves every 10 minutes, with the rule applied after each: exactly the newest 20,
// the newest of each of the last 30 days and the newest of each of the last 12 months remain.
TEST(BackupRetention, AYearOfSavesKeepsTheExpectedSet) {
    std::vector<BackupFile> kept;
    std::set<std::string> deleted;
    const std::int64_t start = at("2025-01-01T00:00:00Z");
    std::int64_t now = start;
    // The increment sets now from the new i, so save i is stamped start + i·10 min, giving 144
    // saves a day for 365 days. The last save is at 2025-12-31T23:50.
    for (int i = 0; i < 365 * 144; ++i, now = start + std::int64_t(i) * 10 * kMin) {
        kept.push_back({backupFileName(now), now, 1000});
        // Files of 1000 bytes against a 64000-byte bound never reach the size limit here, so only
        // the count rules act.
        const auto gone = retentionDeletes(kept, now, 64 * 1000);
        for (const auto& g : gone) EXPECT_TRUE(deleted.insert(g).second) << "deleted twice: " << g;
        std::erase_if(kept, [&](const BackupFile& f) { return std::find(gone.begin(), gone.end(), f.name) != gone.end(); });
        ASSERT_LE(kept.size(), 62u);
    }
    std::set<std::string> names;
    for (const auto& f : kept) names.insert(f.name);
    std::set<std::string> want;
    // The newest 20 cover 20:40 to 23:50 on 31 December. The days kept are 2 to 30 December, since
    // the 31st is already among the newest. The months kept are January to November, since
    // December's newest is also among the newest 20. That makes 20 + 29 + 11 = 60.
    for (int k = 0; k < 20; ++k) want.insert(backupFileName(at("2025-12-31T23:50:00Z") - k * 10 * kMin));
    for (int d = 2; d <= 30; ++d) want.insert("vds10100-data.202512" + std::string(d < 10 ? "0" : "") + std::to_string(d) + "-235000.json");
    for (const char* last : {"20250131", "20250228", "20250331", "20250430", "20250531", "20250630", "20250731", "20250831",
                             "20250930", "20251031", "20251130"})
        want.insert("vds10100-data." + std::string(last) + "-235000.json");
    EXPECT_EQ(names, want);
    EXPECT_EQ(kept.size(), 60u);
}

TEST(BackupRetention, TheFolderStaysWithinItsBound) {
    // The record shrank: older backups ten times larger than the newest push the oldest out.
    std::vector<BackupFile> files;
    const std::int64_t now = at("2026-06-15T12:00:00Z");
    // The backups are 11 minutes apart, the newest is 100 bytes and the other 39 are 1000 bytes
    // each. The bound is 6400 bytes.
    for (int i = 0; i < 40; ++i) files.push_back({backupFileName(now - i * 11 * kMin), now - i * 11 * kMin, i == 0 ? 100u : 1000u});
    const auto gone = retentionDeletes(files, now, 64 * 100);
    std::uint64_t total = 0;
    std::set<std::string> goneSet(gone.begin(), gone.end());
    for (const auto& f : files)
        if (!goneSet.count(f.name)) total += f.size;
    EXPECT_LE(total, 64u * 100u);
    EXPECT_FALSE(goneSet.count(files[0].name)) << "the newest stays";
    // 100 + 6·1000 = 6100 fits within 6400, while a seventh older file would make 7100.
    EXPECT_EQ(files.size() - gone.size(), 7u) << "the newest and the six next that fit";
    // A single backup larger than the bound still stays.
    EXPECT_TRUE(retentionDeletes({{backupFileName(now), now, 5000}}, now, 10).empty());
}

TEST(BackupSummary, CountsAssessedRequirementsAndRegisterRowsOrSaysEncrypted) {
    // The record starts with a UTF-8 byte order mark. A and C count as assessed and B (Offen) does
    // not. The status inside settings is not counted. The rows are two in r1, none in r2 and one
    // in r3.
    const std::string plain = "\xEF\xBB\xBF" R"({"assessments":{"A":{"status":"Erfüllt","kommentar":"Offen"},"B":{"status":"Offen"},)"
                              R"("C":{"status":"In Arbeit","evGueltigBis":"01.01.2026"}},"register":{"r1":[["a"],["b"]],"r2":[],)"
                              R"("r3":[["x",{"status":"Erfüllt"}]]},"settings":{"status":"x"}})";
    const BackupSummary s = summariseRecord(plain);
    EXPECT_FALSE(s.encrypted);
    EXPECT_EQ(s.assessed, 2);
    EXPECT_EQ(s.rows, 3);
    EXPECT_TRUE(summariseRecord(R"({"enc":"vds-aes-gcm-1","ct":"AAAA","iv":"BBBB","salt":"CCCC"})").encrypted);
    // Anything that is not a JSON object, such as an envelope, non-JSON text or an array, is
    // reported as encrypted.
    EXPECT_TRUE(summariseRecord("kein JSON").encrypted);
    EXPECT_TRUE(summariseRecord("[1,2]").encrypted);
}

// Both data-directory variables map to the same folder, so the app folder lands under root/xdg on
// either platform. Every other variable is absent, and executablePath always fails.
struct Env final : Environment {
    fs::path xdg, temp;
    std::optional<std::string> variable(const char* name) const override {
        if (std::string_view(name) == "XDG_DATA_HOME" || std::string_view(name) == "APPDATA") return xdg.string();
        return std::nullopt;
    }
    fs::path tempDir() const override { return temp; }
    std::optional<fs::path> executablePath(std::string& error) const override {
        error = "unbekannt";
        return std::nullopt;
    }
};
struct NoDialog final : SaveDialog {
    std::optional<fs::path> chooseSavePath(const std::string&, const std::optional<FileFilter>&) override { return std::nullopt; }
};
struct RecordingOpener final : Opener {
    std::vector<fs::path> opened;
    // Returning nullopt reports success to the caller.
    std::optional<std::string> openPath(const fs::path& p) override {
        opened.push_back(p);
        return std::nullopt;
    }
};

// Reads the whole file in binary so backups can be compared byte for byte.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HostBackups : public ::testing::Test {
protected:
    void SetUp() override {
        // The name combines the process id and the test name, so concurrent test processes and
        // separate tests never share a folder. remove_all clears anything left by an earlier
        // crashed run.
        root = fs::temp_directory_path() / ("meridal-backup-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        env.xdg = root / "xdg";
        env.temp = root / "tmp";
        // Only the temp folder is created. The app data folder is left for the code under test to
        // create.
        fs::create_directories(env.temp);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path folder() const { return root / "xdg" / MERIDAL_APP_ID / "Sicherungen"; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        if (fs::exists(folder()))
            for (const auto& e : fs::directory_iterator(folder())) out.push_back(e.path().filename().string());
        // Sorted because directory_iterator order is unspecified.
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path root;
    Env env;
    NoDialog dialog;
    RecordingOpener opener;
    std::int64_t now = at("2026-12-17T09:00:00Z");
    // cmd takes env, dialog and opener by reference, so they must be declared before it. The
    // lambda reads now at each call rather than copying it.
    Commands cmd{env, dialog, opener, [this] { return now; }};
};

TEST_F(HostBackups, SavesKeepTheWrittenBytesAtMostEveryTenMinutesInTheAppFolder) {
    // The saves name a shared dir, but backups must still land in the app folder.
    const fs::path shared = root / "netz" / "team";
    auto save = [&](const std::string& text) {
        const Reply r = cmd.saveDb({{"dir", shared.string()}, {"data", text}});
        ASSERT_TRUE(r.ok) << r.error;
    };
    const std::string first = R"({"assessments":{"A":{"status":"Erfüllt"}},"register":{"r1":[["x"]]}})";
    save(first);  // the first save of a start
    now += 5 * kMin;
    save(R"({"assessments":{}})");
    now += 5 * kMin;
    const std::string third = R"({"assessments":{"A":{"status":"Offen"},"B":{"status":"Teilweise"}},"register":{}})";
    // The saves at 09:00 and 09:10 are due. The save at 09:05 falls inside the ten-minute window
    // and leaves no backup.
    save(third);
    EXPECT_EQ(names(), (std::vector<std::string>{"vds10100-data.20261217-090000.json", "vds10100-data.20261217-091000.json"}));
    EXPECT_EQ(slurp(folder() / "vds10100-data.20261217-090000.json"), first) << "the exact bytes";
    EXPECT_FALSE(fs::exists(shared / "Sicherungen")) << "never in the shared folder";

    const Reply list = cmd.run("list_backups", {});
    ASSERT_TRUE(list.ok) << list.error;
    const auto v = boost::json::parse(list.text).as_array();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].at("name"), "vds10100-data.20261217-091000.json") << "newest first";
    EXPECT_EQ(v[0].at("stamp").to_number<std::int64_t>(), now);
    EXPECT_EQ(v[0].at("size").to_number<std::uint64_t>(), third.size());
    // The third record has A at Offen and B at Teilweise, giving one assessed requirement.
    EXPECT_EQ(v[0].at("assessed"), 1);
    EXPECT_EQ(v[1].at("assessed"), 1);
    EXPECT_EQ(v[1].at("rows"), 1);
    EXPECT_EQ(v[1].at("encrypted"), false);

    const Reply read = cmd.run("read_backup", {{"name", "vds10100-data.20261217-090000.json"}});
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.text, first);
    // A traversal path, an unstamped name, an absolute path and a well-formed name with no file
    // must all fail.
    for (const char* bad : {"../vds10100-data.json", "vds10100-data.json", "/etc/passwd", "vds10100-data.20261217-093000.json"})
        EXPECT_FALSE(cmd.run("read_backup", {{"name", bad}}).ok) << bad;
    // checkArgKinds returns an error when name arrives as a number.
    EXPECT_TRUE(checkArgKinds("read_backup", {{"name", {ArgKind::Number, ""}}}).has_value());

    // Kept on demand (before a restore) whatever the interval says; an envelope stays one.
    const std::string envelope = R"({"enc":"vds-aes-gcm-1","ct":"AAAA","iv":"BBBB","salt":"CCCC"})";
    const Reply kept = cmd.run("keep_backup", {{"data", envelope}});
    ASSERT_TRUE(kept.ok) << kept.error;
    // A backup already exists for 09:10:00, so the kept copy gets the -2 suffix.
    EXPECT_EQ(kept.text, "vds10100-data.20261217-091000-2.json");
    EXPECT_EQ(slurp(folder() / kept.text), envelope);
    const auto v2 = boost::json::parse(cmd.run("list_backups", {}).text).as_array();
    ASSERT_EQ(v2.size(), 3u);
    EXPECT_EQ(std::string(v2[0].at("name").as_string()), kept.text);
    EXPECT_EQ(v2[0].at("encrypted"), true);

    const Reply open = cmd.run("open_backup_folder", {});
    ASSERT_TRUE(open.ok) << open.error;
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], folder());
}

TEST_F(HostBackups, EachStartKeepsTheFileItFoundBeforeItsFirstSave) {
    const fs::path dir = root / "xdg" / MERIDAL_APP_ID;
    fs::create_directories(dir);
    const std::string yesterday = R"({"assessments":{"A":{"status":"In Arbeit"}}})";
    std::ofstream(dir / "vds10100-data.json", std::ios::binary) << yesterday;
    // The data file found on disk before this start's first save becomes the 09:00 backup, rather
    // than the data being saved.
    ASSERT_TRUE(cmd.saveDb({{"data", R"({"assessments":{"A":{"status":"Erfüllt"}}})"}}).ok);
    now += 2 * kMin;
    ASSERT_TRUE(cmd.saveDb({{"data", R"({"assessments":{}})"}}).ok);
    ASSERT_EQ(names(), std::vector<std::string>{"vds10100-data.20261217-090000.json"})
        << "the found file counts as this start's backup; the next one is due in ten minutes";
    EXPECT_EQ(slurp(folder() / names()[0]), yesterday);
    now += 10 * kMin;
    // At 09:12, ten minutes after the last due check, a backup is written again.
    ASSERT_TRUE(cmd.saveDb({{"data", yesterday}}).ok);
    EXPECT_EQ(names().size(), 2u);
    // A new start that finds the file the newest backup already holds keeps no copy of it.
    Commands next{env, dialog, opener, [this] { return now + kMin; }};
    // The main file now holds yesterday's bytes, which match the newest backup, so the count stays
    // at two.
    ASSERT_TRUE(next.saveDb({{"data", "{}"}}).ok);
    EXPECT_EQ(names().size(), 2u);
}

TEST_F(HostBackups, SwitchingEncryptionOnLeavesNoPlainCopyBehind) {
    const fs::path dir = root / "xdg" / MERIDAL_APP_ID;
    fs::create_directories(dir);
    const std::string plain = R"({"assessments":{"A":{"status":"Erfüllt"}}})";
    const std::string envelope = R"({"enc":"vds-aes-gcm-1","iter":210000,"salt":"AA==","iv":"BB==","ct":"CCCC"})";
    auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; };
    write(dir / "vds10100-data.json", plain);
    fs::create_directories(folder());
    write(folder() / "vds10100-data.20261201-080000.json", plain);                   // plain: goes
    write(folder() / "vds10100-data.20261202-080000.json", envelope);                // an envelope stays
    write(folder() / "vds10100-data.20261203-080000.json", "{\"abgeschnitten\":");  // unreadable stays

    // The first save of this start already encrypts: the plain file found is not kept.
    ASSERT_TRUE(cmd.saveDb({{"data", envelope}}).ok);
    EXPECT_EQ(names(), (std::vector<std::string>{"vds10100-data.20261202-080000.json",
                                                 "vds10100-data.20261203-080000.json",
                                                 "vds10100-data.20261217-090000.json"}));
    EXPECT_EQ(slurp(folder() / "vds10100-data.20261217-090000.json"), envelope);

    // Switched off and on again within one start: the plain backups of the meantime go too.
    now += 20 * kMin;
    // A plain save at 09:20 is due and adds a fourth file.
    ASSERT_TRUE(cmd.saveDb({{"data", plain}}).ok);
    EXPECT_EQ(names().size(), 4u);
    now += 20 * kMin;
    // At 09:40 the envelope save deletes the 09:20 plain backup and adds its own, keeping four
    // files.
    ASSERT_TRUE(cmd.saveDb({{"data", envelope}}).ok);
    for (const auto& n : names()) EXPECT_NE(slurp(folder() / n), plain) << n;
    EXPECT_EQ(names().size(), 4u);
}

TEST_F(HostBackups, TheWindowWritesADueBackupAfterTheSaveHasAnswered) {
    // In deferred mode saveDb only marks a backup as pending. writePendingBackup writes it later.
    cmd.setDeferredBackups(true);
    ASSERT_TRUE(cmd.saveDb({{"data", "{\"a\":1}"}}).ok);
    EXPECT_TRUE(cmd.backupPending());
    EXPECT_TRUE(names().empty());
    cmd.writePendingBackup();
    EXPECT_FALSE(cmd.backupPending());
    ASSERT_EQ(names().size(), 1u);
    EXPECT_EQ(slurp(folder() / names()[0]), "{\"a\":1}");
    // A backup that cannot be written is due again at the next save.
    fs::remove_all(folder());
    // A regular file now sits at the folder path, so the next backup write fails.
    std::ofstream(folder()) << "kein Ordner";
    now += 10 * kMin;
    ASSERT_TRUE(cmd.saveDb({{"data", "{}"}}).ok) << "the save stands";
    ASSERT_TRUE(cmd.backupPending());
    // The failed write does not count as a backup, so the interval restarts from the 09:00 backup.
    cmd.writePendingBackup();
    fs::remove(folder());
    now += kMin;
    ASSERT_TRUE(cmd.saveDb({{"data", "{\"b\":2}"}}).ok);
    EXPECT_TRUE(cmd.backupPending()) << "retried a minute later, not ten";
    cmd.writePendingBackup();
    // The 09:00 backup went with remove_all, so only the 09:11 backup remains.
    EXPECT_EQ(names().size(), 1u);
}

TEST_F(HostBackups, AKilledWriteLeavesNoPartialFileUnderABackupName) {
    // A 64 MiB record makes each write last long enough to be caught in progress.
    const std::string big(64u << 20, 'x');
    fs::create_directories(folder());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child loops forever with a fixed clock and is only ever ended by the SIGKILL below.
        Backups b(env, [] { return at("2026-12-17T10:00:00Z"); });
        for (;;) {
            std::string error;
            b.keepNow(big, error);
        }
    }
    // Kill it while a temporary file is being written.
    for (int i = 0; i < 20000; ++i) {
        bool writing = false;
        for (const auto& e : fs::directory_iterator(folder()))
            writing = writing || e.path().extension() == ".tmp";
        if (writing) break;
        ::usleep(100);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const auto& e : fs::directory_iterator(folder())) {
        const std::string name = e.path().filename().string();
        // Every file with a valid backup name must be complete, so partial data may only exist
        // under a .tmp name.
        if (backupStampMs(name)) EXPECT_EQ(fs::file_size(e.path()), big.size()) << name;
    }
    // The list shows only whole backups, and the next write clears what the crash left.
    const auto v = boost::json::parse(cmd.run("list_backups", {}).text).as_array();
    for (const auto& e : v) EXPECT_EQ(e.at("size").to_number<std::uint64_t>(), big.size());
    ASSERT_TRUE(cmd.run("keep_backup", {{"data", "{}"}}).ok);
    // Every name left in the folder parses as a backup, so the .tmp files from the crash are gone
    // after the next write.
    for (const auto& n : names()) EXPECT_TRUE(backupStampMs(n)) << n;
}

}  // namespace
