#include "commands/backups.hpp"

#include <algorithm>
#include <cstdio>
#include <set>
#include <system_error>

#include <boost/json.hpp>
#include <boost/json/basic_parser_impl.hpp>

#include "shell/dates.hpp"

namespace fs = std::filesystem;

namespace meridal::host {
namespace {

constexpr std::string_view kPrefix = "vds10100-data.";
constexpr std::string_view kSuffix = ".json";
constexpr std::int64_t kDayMs = 86400000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int num(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

int monthIndex(std::int64_t ms) {
    const auto c = civilFromEpochMs(ms);
    return c.year * 12 + c.month - 1;
}

// Counts what the card shows while the parser streams over the text: no tree is built, so a
// record of tens of megabytes costs one pass and no copies.
struct SummaryHandler {
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    BackupSummary out;
    std::string stack;        // 'o' / 'a' per open container
    std::string keys[4];      // the last key at depths 1-3
    std::string key, str;     // parts of the current key and string
    bool rootObject = false;

    std::string_view top() const { return keys[1]; }
    void valueAt() {
        // A row: an element of a register's list.
        if (stack.size() == 3 && stack.back() == 'a' && top() == "register") ++out.rows;
    }
    bool on_document_begin(boost::json::error_code&) { return true; }
    bool on_document_end(boost::json::error_code&) { return true; }
    bool on_object_begin(boost::json::error_code&) {
        if (stack.empty()) rootObject = true;
        valueAt();
        stack += 'o';
        return true;
    }
    bool on_object_end(std::size_t, boost::json::error_code&) {
        stack.pop_back();
        return true;
    }
    bool on_array_begin(boost::json::error_code&) {
        valueAt();
        stack += 'a';
        return true;
    }
    bool on_array_end(std::size_t, boost::json::error_code&) {
        stack.pop_back();
        return true;
    }
    bool on_key_part(boost::json::string_view s, std::size_t, boost::json::error_code&) {
        key.append(s.data(), s.size());
        return true;
    }
    bool on_key(boost::json::string_view s, std::size_t, boost::json::error_code&) {
        key.append(s.data(), s.size());
        if (stack.size() <= 3) keys[stack.size()] = std::move(key);
        key.clear();
        return true;
    }
    bool on_string_part(boost::json::string_view s, std::size_t, boost::json::error_code&) {
        if (str.size() < 64) str.append(s.data(), s.size());
        return true;
    }
    bool on_string(boost::json::string_view s, std::size_t, boost::json::error_code&) {
        if (str.size() < 64) str.append(s.data(), s.size());
        valueAt();
        if (stack.size() == 3 && top() == "assessments" && keys[3] == "status" && !str.empty() && str != "Offen") ++out.assessed;
        if (stack.size() == 1 && top() == "enc" && str == "vds-aes-gcm-1") out.encrypted = true;
        str.clear();
        return true;
    }
    bool on_number_part(boost::json::string_view, boost::json::error_code&) { return true; }
    bool on_int64(std::int64_t, boost::json::string_view, boost::json::error_code&) { valueAt(); return true; }
    bool on_uint64(std::uint64_t, boost::json::string_view, boost::json::error_code&) { valueAt(); return true; }
    bool on_double(double, boost::json::string_view, boost::json::error_code&) { valueAt(); return true; }
    bool on_bool(bool, boost::json::error_code&) { valueAt(); return true; }
    bool on_null(boost::json::error_code&) { valueAt(); return true; }
    bool on_comment_part(boost::json::string_view, boost::json::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::json::error_code&) { return true; }
};

}  // namespace

std::string backupFileName(std::int64_t epochMs, int seq) {
    const auto c = civilFromEpochMs(epochMs);
    char b[64];
    std::snprintf(b, sizeof b, "vds10100-data.%04d%02d%02d-%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    std::string name = b;
    if (seq > 1) name += "-" + std::to_string(seq);
    return name + std::string(kSuffix);
}

std::optional<std::int64_t> backupStampMs(std::string_view name) {
    if (name.size() < kPrefix.size() + 15 + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix)
        return std::nullopt;
    std::string_view mid = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const std::string_view date = mid.substr(0, 8), time = mid.substr(9, 6);
    if (!digits(date) || mid[8] != '-' || !digits(time)) return std::nullopt;
    int seq = 1;
    if (mid.size() > 15) {
        const std::string_view rest = mid.substr(15);
        if (rest.size() < 2 || rest.size() > 4 || rest[0] != '-' || !digits(rest.substr(1))) return std::nullopt;
        seq = num(rest.substr(1));
        if (seq < 2) return std::nullopt;
    }
    const int y = num(date.substr(0, 4)), mo = num(date.substr(4, 2)), d = num(date.substr(6, 2));
    const int h = num(time.substr(0, 2)), mi = num(time.substr(2, 2)), s = num(time.substr(4, 2));
    if (!civilDateExists(y, mo, d) || h > 23 || mi > 59 || s > 59) return std::nullopt;
    // Several backups of one second keep their order in the milliseconds the name does not carry.
    return epochMsFromCivil({y, mo, d, h, mi, s, 0}) + std::min(seq - 1, 999);
}

bool backupDue(std::optional<std::int64_t> lastKeptMs, std::int64_t nowMs) {
    return !lastKeptMs || nowMs < *lastKeptMs || nowMs - *lastKeptMs >= kBackupIntervalMs;
}

std::vector<std::string> retentionDeletes(std::vector<BackupFile> files, std::int64_t nowMs, std::uint64_t boundBytes) {
    std::sort(files.begin(), files.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.stampMs != b.stampMs ? a.stampMs > b.stampMs : a.name > b.name;
    });
    std::vector<bool> keep(files.size(), false);
    for (std::size_t i = 0; i < files.size() && i < kBackupKeepLast; ++i) keep[i] = true;
    const std::int64_t today = floorDiv(nowMs, kDayMs);
    const int month = monthIndex(nowMs);
    std::set<std::int64_t> days;
    std::set<int> months;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Newest first: the first of a day or month met is its newest.
        const std::int64_t d = floorDiv(files[i].stampMs, kDayMs);
        if (d <= today && d > today - kBackupKeepDays && days.insert(d).second) keep[i] = true;
        const int m = monthIndex(files[i].stampMs);
        if (m <= month && m > month - kBackupKeepMonths && months.insert(m).second) keep[i] = true;
    }
    std::uint64_t total = 0;
    bool full = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!keep[i]) continue;
        // The oldest go first when the kept ones outgrow the bound; the newest always stays.
        if (full || (i > 0 && total + files[i].size > boundBytes)) {
            full = true;
            keep[i] = false;
            continue;
        }
        total += files[i].size;
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!keep[i]) out.push_back(files[i].name);
    return out;
}

BackupSummary summariseRecord(std::string_view text) {
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
    boost::json::basic_parser<SummaryHandler> p(boost::json::parse_options{});
    boost::json::error_code ec;
    p.write_some(false, text.data(), text.size(), ec);
    BackupSummary s = p.handler().out;
    if (ec || !p.done() || !p.handler().rootObject) s = BackupSummary{true, 0, 0};
    if (s.encrypted) s.assessed = s.rows = 0;
    return s;
}

fs::path Backups::folder() const { return appDataFolder(env_) / kBackupFolderName; }

bool Backups::sameAsNewest(std::string_view data) {
    auto files = scan(folder());
    if (files.empty()) return false;
    const auto newest = std::max_element(files.begin(), files.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.stampMs != b.stampMs ? a.stampMs < b.stampMs : a.name < b.name;
    });
    if (newest->size != data.size()) return false;
    const FileRead r = readRegularFile(folder() / pathFromUtf8(newest->name));
    return r.status == ReadStatus::Ok && r.data == data;
}

bool looksLikeEnvelope(std::string_view text) {
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
    const auto from = text.find_first_not_of(" \t\r\n");
    return from != std::string_view::npos && text.substr(from).starts_with(R"({"enc")");
}

void Backups::beforeSave(const fs::path& dataFile, std::string_view data) {
    const bool encrypting = looksLikeEnvelope(data);
    if (!startKept_) {
        startKept_ = true;
        const FileRead r = readRegularFile(dataFile);
        if (r.status == ReadStatus::Ok && !r.data.empty()) {
            filePlain_ = !looksLikeEnvelope(r.data);
            // Encryption was just switched on: the plain record must not outlive it as a backup.
            std::string error;
            if (!(encrypting && *filePlain_) && (sameAsNewest(r.data) || keepNow(r.data, error))) lastKeptMs_ = clock_();
        }
    }
    purgePlain_ = encrypting && filePlain_.value_or(true);
}

void Backups::deletePlainBackups() {
    const fs::path dir = folder();
    for (const auto& f : scan(dir)) {
        const FileRead r = readRegularFile(dir / pathFromUtf8(f.name));
        // Only a readable plain record goes; an envelope or an unreadable file stays.
        if (r.status != ReadStatus::Ok || summariseRecord(r.data).encrypted) continue;
        std::error_code ec;
        fs::remove(dir / pathFromUtf8(f.name), ec);
        summaries_.erase(f.name);
    }
}

std::optional<std::string> Backups::afterSave(std::string_view data, bool defer) {
    if (purgePlain_) {
        purgePlain_ = false;
        deletePlainBackups();
    }
    filePlain_ = !looksLikeEnvelope(data);
    const std::int64_t now = clock_();
    if (!backupDue(lastKeptMs_, now)) return std::nullopt;
    pending_ = std::string(data);
    lastKeptMs_ = now;
    return defer ? std::nullopt : writePending();
}

std::optional<std::string> Backups::writePending() {
    if (!pending_) return std::nullopt;
    const std::string data = std::move(*pending_);
    pending_.reset();
    std::string error;
    if (keepNow(data, error)) return std::nullopt;
    lastKeptMs_.reset();  // the next save tries again
    return error;
}

std::optional<std::string> Backups::keepNow(std::string_view data, std::string& error) {
    const fs::path dir = folder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = ec ? fileErrorText(ec, FileOp::Write) : std::string("kein Verzeichnis");
        return std::nullopt;
    }
    const std::int64_t now = clock_();
    std::string name = backupFileName(now);
    for (int seq = 2; fs::exists(fs::symlink_status(dir / name, ec)) && seq < 1000; ++seq) name = backupFileName(now, seq);
    // Like the data file: complete and synced under a temporary name, then renamed, so a crash
    // never leaves a partial file under a backup's name.
    if (!replaceFileDurably(dir / name, dir / (name + ".tmp"), data, error)) return std::nullopt;
    prune(dir, data.size());
    return name;
}

std::vector<BackupFile> Backups::scan(const fs::path& dir) {
    std::vector<BackupFile> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = pathToUtf8(it->path().filename());
        const auto st = it->symlink_status(ec);
        if (ec || !fs::is_regular_file(st)) continue;
        if (auto stamp = backupStampMs(name)) {
            const auto size = it->file_size(ec);
            if (!ec) out.push_back({name, *stamp, size});
        } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0 &&
                   backupStampMs(std::string_view(name).substr(0, name.size() - 4))) {
            // Left by an interrupted write: never a backup.
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
    return out;
}

void Backups::prune(const fs::path& dir, std::uint64_t newestSize) {
    const auto files = scan(dir);
    for (const auto& name : retentionDeletes(files, clock_(), kBackupBoundFactor * std::max<std::uint64_t>(newestSize, 1))) {
        std::error_code ec;
        fs::remove(dir / pathFromUtf8(name), ec);
        summaries_.erase(name);
    }
}

std::string Backups::listJson() {
    auto files = scan(folder());
    std::sort(files.begin(), files.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.stampMs != b.stampMs ? a.stampMs > b.stampMs : a.name > b.name;
    });
    boost::json::array list;
    for (const auto& f : files) {
        auto it = summaries_.find(f.name);
        if (it == summaries_.end() || it->second.first != f.size) {
            const FileRead r = readRegularFile(folder() / pathFromUtf8(f.name));
            if (r.status != ReadStatus::Ok) continue;
            it = summaries_.insert_or_assign(f.name, std::make_pair(f.size, summariseRecord(r.data))).first;
        }
        const BackupSummary& s = it->second.second;
        list.push_back(boost::json::object{{"name", f.name},
                                           {"stamp", f.stampMs - f.stampMs % 1000},
                                           {"size", f.size},
                                           {"encrypted", s.encrypted},
                                           {"assessed", s.assessed},
                                           {"rows", s.rows}});
    }
    return boost::json::serialize(list);
}

std::optional<std::string> Backups::read(std::string_view name, std::string& error) {
    // Only a backup's own name: nothing that could name another file or folder.
    if (!backupStampMs(name)) {
        error = "Keine Sicherung dieses Namens";
        return std::nullopt;
    }
    FileRead r = readRegularFile(folder() / pathFromUtf8(name));
    if (r.status == ReadStatus::Missing) {
        error = "Sicherung nicht gefunden";
        return std::nullopt;
    }
    if (r.status == ReadStatus::Failed) {
        error = r.error;
        return std::nullopt;
    }
    return std::move(r.data);
}

}  // namespace meridal::host
