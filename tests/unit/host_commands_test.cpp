/*
 * Exercises the host command layer: a Commands object is built over three fakes (environment, save
 * dialog, opener) and driven through its data, lock, export, mail-draft and sibling-file commands
 * and through the bridge entry invoke. Each check looks at the Reply, the files left on disk and
 * what the fakes recorded. XDG_DATA_HOME and APPDATA point into a per-test folder, so the default
 * data folder is appFolder(), and TearDown deletes everything. POSIX calls (mkfifo, ftruncate,
 * setrlimit, mount) build special files and failing disks. Free helpers such as base64,
 * sanitiseDraftName, fileErrorText, checkArgKinds and isOwnOrigin are tested directly, without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <tuple>
#include <fstream>
#include <map>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base64.hpp"
#include "commands/commands.hpp"
#include "commands/scope.hpp"

namespace fs = std::filesystem;
using namespace meridal::host;
using meridal::base64Decode;
using meridal::base64Encode;

namespace {

// Environment whose answers are plain fields that each test sets. variable() looks the name up in
// vars and returns nullopt when it is absent, so a test can remove USER or USERNAME by leaving it
// out of the map.
struct FakeEnv final : Environment {
    std::map<std::string, std::string> vars;
    fs::path temp;
    std::optional<fs::path> exe;
    bool broken = false;  // every look-up throws, as a failing allocation would
    // Throwing here, rather than returning nullopt, lets AnExceptionInACommandBecomesAnError check
    // that invoke turns an exception into an error reply.
    std::optional<std::string> variable(const char* name) const override {
        if (broken) throw std::runtime_error("Umgebung nicht lesbar");
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    }
    fs::path tempDir() const override { return temp; }
    // With exe unset, the error text is filled and nullopt returned;
    // OpenSiblingAcceptsOnlyPlainNames relies on this to make openSibling fail.
    std::optional<fs::path> executablePath(std::string& error) const override {
        if (!exe) error = "unbekannt";
        return exe;
    }
};

// Records each call, the suggested name and the filter, so tests can see what saveFile asked for.
// An empty answer acts as a cancelled dialog.
struct FakeDialog final : SaveDialog {
    int calls = 0;
    std::optional<FileFilter> lastFilter;
    std::string lastSuggested;
    std::optional<fs::path> answer;
    std::optional<fs::path> chooseSavePath(const std::string& s, const std::optional<FileFilter>& f) override {
        ++calls;
        lastSuggested = s;
        lastFilter = f;
        return answer;
    }
};

// Keeps every opened path in call order; a set error is returned from each call, and nullopt means
// the open succeeded.
struct FakeOpener final : Opener {
    std::vector<fs::path> opened;
    std::optional<std::string> error;
    std::optional<std::string> openPath(const fs::path& p) override {
        opened.push_back(p);
        return error;
    }
};

// Reads the whole file as bytes. A missing file gives an empty string rather than an exception, so
// a comparison fails cleanly.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HostCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed plus the test name gives each test its own folder, and remove_all first
        // clears leftovers from an aborted earlier run.
        root = fs::temp_directory_path() / ("meridal-cmd-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "tmp");
        // Both variables point at the same folder, so the data folder lands under root whichever
        // of them the command code reads.
        env.vars["XDG_DATA_HOME"] = (root / "xdg").string();
        env.vars["APPDATA"] = (root / "xdg").string();
        env.temp = root / "tmp";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path appFolder() const { return root / "xdg" / MERIDAL_APP_ID; }

    fs::path root;
    FakeEnv env;
    FakeDialog dialog;
    FakeOpener opener;
    // Declared after env, dialog and opener because members are constructed in declaration order,
    // so the fakes exist before cmd is built from them.
    Commands cmd{env, dialog, opener};
};

TEST_F(HostCommands, BlankDirMeansAppDataFolderAndFreshMachineHasNoData) {
    // Empty and whitespace-only dir values all mean the default folder. A fresh folder has no data
    // file, so the reply is ok with kind None.
    for (const char* dir : {"", "   ", "\t \n"}) {
        const Reply r = cmd.loadDb({{"dir", dir}});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.kind, Reply::Kind::None);
    }
    EXPECT_TRUE(fs::is_directory(appFolder()));
    // A blank dir must not be used as a relative path; no folder named by spaces may appear in the
    // working directory.
    EXPECT_FALSE(fs::exists(fs::path("   ")));
    EXPECT_EQ(cmd.loadDb({}).kind, Reply::Kind::None);
}

TEST_F(HostCommands, SaveCreatesMissingFoldersAndRoundTripsUtf8) {
    const fs::path shared = root / "netz" / "isms" / "daten";
    const std::string text = R"({"note":"Grüße aus Köln – Maßnahme §30"})";
    // The target folder is three levels deep and none of the levels exists yet, so saveDb must
    // create them all.
    const Reply s = cmd.saveDb({{"dir", shared.string()}, {"data", text}});
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(slurp(shared / kDataFileName), text);
    // The temporary file is checked by its literal name: a successful save renames it away and
    // leaves nothing behind.
    EXPECT_FALSE(fs::exists(shared / "vds10100-data.json.tmp"));
    const Reply l = cmd.loadDb({{"dir", shared.string()}});
    ASSERT_EQ(l.kind, Reply::Kind::Text);
    EXPECT_EQ(l.text, text);
}

TEST_F(HostCommands, LoadRejectsInvalidUtf8) {
    fs::create_directories(appFolder());
    // The test writes this byte sequence as invalid UTF-8; loadDb must fail rather than return it
    // as text.
    std::ofstream(appFolder() / kDataFileName, std::ios::binary) << std::string("{\"a\":\"\xC3\x28\"}");
    const Reply r = cmd.loadDb({});
    EXPECT_FALSE(r.ok);
}

TEST_F(HostCommands, SaveFailureLeavesTheOldFile) {
    ASSERT_TRUE(cmd.saveDb({{"data", "alt"}}).ok);
    // A folder in place of the temporary file makes the write fail.
    fs::create_directories(appFolder() / "vds10100-data.json.tmp");
    EXPECT_FALSE(cmd.saveDb({{"data", "neu"}}).ok);
    // The failed second save must leave the first content unchanged.
    EXPECT_EQ(slurp(appFolder() / kDataFileName), "alt");
}

TEST_F(HostCommands, ReaderNeverSeesAPartialDataFile) {
    // The sizes differ (1 MiB of a, 1.5 MiB of b), so a truncated or half-replaced file cannot
    // equal either string and is counted as bad.
    const std::string a(1 << 20, 'a'), b(3 << 19, 'b');
    ASSERT_TRUE(cmd.saveDb({{"data", a}}).ok);
    std::atomic<bool> done{false};
    std::atomic<int> bad{0}, reads{0};
    std::thread reader([&] {
        while (!done) {
            const std::string s = slurp(appFolder() / kDataFileName);
            ++reads;
            if (s != a && s != b) ++bad;
        }
    });
    // Thirty saves alternate b and a, starting with b (i = 0), so every save changes the file the
    // reader is polling.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(cmd.saveDb({{"data", i % 2 ? a : b}}).ok);
    done = true;
    reader.join();
    // Requiring at least one read proves the reader ran during the saves, so bad == 0 means
    // something.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(HostCommands, LockFileLifecycle) {
    // Clearing a lock that does not exist still counts as success; reading one gives kind None.
    EXPECT_TRUE(cmd.clearLock({}).ok);  // nothing to clear is fine
    EXPECT_EQ(cmd.readLock({}).kind, Reply::Kind::None);
    ASSERT_TRUE(cmd.writeLock({{"data", R"({"owner":"Jörg"})"}}).ok);
    EXPECT_EQ(cmd.readLock({}).text, R"({"owner":"Jörg"})");
    EXPECT_TRUE(cmd.clearLock({}).ok);
    EXPECT_FALSE(fs::exists(appFolder() / kLockFileName));
}

TEST_F(HostCommands, OsUserFallbacks) {
    struct Case { std::map<std::string, std::string> vars; std::string want; };
    // USERNAME wins over USER when both are set, USER is used alone, and with neither the reply
    // text is empty.
    for (const Case& c : std::vector<Case>{{{{"USERNAME", "mmuster"}, {"USER", "root"}}, "mmuster"},
                                          {{{"USER", "kbauer"}}, "kbauer"},
                                          {{}, ""}}) {
        env.vars = c.vars;
        EXPECT_EQ(cmd.osUser().text, c.want);
    }
}

TEST_F(HostCommands, SaveFileExtensionAndFilterRules) {
    struct Case {
        std::string suggested;
        std::string chosen;
        std::optional<std::string> filterLabel;
        std::string written;
    };
    // Rule traced by the rows: a chosen extension that differs from the suggested one is replaced
    // by the suggested extension in lower case (export.TXT → export.csv), a matching one keeps its
    // case, and a missing one is appended. The filter label is the suggested extension in upper
    // case, digits allowed (DOCX1). No filter is passed for a long extension, for no dot, or for
    // one with a hyphen, and then the chosen name is written as is.
    const std::vector<Case> cases = {
        {"VdS10100_Register_3.csv", "export.TXT", "CSV", "export.csv"},
        {"VdS10100_Register_3.csv", "export.CSV", "CSV", "export.CSV"},
        {"VdS10100_Register_3.csv", "export", "CSV", "export.csv"},
        {"Bericht.Docx1", "bericht.doc", "DOCX1", "bericht.docx1"},
        {"daten.verylongext", "mein.txt", std::nullopt, "mein.txt"},
        {"ohnepunkt", "mein.txt", std::nullopt, "mein.txt"},
        {"name.c-v", "mein", std::nullopt, "mein"},
    };
    for (const auto& c : cases) {
        dialog.answer = root / c.chosen;
        // Content travels base64-encoded; the CRLF must reach the file byte for byte.
        const Reply r = cmd.saveFile({{"name", c.suggested}, {"b64", base64Encode("Zeile;1\r\n")}});
        ASSERT_TRUE(r.ok) << c.suggested << ": " << r.error;
        EXPECT_TRUE(r.flag);
        EXPECT_EQ(dialog.lastSuggested, c.suggested);
        EXPECT_EQ(dialog.lastFilter.has_value(), c.filterLabel.has_value()) << c.suggested;
        if (c.filterLabel) {
            EXPECT_EQ(dialog.lastFilter->label, *c.filterLabel);
        }
        EXPECT_EQ(slurp(root / c.written), "Zeile;1\r\n") << c.suggested << " → " << c.written;
    }
    // expectedExtension lowercases the extension it finds.
    EXPECT_EQ(expectedExtension("a.CSV").value_or(""), "csv");
}

TEST_F(HostCommands, SaveFileCancelAndInvalidBase64) {
    dialog.answer.reset();
    // Cancelling is not an error: ok is true and flag false marks that nothing was written.
    const Reply cancelled = cmd.saveFile({{"name", "a.json"}, {"b64", base64Encode("{}")}});
    ASSERT_TRUE(cancelled.ok);
    EXPECT_FALSE(cancelled.flag);
    EXPECT_EQ(dialog.calls, 1);
    // Bad alphabet, a wrong length, misplaced padding, data after padding and an inner space are
    // each rejected.
    for (const char* bad : {"%%%%", "abc", "ab=c", "YQ==YQ==", "Y Q=="}) {
        const Reply r = cmd.saveFile({{"name", "a.json"}, {"b64", bad}});
        EXPECT_FALSE(r.ok) << bad;
    }
    EXPECT_FALSE(cmd.saveFile({{"name", "a.json"}}).ok);
    // The call count stays 1, so decoding happens before the dialog is shown, and a missing b64
    // argument fails too.
    EXPECT_EQ(dialog.calls, 1) << "no dialog for undecodable content";
}

TEST(HostBase64, RoundTripsEveryLength) {
    std::string s;
    // Lengths 0 to 39 cover every padding remainder; i * 37 cast to char spreads the bytes over
    // the whole range, high bytes included.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(base64Decode(base64Encode(s)).value_or("<fehler>"), s);
        s.push_back(static_cast<char>(i * 37));
    }
    // Non-ASCII text is encoded as its UTF-8 bytes.
    EXPECT_EQ(base64Encode("Mä"), "TcOk");
}

TEST(HostMailDraft, NameSanitising) {
    // Rows show the rules: anything up to the last slash or backslash is dropped, reserved and
    // control characters become underscores, surrounding spaces and dots are trimmed, and an empty
    // result falls back to the default draft name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Users\\x/Anfrage: Lieferant?.eml", "Anfrage_ Lieferant_.eml"},
        {"../../etc/passwd", "passwd"},
        {"  Brief \"A\"|<b>*.eml  ", "Brief _A___b__.eml"},
        {std::string("Tab\tNull\x01.eml"), "Tab_Null_.eml"},
        {" . .. . ", "VdS10100-Mailentwurf.eml"},
        {"", "VdS10100-Mailentwurf.eml"},
        {"...Entwurf.eml.", "Entwurf.eml"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(sanitiseDraftName(in), want) << in;
}

TEST_F(HostCommands, MailDraftIsWrittenToTempAndOpened) {
    // The name holds a slash, a colon and a question mark, so the draft is written as b_c_.eml in
    // the environment's temp folder and then handed to the opener.
    const Reply r = cmd.openAttachmentMail({{"name", "a/b:c?.eml"}, {"b64", base64Encode("Subject: Test\r\n\r\nHallo")}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.flag);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], root / "tmp" / "b_c_.eml");
    EXPECT_EQ(slurp(opener.opened[0]), "Subject: Test\r\n\r\nHallo");
    // When the opener reports an error, the whole command fails even though the draft was written.
    opener.error = "kein Mailprogramm";
    const Reply failed = cmd.openAttachmentMail({{"name", "x.eml"}, {"b64", base64Encode("x")}});
    EXPECT_FALSE(failed.ok);
    // "!" is not valid base64, so the command fails before anything is opened.
    EXPECT_FALSE(cmd.openAttachmentMail({{"name", "x.eml"}, {"b64", "!"}}).ok);
}

TEST_F(HostCommands, OpenSiblingAcceptsOnlyPlainNames) {
    fs::create_directories(root / "bin");
    std::ofstream(root / "bin" / "NIS2-Schulung-GF.pdf") << "%PDF";
    std::ofstream(root / "geheim.txt") << "x";
    env.exe = root / "bin" / "meridal";
    // Backslash and slash paths, dot names, an empty name and a missing file each give ok with
    // flag false, meaning not opened, and not an error.
    for (const char* name : {"..\\geheim.txt", "../geheim.txt", "sub/NIS2-Schulung-GF.pdf", ".", "..", "", "fehlt.pdf"}) {
        const Reply r = cmd.openSibling({{"name", name}});
        ASSERT_TRUE(r.ok) << name;
        EXPECT_FALSE(r.flag) << name;
    }
    EXPECT_TRUE(opener.opened.empty());
    // Only a plain name of a file that sits next to the executable is opened, and the path is
    // built from the executable's folder.
    const Reply ok = cmd.openSibling({{"name", "NIS2-Schulung-GF.pdf"}});
    EXPECT_TRUE(ok.ok && ok.flag);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], root / "bin" / "NIS2-Schulung-GF.pdf");
    env.exe.reset();
    // Without a known executable path the command fails instead of guessing a folder.
    EXPECT_FALSE(cmd.openSibling({{"name", "NIS2-Schulung-GF.pdf"}}).ok);
}

TEST_F(HostCommands, UnknownCommandIsAnErrorNotACrash) {
    // An unknown name gives an error reply, while isCommand reports true for a registered name.
    EXPECT_FALSE(cmd.run("format_disk", {}).ok);
    EXPECT_TRUE(Commands::isCommand("open_sibling"));
}

// What lies at the data-file path when it is not a readable file: the host answers at once
// with a German reason, never blocks, never reads gigabytes and never replaces the thing.
TEST_F(HostCommands, SpecialFilesAtTheDataPathAreRefusedAndLeftAlone) {
    const fs::path file = appFolder() / kDataFileName;
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> untouched;
        const char* reason;
    };
    // ftruncate sets the size without writing data, so even the 64 GiB case uses almost no disk.
    // The inner lambda captures size by value and file by reference.
    auto sparse = [&](std::uint64_t size) {
        return [&, size] {
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
            ::close(fd);
        };
    };
    // Checks that the file is still a regular file of exactly the size the case made.
    auto sizeIs = [&](std::uint64_t size) { return [&, size] { return fs::is_regular_file(file) && fs::file_size(file) == size; }; };
    // The one-byte-over case matches only the start of its reason, since the rest of that message
    // is not checked.
    const std::vector<Case> cases = {
        {"folder", [&] { fs::create_directories(file / "inhalt"); }, [&] { return fs::is_directory(file / "inhalt"); },
         "Ordner statt einer Datei"},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, [&] { return fs::is_fifo(fs::symlink_status(file)); },
         "keine gewöhnliche Datei"},
        {"64 GB sparse", sparse(std::uint64_t(64) << 30), sizeIs(std::uint64_t(64) << 30), "zu groß (65.536 MB, höchstens 512 MB)"},
        {"one byte over", sparse(kMaxReadBytes + 1), sizeIs(kMaxReadBytes + 1), "zu groß (513 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty app folder, so the entry count at the end reflects only
        // what the case made.
        fs::remove_all(appFolder());
        fs::create_directories(appFolder());
        c.make();
        // Both loading and keeping a copy must refuse at once with the same reason, without
        // reading the contents.
        for (const Reply& r : {cmd.loadDb({}), cmd.keepUnreadable({{"stamp", "1"}})}) {
            EXPECT_FALSE(r.ok);
            EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        }
        // An oversized regular file may be replaced by saveDb; only non-regular entries must be
        // refused and left.
        if (fs::is_regular_file(file)) {
            EXPECT_TRUE(cmd.saveDb({{"data", "{}"}}).ok) << "a regular file is what save_db replaces";
            continue;
        }
        const Reply s = cmd.saveDb({{"data", "{}"}});
        EXPECT_FALSE(s.ok);
        EXPECT_NE(s.error.find(c.reason), std::string::npos) << s.error;
        EXPECT_TRUE(c.untouched());
        EXPECT_FALSE(fs::exists(appFolder() / "vds10100-data.json.tmp"));
        // The folder still holds exactly one entry, the special one: no copy and no temporary file
        // were made.
        EXPECT_EQ(std::distance(fs::directory_iterator(appFolder()), {}), 1) << "no copy, no temporary file";
    }
}

TEST_F(HostCommands, UnreadableFileIsKeptByteForByteUnderAFreshName) {
    fs::create_directories(appFolder());
    // The length 33 is given explicitly so the embedded NUL and everything after it stay in the
    // string.
    const std::string damaged("\xEF\xBB\xBF{\"settings\":\xC3\x28 \0 abgeschnitten", 33);
    std::ofstream(appFolder() / kDataFileName, std::ios::binary) << damaged;
    // The stamp holds a space and "../"; the expected names show both removed, and the second call
    // with the same stamp gets the suffix -2 instead of overwriting the first copy.
    const Reply first = cmd.keepUnreadable({{"stamp", "2026-12-15T22-40 ../x"}});
    const Reply second = cmd.keepUnreadable({{"stamp", "2026-12-15T22-40 ../x"}});
    ASSERT_TRUE(first.ok && second.ok) << first.error << second.error;
    EXPECT_EQ(first.text, "vds10100-data.unlesbar-2026-12-15T22-40x.json");
    EXPECT_EQ(second.text, "vds10100-data.unlesbar-2026-12-15T22-40x-2.json");
    EXPECT_EQ(slurp(appFolder() / first.text), damaged);
    EXPECT_EQ(slurp(appFolder() / second.text), damaged);
    // Keeping a copy leaves the damaged original in place, so three entries exist afterwards.
    EXPECT_EQ(slurp(appFolder() / kDataFileName), damaged);
    EXPECT_EQ(std::distance(fs::directory_iterator(appFolder()), {}), 3);
    fs::remove(appFolder() / kDataFileName);
    // With no data file there is nothing to keep, so the reply is kind None rather than an error.
    EXPECT_EQ(cmd.keepUnreadable({}).kind, Reply::Kind::None);
    // The page's own newer text, kept beside a file someone else wrote: the same naming rules.
    const Reply local = cmd.keepCopy({{"stamp", "2026-12-15T22-40"}, {"data", damaged}});
    ASSERT_TRUE(local.ok) << local.error;
    EXPECT_EQ(local.text, "vds10100-data.lokal-2026-12-15T22-40.json");
    EXPECT_EQ(slurp(appFolder() / local.text), damaged);
    // Without a data argument keepCopy fails.
    EXPECT_FALSE(cmd.keepCopy({{"stamp", "x"}}).ok) << "nothing to keep";
}

TEST_F(HostCommands, FifoAtTheLockPathNeitherBlocksReadNorWrite) {
    fs::create_directories(appFolder());
    // Opening a FIFO in the usual way would block until a writer appears; both calls must return
    // an error instead, and the FIFO must survive.
    ASSERT_EQ(::mkfifo((appFolder() / kLockFileName).c_str(), 0644), 0);
    EXPECT_FALSE(cmd.readLock({}).ok);
    EXPECT_FALSE(cmd.writeLock({{"data", "{}"}}).ok);
    EXPECT_TRUE(fs::is_fifo(appFolder() / kLockFileName));
    fs::remove(appFolder() / kLockFileName);
    // A folder at the lock path is not a lock: clearLock succeeds and leaves it in place.
    fs::create_directories(appFolder() / kLockFileName);
    EXPECT_TRUE(cmd.clearLock({}).ok);
    EXPECT_TRUE(fs::is_directory(appFolder() / kLockFileName)) << "an empty folder of that name stays";
}

TEST_F(HostCommands, FailedSaveRemovesItsTemporaryFileAndKeepsTheOld) {
    ASSERT_TRUE(cmd.saveDb({{"data", "alt"}}).ok);
    // A file-size limit makes the write itself fail part-way, also for root.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, going over the size limit makes the write return an error instead of
    // killing the test process. The old limit and handler are restored before any check can return
    // early.
    auto* prev = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Reply r = cmd.saveDb({{"data", std::string(100000, 'x')}});
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, prev);
    EXPECT_FALSE(r.ok);
    // The expected text is the reason for a write that exceeds the allowed file size.
    EXPECT_EQ(r.error, "Die Datei ist zu groß für den Datenträger");
    EXPECT_EQ(slurp(appFolder() / kDataFileName), "alt");
    EXPECT_FALSE(fs::exists(appFolder() / "vds10100-data.json.tmp"));
}

// A real full and a real read-only file system, where the machine lets us mount one (root).
TEST_F(HostCommands, FullAndReadOnlyDisksGiveTheirReasons) {
    const fs::path full = root / "voll", ro = root / "nurlesen";
    fs::create_directories(full);
    fs::create_directories(ro);
    // Mounting needs privileges, so the test is skipped where it is not allowed.
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small file system here";
    // Detaches the mount in its destructor, so it is undone even when an ASSERT leaves the test
    // early.
    struct Unmount {
        fs::path p;
        ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
    } u1{full};
    ASSERT_TRUE(cmd.saveDb({{"dir", full.string()}, {"data", "alt"}}).ok);
    // 1 MiB cannot fit into the 64 KiB tmpfs, so the write fails for lack of space, the old
    // content stays and the partial temporary file is removed.
    const Reply r = cmd.saveDb({{"dir", full.string()}, {"data", std::string(1 << 20, 'x')}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Datenträger voll");
    EXPECT_EQ(slurp(full / kDataFileName), "alt");
    EXPECT_FALSE(fs::exists(full / "vds10100-data.json.tmp")) << "the partial temporary file is gone";

    // Same tmpfs, mounted read-only: both an existing folder and a folder that would have to be
    // created report the read-only reason.
    ASSERT_EQ(::mount("tmpfs", ro.c_str(), "tmpfs", MS_RDONLY, "size=64k"), 0);
    Unmount u2{ro};
    const Reply w = cmd.saveDb({{"dir", ro.string()}, {"data", "{}"}});
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.error, "Datenträger schreibgeschützt");
    const Reply d = cmd.saveDb({{"dir", (ro / "neu").string()}, {"data", "{}"}});
    EXPECT_EQ(d.error, "Datenträger schreibgeschützt") << "also when the folder would have to be made";
}

TEST_F(HostCommands, StaleTemporaryFilesAreReplacedNeverFollowed) {
    fs::create_directories(appFolder());
    const fs::path tmp = appFolder() / "vds10100-data.json.tmp";
    const fs::path outside = root / "fremd.txt";
    std::ofstream(outside) << "nicht anfassen";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // A leftover regular file, a symlink to a file outside the folder, and a FIFO sit at the
    // temporary path; each save must replace the entry, not write through it or block on it.
    for (const Case& c : std::vector<Case>{
             {"killed write", [&] { std::ofstream(tmp) << std::string(5000, '#'); }},
             {"link", [&] { fs::create_symlink(outside, tmp); }},
             {"fifo", [&] { ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0); }},
         }) {
        SCOPED_TRACE(c.what);
        c.make();
        const Reply r = cmd.saveDb({{"data", "neu"}});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(slurp(appFolder() / kDataFileName), "neu");
        // symlink_status is used so a dangling or leftover link also counts as still present.
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
        EXPECT_EQ(slurp(outside), "nicht anfassen");
    }
}

TEST(HostFileErrors, ReasonsArePlainGerman) {
    // Maps errno to a reason. EACCES depends on the operation (write means the folder, read means
    // the file), and an unmapped code falls back to the system text in parentheses.
    const std::vector<std::tuple<int, FileOp, std::string>> cases = {
        {ENOSPC, FileOp::Write, "Datenträger voll"},
        {EDQUOT, FileOp::Write, "Datenträger voll"},
        {EROFS, FileOp::Write, "Datenträger schreibgeschützt"},
        {EACCES, FileOp::Write, "Keine Schreibberechtigung für den Ordner"},
        {EPERM, FileOp::Write, "Keine Schreibberechtigung für den Ordner"},
        {EACCES, FileOp::Read, "Keine Leseberechtigung für die Datei"},
        {ENOENT, FileOp::Write, "Ordner nicht gefunden"},
        {ENOTDIR, FileOp::Write, "Ein Teil des Pfads ist kein Ordner"},
        {EIO, FileOp::Read, "Ein-/Ausgabefehler des Datenträgers"},
        {ETXTBSY, FileOp::Write, "Dateisystemfehler (" + std::string(std::strerror(ETXTBSY)) + ")"},
    };
    for (const auto& [code, op, want] : cases) EXPECT_EQ(fileErrorText(code, op), want) << code;
    // The std::error_code overload gives the same text as the plain errno form.
    EXPECT_EQ(fileErrorText(std::make_error_code(std::errc::read_only_file_system), FileOp::Write), "Datenträger schreibgeschützt");
}

TEST_F(HostCommands, FolderErrorsAreGermanReasons) {
    std::ofstream(root / "datei") << "x";
    // A path through a regular file, or a regular file used as the folder, gives the not-a-folder
    // reason. An embedded NUL gives the invalid-name reason, and the check on /tmp/a shows the
    // path was not cut short at the NUL.
    for (const auto& [dir, want] : std::vector<std::pair<std::string, std::string>>{
             {(root / "datei" / "unter").string(), "Ein Teil des Pfads ist kein Ordner"},
             {(root / "datei").string(), "Ein Teil des Pfads ist kein Ordner"},
             {std::string("/tmp/a\0b", 8), "Ungültiger Ordnername"},
         }) {
        for (const Reply& r : {cmd.loadDb({{"dir", dir}}), cmd.saveDb({{"dir", dir}, {"data", "{}"}})}) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, want) << dir;
        }
    }
    EXPECT_FALSE(fs::exists("/tmp/a"));
}

// Every argument a page can send, of every kind, through the one entry the bridge uses.
TEST_F(HostCommands, BridgeArgumentTable) {
    fs::create_directories(root / "bin");
    std::ofstream(root / "bin" / "NIS2-Schulung-GF.pdf") << "%PDF";
    env.exe = root / "bin" / "meridal";
    const std::string b64 = base64Encode("x");
    // Builds a text argument; the other kinds carry no value, because only their kind is being
    // tested.
    auto text = [](std::string t) { return ArgValue{ArgKind::Text, std::move(t)}; };
    const ArgValue number{ArgKind::Number, {}}, null{ArgKind::Null, {}}, list{ArgKind::List, {}}, record{ArgKind::Record, {}};
    struct Case {
        std::string op;
        RawArgs args;
        std::string error;  // "" = succeeds
        std::optional<bool> flag = std::nullopt;
    };
    // The rows show that a wrong kind is reported with the argument name and the German kind
    // names, and that a missing data argument is reported. An unknown extra argument is ignored.
    // open_sibling answers NUL, newline, DEL and dot names with flag false. Attachments pass only
    // for the three extensions shown, in any case, or with no name, which uses the default draft
    // name. The rejected name "a.pdf:x.exe" appears sanitised in the error, so sanitising runs
    // before the type check.
    const std::vector<Case> cases = {
        {"save_db", {{"data", text("{}")}, {"dir", number}}, "Ungültiges Argument „dir“: Text erwartet, Zahl erhalten"},
        {"save_db", {{"data", text("{}")}, {"dir", null}}, "Ungültiges Argument „dir“: Text erwartet, null erhalten"},
        {"save_db", {{"data", record}}, "Ungültiges Argument „data“: Text erwartet, Objekt erhalten"},
        {"save_db", {{"dir", text("")}}, "Argument „data“ fehlt"},
        {"load_db", {{"dir", list}}, "Ungültiges Argument „dir“: Text erwartet, Liste erhalten"},
        {"write_lock", {{"data", text("{}")}, {"dir", ArgValue{ArgKind::Bool, {}}}}, "Ungültiges Argument „dir“: Text erwartet, Wahrheitswert erhalten"},
        {"keep_unreadable", {{"stamp", number}}, "Ungültiges Argument „stamp“: Text erwartet, Zahl erhalten"},
        {"save_file", {{"name", number}, {"b64", text(b64)}}, "Ungültiges Argument „name“: Text erwartet, Zahl erhalten"},
        {"load_db", {{"dir", text("")}, {"extra", number}}, ""},
        {"open_sibling", {{"name", text("NIS2-Schulung-GF.pdf")}}, "", true},
        {"open_sibling", {{"name", text(std::string("NIS2-Schulung-GF.pdf\0.exe", 25))}}, "", false},
        {"open_sibling", {{"name", text("NIS2-Schulung-GF.pdf\n")}}, "", false},
        {"open_sibling", {{"name", text("\x7F")}}, "", false},
        {"open_sibling", {{"name", text(".")}}, "", false},
        {"open_sibling", {{"name", text("..")}}, "", false},
        {"open_sibling", {{"name", number}}, "Ungültiges Argument „name“: Text erwartet, Zahl erhalten"},
        {"open_attachment_mail", {{"name", text("Anfrage.eml")}, {"b64", text(b64)}}, "", true},
        {"open_attachment_mail", {{"name", text("Fragebogen.PDF")}, {"b64", text(b64)}}, "", true},
        {"open_attachment_mail", {{"b64", text(b64)}}, "", true},
        {"open_attachment_mail", {{"name", text("Sicherung.vdsenc")}, {"b64", text(b64)}}, "", true},
        {"open_attachment_mail", {{"name", text("setup.exe")}, {"b64", text(b64)}}, "Dateityp nicht erlaubt: setup.exe"},
        {"open_attachment_mail", {{"name", text("Anfrage.eml.bat")}, {"b64", text(b64)}}, "Dateityp nicht erlaubt: Anfrage.eml.bat"},
        {"open_attachment_mail", {{"name", text("start.desktop")}, {"b64", text(b64)}}, "Dateityp nicht erlaubt: start.desktop"},
        {"open_attachment_mail", {{"name", text("run.sh")}, {"b64", text(b64)}}, "Dateityp nicht erlaubt: run.sh"},
        {"open_attachment_mail", {{"name", text("a.pdf:x.exe")}, {"b64", text(b64)}}, "Dateityp nicht erlaubt: a.pdf_x.exe"},
        {"open_attachment_mail", {{"name", text("ohne-endung")}, {"b64", text(b64)}}, "Dateityp nicht erlaubt: ohne-endung"},
        {"os_user", {{"x", number}}, ""},
        {"format_disk", {}, "Unbekannter Befehl: format_disk"},
    };
    for (const Case& c : cases) {
        const Reply r = cmd.invoke(c.op, c.args);
        EXPECT_EQ(r.ok, c.error.empty()) << c.op << ": " << r.error;
        if (!c.error.empty()) {
            EXPECT_EQ(r.error, c.error) << c.op;
        }
        if (c.flag) {
            EXPECT_EQ(r.flag, *c.flag) << c.op;
        }
    }
    // A dir of the wrong kind must fail outright; falling back to the default folder would have
    // created the real data file.
    EXPECT_FALSE(fs::exists(appFolder() / kDataFileName)) << "a non-text dir never falls back to the real data file";
    // The opens are the one successful sibling plus four allowed drafts; index 3 is the nameless
    // draft under the default name.
    ASSERT_EQ(opener.opened.size(), 5u);
    EXPECT_EQ(opener.opened[0], root / "bin" / "NIS2-Schulung-GF.pdf");
    EXPECT_EQ(opener.opened[3], root / "tmp" / "VdS10100-Mailentwurf.eml");

    // The dialogs of the bridge are checked by the same table.
    EXPECT_EQ(checkArgKinds("pick_folder", {{"options", text("x")}}).value_or(""), "Ungültiges Argument „options“: Objekt erwartet, Text erhalten");
    EXPECT_EQ(checkArgKinds("http_request", {{"url", text("https://x/")}, {"timeoutMs", text("5")}}).value_or(""),
              "Ungültiges Argument „timeoutMs“: Zahl erwartet, Text erhalten");
    // checkArgKinds returns nullopt when every kind matches and an error message otherwise;
    // message expects text, so a number fails.
    EXPECT_FALSE(checkArgKinds("http_request", {{"url", text("https://x/")}, {"headers", record}, {"timeoutMs", number}}));
    EXPECT_TRUE(checkArgKinds("message", {{"message", number}}));
}

TEST(HostOrigin, OnlyTheProgramsOwnHost) {
    // Only the exact host is accepted, with or without a path, fragment or query; a host suffix or
    // prefix, a port, user info, another scheme, a single slash or an empty string are refused.
    for (const char* yes : {"app://meridal", "app://meridal/", "app://meridal/index.html#oben", "app://meridal?x=1"})
        EXPECT_TRUE(isOwnOrigin(yes)) << yes;
    for (const char* no : {"app://meridal.evil/", "app://meridalx/index.html", "app://meridal:8080/", "app://evil/",
                           "app://user@meridal/", "https://meridal/", "app:/meridal/", "", "file:///index.html"})
        EXPECT_FALSE(isOwnOrigin(no)) << no;
}

TEST_F(HostCommands, AnExceptionInACommandBecomesAnError) {
    env.broken = true;
    const Reply r = cmd.invoke("load_db", {});
    EXPECT_FALSE(r.ok);
    // The exception text is kept after a fixed prefix, and the next call works once the
    // environment reads again.
    EXPECT_EQ(r.error, "Interner Fehler: Umgebung nicht lesbar");
    env.broken = false;
    EXPECT_TRUE(cmd.invoke("load_db", {}).ok) << "still usable afterwards";
}

TEST_F(HostCommands, TestSaveFolderTakesTheSuggestedNameAndFailuresReject) {
    const fs::path out = root / "exporte";
    fs::create_directories(out);
    // This dialog answers with the given folder plus a cleaned-up suggested name, so no user
    // choice is involved.
    FolderSaveDialog folder(out);
    Commands c{env, folder, opener};
    // The bytes include a BOM, CRLF, a NUL and 0xFF, so any text conversion on the way would
    // change them.
    const std::string bytes("\xEF\xBB\xBFNr;Name\r\n1;Äpfel\r\n\0\xFF", 22);
    // A path in the name is reduced to its last part, and an empty name becomes "Export".
    for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{
             {"VdS10100_Register_3_Assets.csv", "VdS10100_Register_3_Assets.csv"},
             {"../../weg.csv", "weg.csv"},
             {"", "Export"}}) {
        const Reply r = c.saveFile({{"name", name}, {"b64", base64Encode(bytes)}});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.flag);
        EXPECT_EQ(slurp(out / file), bytes) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 3) << "no temporary file left";
    fs::remove_all(out);
    // Once the folder is gone, writing into it fails with the folder-not-found reason.
    const Reply failed = c.saveFile({{"name", "a.csv"}, {"b64", base64Encode("x")}});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, "Ordner nicht gefunden");
}

}  // namespace

namespace {
// Lists the conflict copies in a folder; rfind with position 0 tests only whether the name starts
// with the prefix.
std::vector<std::string> conflictCopies(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("vds10100-data.konflikt-", 0) == 0) out.push_back(n);
    }
    return out;
}
}  // namespace

// After a load, saves carrying the same client id leave no conflict copy, because the file still
// holds what this client last wrote. Once someone else has changed it, the old content is kept as
// a conflict copy before it is replaced.
TEST_F(HostCommands, AColleaguesWriteIsKeptBeforeASharedFileIsReplaced) {
    const fs::path shared = root / "team";
    fs::create_directories(shared);
    std::ofstream(shared / kDataFileName, std::ios::binary) << "{\"stand\":\"gelesen\"}";
    ASSERT_EQ(cmd.loadDb({{"dir", shared.string()}}).kind, Reply::Kind::Text);

    // Our own writes in a row need no copy.
    Reply r = cmd.saveDb({{"dir", shared.string()}, {"data", "{\"stand\":\"eigen 1\"}"}, {"client", "me"}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.kind, Reply::Kind::None);
    ASSERT_TRUE(cmd.saveDb({{"dir", shared.string()}, {"data", "{\"stand\":\"eigen 2\"}"}, {"client", "me"}}).ok);
    EXPECT_TRUE(conflictCopies(shared).empty());

    // A colleague writes between two of our saves: same size, and a share with coarse time
    // stamps shows our own write's time, so only the content tells.
    const auto ours = fs::last_write_time(shared / kDataFileName);
    std::ofstream(shared / kDataFileName, std::ios::binary | std::ios::trunc) << "{\"stand\":\"fremd 2\"}";
    fs::last_write_time(shared / kDataFileName, ours);
    // The lock file names the other writer, and the copy name is derived from it: the owner
    // lowercased, umlaut spelled out, spaces turned into hyphens.
    std::ofstream(shared / kLockFileName, std::ios::binary)
        << R"({"owner":"Erika Müller","clientId":"other","since":1,"beat":2})";
    r = cmd.saveDb({{"dir", shared.string()}, {"data", "{\"stand\":\"eigen 3\"}"}, {"client", "me"}});
    ASSERT_TRUE(r.ok) << r.error;
    // A kind Text reply carries the conflict copy's file name, so the page can tell the user about
    // it.
    ASSERT_EQ(r.kind, Reply::Kind::Text);
    EXPECT_EQ(slurp(shared / kDataFileName), "{\"stand\":\"eigen 3\"}");
    const auto copies = conflictCopies(shared);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], r.text);
    EXPECT_NE(r.text.find("-erika-mueller.json"), std::string::npos) << r.text;
    EXPECT_EQ(slurp(shared / r.text), "{\"stand\":\"fremd 2\"}");

    // Afterwards our own write is the known state again; the app-data folder never compares.
    ASSERT_TRUE(cmd.saveDb({{"dir", shared.string()}, {"data", "{\"stand\":\"eigen 4\"}"}, {"client", "me"}}).ok);
    // The save that follows finds its own last write again, so no second copy appears.
    EXPECT_EQ(conflictCopies(shared).size(), 1u);
    ASSERT_TRUE(cmd.saveDb({{"data", "a"}}).ok);
    std::ofstream(appFolder() / kDataFileName, std::ios::binary | std::ios::trunc) << "fremd";
    // In the app-data folder, content is never compared, so a foreign write there is replaced
    // without a copy.
    EXPECT_EQ(cmd.saveDb({{"data", "b"}}).kind, Reply::Kind::None);
}
