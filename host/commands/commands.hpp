#pragma once
// The nine bridge commands as plain functions of their arguments. Dialogs and the
// "open with default program" facility are injected so tests run without a window.
#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "commands/backups.hpp"
#include "commands/paths.hpp"

namespace meridal::host {

inline constexpr const char* kDataFileName = "vds10100-data.json";
inline constexpr const char* kLockFileName = "vds10100-data.lock";
inline constexpr const char* kDefaultMailDraftName = "VdS10100-Mailentwurf.eml";

struct FileFilter {
    std::string label;    // "CSV"
    std::string pattern;  // "csv"
};

class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    // The chosen path, or nullopt when the user cancels.
    virtual std::optional<std::filesystem::path> chooseSavePath(const std::string& suggestedName,
                                                                const std::optional<FileFilter>& filter) = 0;
};

class Opener {
public:
    virtual ~Opener() = default;
    // Opens a file with the system's default program (second attempt through the command
    // interpreter where the platform has one). nullopt on success, else the error text.
    virtual std::optional<std::string> openPath(const std::filesystem::path& path) = 0;
};

// Value-or-error result of one command: nothing, a text or a truth value.
struct Reply {
    enum class Kind { None, Text, Bool };
    bool ok = true;
    Kind kind = Kind::None;
    std::string text;
    bool flag = false;
    std::string error;

    static Reply none() { return {}; }
    static Reply ofText(std::string t) { Reply r; r.kind = Kind::Text; r.text = std::move(t); return r; }
    static Reply ofBool(bool b) { Reply r; r.kind = Kind::Bool; r.flag = b; return r; }
    static Reply fail(std::string e) { Reply r; r.ok = false; r.error = std::move(e); return r; }
};

// Named text arguments; an absent key is an absent argument.
using Args = std::map<std::string, std::string, std::less<>>;

// An argument as the page sent it: its JSON kind and, for text, the text.
enum class ArgKind { Text, Number, Bool, Null, List, Record };
struct ArgValue {
    ArgKind kind = ArgKind::Text;
    std::string text;
};
using RawArgs = std::map<std::string, ArgValue, std::less<>>;

// The one check of argument kinds for every bridge operation (commands and dialogs alike):
// each argument the operation reads must have its kind when present; others are ignored.
// nullopt when all fit, else the German error. Unknown operations pass (they fail later).
std::optional<std::string> checkArgKinds(std::string_view op, const RawArgs& args);

// Writes the suggested file name into a fixed folder instead of asking (test switch
// MERIDAL_TEST_SAVE_DIR of the desktop host).
class FolderSaveDialog final : public SaveDialog {
public:
    explicit FolderSaveDialog(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<std::filesystem::path> chooseSavePath(const std::string& suggestedName,
                                                        const std::optional<FileFilter>& filter) override;

private:
    std::filesystem::path folder_;
};

class Commands {
public:
    // `clock`: epoch milliseconds for the backups (the system clock when empty).
    Commands(const Environment& env, SaveDialog& dialog, Opener& opener, Backups::Clock clock = {});

    static bool isCommand(std::string_view name);
    // Checks the argument kinds, runs the command and turns any exception into a German
    // error: nothing a page or a file sends can end the host.
    Reply invoke(std::string_view name, const RawArgs& args);
    Reply run(std::string_view name, const Args& args);

    Reply loadDb(const Args& a);
    Reply saveDb(const Args& a);
    Reply readLock(const Args& a);
    Reply writeLock(const Args& a);
    Reply clearLock(const Args& a);
    Reply osUser();
    Reply saveFile(const Args& a);
    Reply openAttachmentMail(const Args& a);
    Reply openSibling(const Args& a);
    // Keeps a data file that the page could not read beside itself before it is overwritten.
    Reply keepUnreadable(const Args& a);
    Reply keepCopy(const Args& a);
    // Full path of the data file for `dir` (shown to the user as the save location).
    Reply dataPath(const Args& a);
    // Automatic backups: the list (JSON text), one backup's text by name, the current state
    // kept at once (before a restore), the folder opened with the system opener.
    Reply listBackups();
    Reply readBackup(const Args& a);
    Reply keepBackup(const Args& a);
    Reply openBackupFolder();
    Backups& backups() { return backups_; }
    // The window writes a due backup after the save has answered (`writePendingBackup`);
    // elsewhere it is written within `save_db`.
    void setDeferredBackups(bool on) { deferBackups_ = on; }
    bool backupPending() const { return backups_.pending(); }
    void writePendingBackup() { backups_.writePending(); }

    // Data folder of `dir` (blank → application-data folder), created with all parents.
    std::optional<std::filesystem::path> resolveDataFolder(const Args& a, std::string& error) const;

    // What this instance last read or wrote of a shared data file: a foreign write shows as a
    // different size or content hash before save_db replaces the file.
    struct FileStamp {
        bool exists = false;
        std::uintmax_t size = 0;
        std::uint64_t hash = 0;
    };

private:
    Reply readOptional(const Args& a, const char* fileName);
    void remember(const std::filesystem::path& file, std::optional<std::string_view> content);
    // Keeps the file beside itself when someone else wrote it since; the copy's name, "" when no
    // copy was needed, none when the copy failed (`error` says why).
    std::optional<std::string> keepForeignWrite(const std::filesystem::path& folder, const std::filesystem::path& file,
                                                const std::string* client, std::string& error);
    std::map<std::string, FileStamp, std::less<>> seen_;
    Reply keepBeside(const std::filesystem::path& folder, const std::string& prefix, const std::string* stamp,
                     const std::string& data);

    const Environment& env_;
    SaveDialog& dialog_;
    Opener& opener_;
    Backups backups_;
    bool deferBackups_ = false;
};

// Helpers with rules of their own, exposed for tests.
std::optional<std::string> expectedExtension(std::string_view suggestedName);
std::filesystem::path enforceExtension(const std::filesystem::path& chosen, const std::string& ext);
// A single plain file name from `name` (last path part, trimmed, forbidden and control
// characters as "_", no leading or trailing dots and blanks), or `fallback` when nothing is left.
std::string sanitiseFileName(std::string_view name, std::string_view fallback);
std::string sanitiseDraftName(std::string_view name);
// The file types the program itself writes; the mail command opens nothing else.
bool isAllowedAttachmentName(std::string_view fileName);

}  // namespace meridal::host
