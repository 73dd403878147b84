/*
 * Dispatches the page's named host commands: `invoke` checks argument kinds against a table, keeps
 * only the text arguments, turns any exception into a failure reply and hands off to `run`, which
 * picks the handler. Handlers for the data file and the lock file first resolve the data folder. A
 * blank `dir` means the application-data folder, and any other value means a shared folder. For a
 * shared folder, `loadDb` and `saveDb` record a size and hash of what they read or wrote, so the
 * next save can tell a colleague's write apart and keep it beside the file first. `saveDb` runs in
 * this order: foreign-write check, `beforeSave`, durable replace through a temporary file,
 * `afterSave`, then remember.
 */
#include "commands/commands.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <ctime>

#include <boost/json.hpp>
#include <exception>
#include <new>
#include <system_error>

#include "platform/base64.hpp"
#include "requirements/names.hpp"
#include "shell/text.hpp"

namespace fs = std::filesystem;

namespace meridal::host {
namespace {
using meridal::base64Decode;
using meridal::lowerDe;
using meridal::trim;

// Returns a pointer into `a`, or nullptr when the key is absent, so callers can tell a missing
// argument from an empty one; the pointer lives only as long as `a`.
const std::string* arg(const Args& a, std::string_view key) {
    auto it = a.find(key);
    return it == a.end() ? nullptr : &it->second;
}

// The names `isCommand` accepts; each one must also have a branch in `run`, or it falls through to
// "Unbekannter Befehl".
constexpr std::array<std::string_view, 16> kCommands = {
    "load_db", "save_db", "read_lock", "write_lock", "clear_lock", "os_user", "save_file",
    "open_attachment_mail", "open_sibling", "keep_unreadable", "keep_copy", "data_path",
    "list_backups", "read_backup", "keep_backup", "open_backup_folder"};

#ifdef _WIN32
// "C:x" would be drive-relative on Windows and leave the program folder too.
constexpr const char* kPathSeparators = "/\\:";
#else
// Used only by `openSibling` to refuse names that could leave the program folder; both slash kinds
// are refused here too.
constexpr const char* kPathSeparators = "/\\";
#endif

struct ArgRule {
    std::string_view op;
    std::string_view key;
    ArgKind kind;
};

// Every argument each operation reads, with its kind.
constexpr ArgRule kArgRules[] = {
    {"load_db", "dir", ArgKind::Text},
    {"save_db", "dir", ArgKind::Text}, {"save_db", "data", ArgKind::Text}, {"save_db", "client", ArgKind::Text},
    {"read_lock", "dir", ArgKind::Text},
    {"write_lock", "dir", ArgKind::Text}, {"write_lock", "data", ArgKind::Text},
    {"clear_lock", "dir", ArgKind::Text},
    {"keep_unreadable", "dir", ArgKind::Text}, {"keep_unreadable", "stamp", ArgKind::Text},
    {"keep_copy", "dir", ArgKind::Text}, {"keep_copy", "stamp", ArgKind::Text}, {"keep_copy", "data", ArgKind::Text},
    {"data_path", "dir", ArgKind::Text},
    {"read_backup", "name", ArgKind::Text}, {"keep_backup", "data", ArgKind::Text},
    {"save_file", "name", ArgKind::Text}, {"save_file", "b64", ArgKind::Text},
    {"open_attachment_mail", "name", ArgKind::Text}, {"open_attachment_mail", "b64", ArgKind::Text},
    {"open_sibling", "name", ArgKind::Text},
    {"pick_folder", "options", ArgKind::Record},
    {"message", "message", ArgKind::Text},
    {"confirm", "message", ArgKind::Text},
    {"open_url", "url", ArgKind::Text},
    {"http_request", "url", ArgKind::Text}, {"http_request", "method", ArgKind::Text},
    {"http_request", "headers", ArgKind::Record}, {"http_request", "body", ArgKind::Text},
    {"http_request", "timeoutMs", ArgKind::Number},
};

// German kind names for the messages built by `checkArgKinds`; "?" covers a value outside the
// enumeration.
const char* kindName(ArgKind k) {
    switch (k) {
        case ArgKind::Text: return "Text";
        case ArgKind::Number: return "Zahl";
        case ArgKind::Bool: return "Wahrheitswert";
        case ArgKind::Null: return "null";
        case ArgKind::List: return "Liste";
        case ArgKind::Record: return "Objekt";
    }
    return "?";
}

// Catches C0 controls including NUL, and DEL; bytes of 0x80 and above pass, so UTF-8 names stay
// allowed.
bool hasControlChar(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

// Returns the first mismatch in table order. An absent argument is not an error here, because the
// handlers report missing ones themselves, and arguments not in the table are never checked.
// Example: `save_db` with `data` as a number gives "Ungültiges Argument „data“: Text erwartet,
// Zahl erhalten".
std::optional<std::string> checkArgKinds(std::string_view op, const RawArgs& args) {
    for (const ArgRule& rule : kArgRules) {
        if (rule.op != op) continue;
        auto it = args.find(rule.key);
        if (it == args.end() || it->second.kind == rule.kind) continue;
        return "Ungültiges Argument „" + std::string(rule.key) + "“: " + kindName(rule.kind) + " erwartet, " +
               kindName(it->second.kind) + " erhalten";
    }
    return std::nullopt;
}

Reply Commands::invoke(std::string_view name, const RawArgs& raw) {
    try {
        if (auto err = checkArgKinds(name, raw)) return Reply::fail(*err);
        Args a;
        // Only Text values reach the handlers; an argument of any other kind is dropped here,
        // after `checkArgKinds` has accepted it.
        for (const auto& [key, value] : raw)
            if (value.kind == ArgKind::Text) a.emplace(key, value.text);
        return run(name, a);
    } catch (const std::bad_alloc&) {
        return Reply::fail("Nicht genügend Arbeitsspeicher");
    } catch (const std::exception& ex) {
        return Reply::fail(std::string("Interner Fehler: ") + ex.what());
    } catch (...) {
        return Reply::fail("Interner Fehler");
    }
}

// Without a clock, milliseconds since the epoch from the system clock are used. `backups_` holds
// `env` by reference, so the Environment must outlive this object.
Commands::Commands(const Environment& env, SaveDialog& dialog, Opener& opener, Backups::Clock clock)
    : env_(env), dialog_(dialog), opener_(opener),
      backups_(env, clock ? std::move(clock) : Backups::Clock([] {
          return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count());
      })) {}

// Shows no dialog and ignores the filter: the sanitised suggestion, or "Export" when nothing
// usable is left, goes straight into `folder_`.
std::optional<fs::path> FolderSaveDialog::chooseSavePath(const std::string& suggestedName, const std::optional<FileFilter>&) {
    return folder_ / pathFromUtf8(sanitiseFileName(suggestedName, "Export"));
}

bool Commands::isCommand(std::string_view name) {
    return std::find(kCommands.begin(), kCommands.end(), name) != kCommands.end();
}

// A plain chain of comparisons; its names mirror `kCommands`.
Reply Commands::run(std::string_view name, const Args& a) {
    if (name == "load_db") return loadDb(a);
    if (name == "save_db") return saveDb(a);
    if (name == "read_lock") return readLock(a);
    if (name == "write_lock") return writeLock(a);
    if (name == "clear_lock") return clearLock(a);
    if (name == "os_user") return osUser();
    if (name == "save_file") return saveFile(a);
    if (name == "open_attachment_mail") return openAttachmentMail(a);
    if (name == "open_sibling") return openSibling(a);
    if (name == "keep_unreadable") return keepUnreadable(a);
    if (name == "keep_copy") return keepCopy(a);
    if (name == "data_path") return dataPath(a);
    if (name == "list_backups") return listBackups();
    if (name == "read_backup") return readBackup(a);
    if (name == "keep_backup") return keepBackup(a);
    if (name == "open_backup_folder") return openBackupFolder();
    return Reply::fail("Unbekannter Befehl: " + std::string(name));
}

// Creates the folder when it is missing, so callers can write straight away. Example: `dir` "   "
// falls back to `appDataFolder`, while " Daten " is used with its spaces.
std::optional<fs::path> Commands::resolveDataFolder(const Args& a, std::string& error) const {
    const std::string* dir = arg(a, "dir");
    // A NUL would silently cut the path short and name a different folder.
    if (dir && dir->find('\0') != std::string::npos) {
        error = "Ungültiger Ordnername";
        return std::nullopt;
    }
    // A blank folder setting means "not set", but a real one is taken exactly as typed.
    fs::path folder = (!dir || trim(*dir).empty()) ? appDataFolder(env_) : pathFromUtf8(*dir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = fileErrorText(ec, FileOp::Write);
        return std::nullopt;
    }
    // `create_directories` can succeed on a path that already exists; this refuses such a path
    // when it is not a folder.
    if (!fs::is_directory(folder, ec)) {
        error = "kein Verzeichnis";
        return std::nullopt;
    }
    return folder;
}

// A missing file is not an error but an empty reply, for a folder where nothing has been written
// yet. Any text returned must be valid UTF-8.
Reply Commands::readOptional(const Args& a, const char* fileName) {
    std::string error;
    auto folder = resolveDataFolder(a, error);
    if (!folder) return Reply::fail(error);
    FileRead r = readRegularFile(*folder / fileName);
    if (r.status == ReadStatus::Missing) return Reply::none();
    if (r.status == ReadStatus::Failed) return Reply::fail(r.error);
    if (!validUtf8(r.data)) return Reply::fail("Die Datei ist kein gültiger UTF-8-Text");
    return Reply::ofText(std::move(r.data));
}

namespace {
// An FNV-1a over the bytes, then XORed with the length. It is only compared together with the
// size, to notice that a file's content changed.
std::uint64_t contentHash(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h ^ s.size();
}

// Must match the blank test in `resolveDataFolder`. Only a non-blank `dir` counts as shared, so
// the app-data folder never gets the foreign-write check.
bool isSharedFolderArg(const Args& a) {
    auto it = a.find("dir");
    return it != a.end() && !trim(it->second).empty();
}

// The owner as part of a file name: "Erika Müller" → "erika-mueller".
std::string fileNamePart(std::string_view owner) {
    std::string out = meridal::normName(owner);
    for (auto& c : out)
        if (c == ' ') c = '-';
    // Cut to 40 bytes first, then trailing hyphens are removed, so a cut that ends on a space does
    // not leave "anna-"; nothing left gives "unbekannt".
    if (out.size() > 40) out.resize(40);
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? std::string("unbekannt") : out;
}

// Local time, unlike the UTC backup names. The 15 characters, such as "YYYYMMDD-HHMMSS", fit well
// inside the 32-byte buffer.
std::string localStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    char b[32];
    std::strftime(b, sizeof b, "%Y%m%d-%H%M%S", &tm);
    return b;
}
}  // namespace

// A nullopt `content` records a file that did not exist when it was read. Entries are keyed by the
// UTF-8 path, so each path keeps only its latest stamp.
void Commands::remember(const fs::path& file, std::optional<std::string_view> content) {
    FileStamp st;
    if (content) {
        st.exists = true;
        st.size = content->size();
        st.hash = contentHash(*content);
    }
    seen_[pathToUtf8(file)] = st;
}

// Three outcomes: an empty string when nothing needed keeping, the copy's name when a foreign
// write was kept, and nullopt with `error` set, which makes `saveDb` refuse the save.
std::optional<std::string> Commands::keepForeignWrite(const fs::path& folder, const fs::path& file, const std::string* client,
                                                      std::string& error) {
    auto it = seen_.find(pathToUtf8(file));
    if (it == seen_.end()) return std::string();  // never read here: nothing to compare with
    const FileStamp& last = it->second;
    std::error_code ec;
    // `symlink_status` means a symlink never counts as the data file. An error counts as missing,
    // and then nothing is kept.
    const bool exists = fs::is_regular_file(fs::symlink_status(file, ec));
    if (!exists) return std::string();
    // Size and time alone do not tell: a share with coarse time stamps shows a colleague's
    // same-size write with the old time, so the content decides.
    FileRead cur = readRegularFile(file);
    // A current file that cannot be read does not block the save; only a readable one is compared.
    if (cur.status != ReadStatus::Ok) return std::string();
    // A file remembered as missing but present now always counts as foreign and gets kept.
    if (last.exists && contentHash(cur.data) == last.hash && cur.data.size() == last.size) return std::string();
    // Whoever holds the lock now wrote it, unless that is the caller itself.
    std::string owner;
    // The lock is read only up to 64 KiB, so a huge lock file cannot stall the save.
    FileRead lock = readRegularFile(folder / kLockFileName, 1 << 16);
    if (lock.status == ReadStatus::Ok) {
        boost::json::error_code jec;
        const auto v = boost::json::parse(lock.data, jec);
        if (!jec && v.is_object()) {
            const auto& o = v.get_object();
            auto text = [&](const char* k) {
                auto f = o.find(k);
                return f != o.end() && f->value().is_string() ? std::string(f->value().get_string()) : std::string();
            };
            // The owner stays blank when the lock is the caller's own or unreadable, and the name
            // part then becomes "unbekannt".
            if (!client || text("clientId") != *client) owner = text("owner");
        }
    }
    // Example: a 15-character time, a hyphen and "erika-mueller". `keepBeside` keeps at most 40
    // such characters, so an owner part longer than 24 characters is cut there.
    const std::string stamp = localStamp() + "-" + fileNamePart(owner);
    Reply kept = keepBeside(folder, "vds10100-data.konflikt-", &stamp, cur.data);
    if (!kept.ok) {
        error = "Fremde Änderungen konnten nicht gesichert werden (" + kept.error + ")";
        return std::nullopt;
    }
    return kept.text;
}

// Only shared folders are remembered; a missing file is remembered as absent, so any file found at
// save time gets kept.
Reply Commands::loadDb(const Args& a) {
    Reply r = readOptional(a, kDataFileName);
    if (r.ok && isSharedFolderArg(a)) {
        std::string error;
        if (auto folder = resolveDataFolder(a, error))
            remember(*folder / kDataFileName, r.kind == Reply::Kind::Text ? std::optional<std::string_view>(r.text) : std::nullopt);
    }
    return r;
}
Reply Commands::readLock(const Args& a) { return readOptional(a, kLockFileName); }

Reply Commands::saveDb(const Args& a) {
    std::string error;
    auto folder = resolveDataFolder(a, error);
    if (!folder) return Reply::fail(error);
    const std::string* data = arg(a, "data");
    if (!data) return Reply::fail("Argument „data“ fehlt");
    const fs::path target = *folder / kDataFileName;
    // On a shared folder a colleague's write is kept beside the file before it is replaced.
    std::string kept;
    if (isSharedFolderArg(a)) {
        auto copy = keepForeignWrite(*folder, target, arg(a, "client"), error);
        if (!copy) return Reply::fail(error);
        kept = std::move(*copy);
    }
    // `replace_extension` swaps only the last extension, so a name ending ".json" gets its
    // temporary file "….json.tmp" beside it.
    fs::path temp = target;
    temp.replace_extension(".json.tmp");
    // Must come before the replace: the file as this start found it is still on disk only now.
    backups_.beforeSave(target, *data);  // the state this start found, kept once
    if (!replaceFileDurably(target, temp, *data, error)) return Reply::fail(error);
    // The result is ignored on purpose, because the save has already succeeded by this point.
    backups_.afterSave(*data, deferBackups_);  // a failed backup is tried again at the next save; the save stands
    // Taken after the successful write, so the next save sees this process's own write as known
    // and not as foreign.
    if (isSharedFolderArg(a)) remember(target, std::string_view(*data));
    // The conflict copy's name tells the page that a colleague's version was kept.
    if (!kept.empty()) return Reply::ofText(kept);
    return Reply::none();
}

Reply Commands::listBackups() { return Reply::ofText(backups_.listJson()); }

// A missing `name` becomes an empty string, which `read` turns into an error. The UTF-8 check
// matches the one for `load_db`.
Reply Commands::readBackup(const Args& a) {
    const std::string* name = arg(a, "name");
    std::string error;
    auto text = backups_.read(name ? *name : std::string(), error);
    if (!text) return Reply::fail(error);
    if (!validUtf8(*text)) return Reply::fail("Die Datei ist kein gültiger UTF-8-Text");
    return Reply::ofText(std::move(*text));
}

// Keeps `data` regardless of the backup interval; the reply is the new backup's name.
Reply Commands::keepBackup(const Args& a) {
    const std::string* data = arg(a, "data");
    if (!data) return Reply::fail("Argument „data“ fehlt");
    std::string error;
    auto name = backups_.keepNow(*data, error);
    if (!name) return Reply::fail(error);
    return Reply::ofText(*name);
}

// The folder is created first, so it can be opened even before the first backup exists.
Reply Commands::openBackupFolder() {
    const fs::path dir = backups_.folder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Reply::fail(fileErrorText(ec, FileOp::Write));
    if (auto err = opener_.openPath(dir)) return Reply::fail(*err);
    return Reply::ofBool(true);
}

Reply Commands::keepUnreadable(const Args& a) {
    std::string error;
    auto folder = resolveDataFolder(a, error);
    if (!folder) return Reply::fail(error);
    // Read like load_db (regular files only, bounded), so a FIFO or a huge file is refused here
    // too and the page keeps its hands off it.
    FileRead source = readRegularFile(*folder / kDataFileName);
    if (source.status == ReadStatus::Missing) return Reply::none();
    if (source.status == ReadStatus::Failed) return Reply::fail(source.error);
    // Keeps the bytes exactly as read, so an unreadable record is preserved before the page
    // overwrites it.
    return keepBeside(*folder, "vds10100-data.unlesbar-", arg(a, "stamp"), source.data);
}

// The page's own newer text when someone else wrote the data file meanwhile: kept beside it.
Reply Commands::keepCopy(const Args& a) {
    std::string error;
    auto folder = resolveDataFolder(a, error);
    if (!folder) return Reply::fail(error);
    const std::string* data = arg(a, "data");
    if (!data) return Reply::fail("Argument „data“ fehlt");
    // The stamp comes from the page; `keepBeside` filters it and never overwrites an existing
    // file.
    return keepBeside(*folder, "vds10100-data.lokal-", arg(a, "stamp"), *data);
}

// A copy under a new name (<prefix><stamp>.json, -2, -3 … when taken), never overwriting.
Reply Commands::keepBeside(const fs::path& folder, const std::string& prefix, const std::string* stampArg,
                           const std::string& data) {
    // Only ASCII letters, digits and '-' survive, so the stamp cannot add separators or dots.
    // Example: "a b/c" becomes "abc"; nothing left gives "kopie".
    std::string stamp;
    if (stampArg)
        for (char c : *stampArg)
            if ((std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) || c == '-') stamp += c;
    if (stamp.empty()) stamp = "kopie";
    stamp.resize(std::min<std::size_t>(stamp.size(), 40));
    const std::string base = prefix + stamp;
    std::string name = base + ".json";
    std::error_code ec;
    // Counts up "-2", "-3" … while a name is taken. Folders and symlinks count as taken too.
    for (int n = 2; fs::exists(fs::symlink_status(folder / name, ec)); ++n) name = base + "-" + std::to_string(n) + ".json";
    std::string error;
    if (!replaceFileDurably(folder / name, folder / (name + ".tmp"), data, error)) return Reply::fail(error);
    return Reply::ofText(name);
}

Reply Commands::dataPath(const Args& a) {
    std::string error;
    auto folder = resolveDataFolder(a, error);
    if (!folder) return Reply::fail(error);
    return Reply::ofText(pathToUtf8(*folder / kDataFileName));
}

// Writes the lock directly, not through a temporary file as the data file is.
Reply Commands::writeLock(const Args& a) {
    std::string error;
    auto folder = resolveDataFolder(a, error);
    if (!folder) return Reply::fail(error);
    const std::string* data = arg(a, "data");
    if (!data) return Reply::fail("Argument „data“ fehlt");
    if (!writeWholeFile(*folder / kLockFileName, *data, false, error)) return Reply::fail(error);
    return Reply::none();
}

// Always answers none; a removal failure is ignored.
Reply Commands::clearLock(const Args& a) {
    std::string error;
    auto folder = resolveDataFolder(a, error);
    if (!folder) return Reply::fail(error);
    std::error_code ec;
    // Only a file: a folder of that name is someone else's. A lock that cannot be removed goes
    // stale by itself.
    const fs::path lock = *folder / kLockFileName;
    if (!fs::is_directory(fs::symlink_status(lock, ec))) fs::remove(lock, ec);
    return Reply::none();
}

// USERNAME is tried before USER; an empty text is returned when neither is set.
Reply Commands::osUser() {
    if (auto v = env_.variable("USERNAME")) return Reply::ofText(*v);
    if (auto v = env_.variable("USER")) return Reply::ofText(*v);
    return Reply::ofText("");
}

// Takes the text after the last dot: 1 to 8 ASCII letters or digits, lowercased. Example:
// "Bericht.PDF" gives "pdf", "a.tar.gz" gives "gz", and "a.b-c" or "a." give nullopt.
std::optional<std::string> expectedExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 8) return std::nullopt;
    for (char c : ext)
        if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) return std::nullopt;
    return lowerDe(ext);
}

// Compares ignoring case. Otherwise the stem keeps its name and only the last extension is
// replaced: "bericht.txt" and "bericht" both become "bericht.pdf".
fs::path enforceExtension(const fs::path& chosen, const std::string& ext) {
    std::string have = pathToUtf8(chosen.extension());
    if (!have.empty() && have.front() == '.') have.erase(0, 1);
    if (lowerDe(have) == ext) return chosen;
    fs::path fixed = chosen;
    fixed.replace_filename(pathToUtf8(chosen.stem()) + "." + ext);
    return fixed;
}

// A cancelled dialog answers false, not a failure. The filter label is the extension in capitals,
// such as "PDF" for "pdf".
Reply Commands::saveFile(const Args& a) {
    const std::string* name = arg(a, "name");
    const std::string* b64 = arg(a, "b64");
    auto bytes = b64 ? base64Decode(*b64) : std::nullopt;
    if (!bytes) return Reply::fail("Ungültige Base64-Daten");
    const std::string suggested = name ? *name : std::string();
    const auto ext = expectedExtension(suggested);
    std::optional<FileFilter> filter;
    if (ext) {
        std::string label = *ext;
        for (auto& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        filter = FileFilter{label, *ext};
    }
    auto chosen = dialog_.chooseSavePath(suggested, filter);
    if (!chosen) return Reply::ofBool(false);
    fs::path target = ext ? enforceExtension(*chosen, *ext) : *chosen;
    // Through a temporary file and synced: a failed export leaves an older file of that name
    // whole, and a full disk is reported here rather than discovered later.
    fs::path temp = target;
    // `+=` appends the suffix instead of replacing the extension, so the temporary name keeps the
    // whole target name.
    temp += ".meridal-tmp";
    std::string error;
    if (!replaceFileDurably(target, temp, *bytes, error)) return Reply::fail(error);
    return Reply::ofBool(true);
}

// Keeps only the part after the last slash or backslash, trims it, replaces reserved and control
// characters with '_', then strips leading and trailing dots and spaces. Example: "../x/
// .Bericht?. " gives "Bericht_"; a name made only of dots and spaces gives `fallback`.
std::string sanitiseFileName(std::string_view name, std::string_view fallback) {
    const auto cut = name.find_last_of("/\\");
    if (cut != std::string_view::npos) name = name.substr(cut + 1);
    std::string s = trim(name);
    for (auto& c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 0x7F || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos) c = '_';
    }
    const auto b = s.find_first_not_of(". ");
    if (b == std::string::npos) return std::string(fallback);
    const auto e = s.find_last_not_of(". ");
    return s.substr(b, e - b + 1);
}

std::string sanitiseDraftName(std::string_view name) { return sanitiseFileName(name, kDefaultMailDraftName); }

// Only the last extension counts, compared in lower case: "a.PDF" passes, "a.pdf.exe" and a name
// without a dot do not.
bool isAllowedAttachmentName(std::string_view fileName) {
    static constexpr std::string_view kAllowed[] = {"pdf", "eml", "csv", "ics", "doc", "json", "vdsenc", "png", "svg"};
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string ext = lowerDe(fileName.substr(dot + 1));
    return std::find(std::begin(kAllowed), std::end(kAllowed), ext) != std::end(kAllowed);
}

Reply Commands::openAttachmentMail(const Args& a) {
    const std::string* b64 = arg(a, "b64");
    auto bytes = b64 ? base64Decode(*b64) : std::nullopt;
    if (!bytes) return Reply::fail("Ungültige Base64-Daten");
    const std::string* name = arg(a, "name");
    const std::string fileName = sanitiseDraftName(name ? *name : std::string());
    // Only what the program itself writes is handed to the default program, never something
    // it would run.
    if (!isAllowedAttachmentName(fileName)) return Reply::fail("Dateityp nicht erlaubt: " + fileName);
    // The file goes into the temporary folder under the sanitised name, so the name cannot leave
    // that folder.
    const fs::path file = env_.tempDir() / pathFromUtf8(fileName);
    std::string error;
    if (!writeWholeFile(file, *bytes, false, error)) return Reply::fail(error);
    if (auto err = opener_.openPath(file)) return Reply::fail(*err);
    return Reply::ofBool(true);
}

Reply Commands::openSibling(const Args& a) {
    std::string error;
    auto exe = env_.executablePath(error);
    if (!exe) return Reply::fail(error);
    // Refuses an executable path that has no folder above it, such as a bare root.
    if (!exe->has_parent_path() || exe->parent_path() == *exe) return Reply::fail("kein Verzeichnis");
    const std::string* name = arg(a, "name");
    // Only a plain file name: anything that could walk out of the program folder, or that a
    // NUL would cut short, does not exist.
    if (!name || name->empty() || *name == "." || *name == ".." ||
        name->find_first_of(kPathSeparators) != std::string::npos || hasControlChar(*name))
        return Reply::ofBool(false);
    const fs::path file = exe->parent_path() / pathFromUtf8(*name);
    std::error_code ec;
    // A name that does not exist answers false, the same as a refused name, so the page sees both
    // as absent.
    if (!fs::exists(file, ec)) return Reply::ofBool(false);
    if (auto err = opener_.openPath(file)) return Reply::fail(*err);
    return Reply::ofBool(true);
}

}  // namespace meridal::host
