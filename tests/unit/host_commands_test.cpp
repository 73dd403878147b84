#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <thread>

#include "platform/base64.hpp"
#include "commands/commands.hpp"

namespace fs = std::filesystem;
using namespace meridal::host;
using meridal::base64Decode;
using meridal::base64Encode;

namespace {

struct FakeEnv final : Environment {
    std::map<std::string, std::string> vars;
    fs::path temp;
    std::optional<fs::path> exe;
    std::optional<std::string> variable(const char* name) const override {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    }
    fs::path tempDir() const override { return temp; }
    std::optional<fs::path> executablePath(std::string& error) const override {
        if (!exe) error = "unbekannt";
        return exe;
    }
};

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

struct FakeOpener final : Opener {
    std::vector<fs::path> opened;
    std::optional<std::string> error;
    std::optional<std::string> openPath(const fs::path& p) override {
        opened.push_back(p);
        return error;
    }
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HostCommands : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("meridal-cmd-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "tmp");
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
    Commands cmd{env, dialog, opener};
};

TEST_F(HostCommands, BlankDirMeansAppDataFolderAndFreshMachineHasNoData) {
    for (const char* dir : {"", "   ", "\t \n"}) {
        const Reply r = cmd.loadDb({{"dir", dir}});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.kind, Reply::Kind::None);
    }
    EXPECT_TRUE(fs::is_directory(appFolder()));
    EXPECT_FALSE(fs::exists(fs::path("   ")));
    EXPECT_EQ(cmd.loadDb({}).kind, Reply::Kind::None);
}

TEST_F(HostCommands, SaveCreatesMissingFoldersAndRoundTripsUtf8) {
    const fs::path shared = root / "netz" / "isms" / "daten";
    const std::string text = R"({"note":"Grüße aus Köln – Maßnahme §30"})";
    const Reply s = cmd.saveDb({{"dir", shared.string()}, {"data", text}});
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(slurp(shared / kDataFileName), text);
    EXPECT_FALSE(fs::exists(shared / "vds10100-data.json.tmp"));
    const Reply l = cmd.loadDb({{"dir", shared.string()}});
    ASSERT_EQ(l.kind, Reply::Kind::Text);
    EXPECT_EQ(l.text, text);
}

TEST_F(HostCommands, LoadRejectsInvalidUtf8) {
    fs::create_directories(appFolder());
    std::ofstream(appFolder() / kDataFileName, std::ios::binary) << std::string("{\"a\":\"\xC3\x28\"}");
    const Reply r = cmd.loadDb({});
    EXPECT_FALSE(r.ok);
}

TEST_F(HostCommands, SaveFailureLeavesTheOldFile) {
    ASSERT_TRUE(cmd.saveDb({{"data", "alt"}}).ok);
    // A folder in place of the temporary file makes the write fail.
    fs::create_directories(appFolder() / "vds10100-data.json.tmp");
    EXPECT_FALSE(cmd.saveDb({{"data", "neu"}}).ok);
    EXPECT_EQ(slurp(appFolder() / kDataFileName), "alt");
}

TEST_F(HostCommands, ReaderNeverSeesAPartialDataFile) {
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
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(cmd.saveDb({{"data", i % 2 ? a : b}}).ok);
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(HostCommands, LockFileLifecycle) {
    EXPECT_TRUE(cmd.clearLock({}).ok);  // nothing to clear is fine
    EXPECT_EQ(cmd.readLock({}).kind, Reply::Kind::None);
    ASSERT_TRUE(cmd.writeLock({{"data", R"({"owner":"Jörg"})"}}).ok);
    EXPECT_EQ(cmd.readLock({}).text, R"({"owner":"Jörg"})");
    EXPECT_TRUE(cmd.clearLock({}).ok);
    EXPECT_FALSE(fs::exists(appFolder() / kLockFileName));
}

TEST_F(HostCommands, OsUserFallbacks) {
    struct Case { std::map<std::string, std::string> vars; std::string want; };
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
        const Reply r = cmd.saveFile({{"name", c.suggested}, {"b64", base64Encode("Zeile;1\r\n")}});
        ASSERT_TRUE(r.ok) << c.suggested << ": " << r.error;
        EXPECT_TRUE(r.flag);
        EXPECT_EQ(dialog.lastSuggested, c.suggested);
        EXPECT_EQ(dialog.lastFilter.has_value(), c.filterLabel.has_value()) << c.suggested;
        if (c.filterLabel) EXPECT_EQ(dialog.lastFilter->label, *c.filterLabel);
        EXPECT_EQ(slurp(root / c.written), "Zeile;1\r\n") << c.suggested << " → " << c.written;
    }
    EXPECT_EQ(expectedExtension("a.CSV").value_or(""), "csv");
}

TEST_F(HostCommands, SaveFileCancelAndInvalidBase64) {
    dialog.answer.reset();
    const Reply cancelled = cmd.saveFile({{"name", "a.json"}, {"b64", base64Encode("{}")}});
    ASSERT_TRUE(cancelled.ok);
    EXPECT_FALSE(cancelled.flag);
    EXPECT_EQ(dialog.calls, 1);
    for (const char* bad : {"%%%%", "abc", "ab=c", "YQ==YQ==", "Y Q=="}) {
        const Reply r = cmd.saveFile({{"name", "a.json"}, {"b64", bad}});
        EXPECT_FALSE(r.ok) << bad;
    }
    EXPECT_FALSE(cmd.saveFile({{"name", "a.json"}}).ok);
    EXPECT_EQ(dialog.calls, 1) << "no dialog for undecodable content";
}

TEST(HostBase64, RoundTripsEveryLength) {
    std::string s;
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(base64Decode(base64Encode(s)).value_or("<fehler>"), s);
        s.push_back(static_cast<char>(i * 37));
    }
    EXPECT_EQ(base64Encode("Mä"), "TcOk");
}

TEST(HostMailDraft, NameSanitising) {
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
    const Reply r = cmd.openAttachmentMail({{"name", "a/b:c?.eml"}, {"b64", base64Encode("Subject: Test\r\n\r\nHallo")}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.flag);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], root / "tmp" / "b_c_.eml");
    EXPECT_EQ(slurp(opener.opened[0]), "Subject: Test\r\n\r\nHallo");
    opener.error = "kein Mailprogramm";
    const Reply failed = cmd.openAttachmentMail({{"name", "x.eml"}, {"b64", base64Encode("x")}});
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(cmd.openAttachmentMail({{"name", "x.eml"}, {"b64", "!"}}).ok);
}

TEST_F(HostCommands, OpenSiblingAcceptsOnlyPlainNames) {
    fs::create_directories(root / "bin");
    std::ofstream(root / "bin" / "NIS2-Schulung-GF.pdf") << "%PDF";
    std::ofstream(root / "geheim.txt") << "x";
    env.exe = root / "bin" / "meridal";
    for (const char* name : {"..\\geheim.txt", "../geheim.txt", "sub/NIS2-Schulung-GF.pdf", ".", "..", "", "fehlt.pdf"}) {
        const Reply r = cmd.openSibling({{"name", name}});
        ASSERT_TRUE(r.ok) << name;
        EXPECT_FALSE(r.flag) << name;
    }
    EXPECT_TRUE(opener.opened.empty());
    const Reply ok = cmd.openSibling({{"name", "NIS2-Schulung-GF.pdf"}});
    EXPECT_TRUE(ok.ok && ok.flag);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], root / "bin" / "NIS2-Schulung-GF.pdf");
    env.exe.reset();
    EXPECT_FALSE(cmd.openSibling({{"name", "NIS2-Schulung-GF.pdf"}}).ok);
}

TEST_F(HostCommands, UnknownCommandIsAnErrorNotACrash) {
    EXPECT_FALSE(cmd.run("format_disk", {}).ok);
    EXPECT_TRUE(Commands::isCommand("open_sibling"));
}

}  // namespace
