#pragma once
// Automatic versioned backups of the data file: once per start the file as it was before the
// first save, then after a successful save at most once every 10 minutes, the bytes are kept as
// Sicherungen/vds10100-data.<JJJJMMTT-HHMMSS>.json in the application-data folder, never in a
// shared folder. The retention rule is plain arithmetic over the names, tested on its own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/paths.hpp"

namespace meridal::host {

inline constexpr const char* kBackupFolderName = "Sicherungen";
inline constexpr std::int64_t kBackupIntervalMs = 10 * 60 * 1000;
inline constexpr std::size_t kBackupKeepLast = 20;
inline constexpr int kBackupKeepDays = 30;
inline constexpr int kBackupKeepMonths = 12;
// The folder never holds more than this many times the newest backup's size.
inline constexpr std::uint64_t kBackupBoundFactor = 64;

// "vds10100-data.20261217-143005.json" (UTC); `seq` > 1 adds "-<seq>" for a second one in a second.
std::string backupFileName(std::int64_t epochMs, int seq = 1);
// The instant a backup name stands for (whole seconds, UTC); nullopt for any other name.
std::optional<std::int64_t> backupStampMs(std::string_view name);
// Is a backup due after a save at `nowMs`? Always when none was kept this start, or when the
// clock went back.
bool backupDue(std::optional<std::int64_t> lastKeptMs, std::int64_t nowMs);

struct BackupFile {
    std::string name;
    std::int64_t stampMs = 0;
    std::uint64_t size = 0;
};
// The names the retention rule deletes: kept are the newest 20, the newest of each of the last
// 30 days and of each of the last 12 months (UTC calendar), as long as the kept ones together
// stay within `boundBytes` (newest first; the newest is always kept).
std::vector<std::string> retentionDeletes(std::vector<BackupFile> files, std::int64_t nowMs, std::uint64_t boundBytes);

// What the card shows of one backup, read from the file without building its tree.
struct BackupSummary {
    bool encrypted = false;  // an encryption envelope, or no readable record
    long assessed = 0;       // requirements whose status is not "Offen"
    long rows = 0;           // rows of all registers
};
BackupSummary summariseRecord(std::string_view text);
// An encryption envelope as the page writes it: its first key is "enc".
bool looksLikeEnvelope(std::string_view text);

class Backups {
public:
    using Clock = std::function<std::int64_t()>;
    Backups(const Environment& env, Clock clock) : env_(env), clock_(std::move(clock)) {}

    std::filesystem::path folder() const;
    // Before `data` replaces `dataFile`. Once per start the file as the start found it is kept
    // (unless the newest backup holds the same bytes) and counts as this start's backup. When
    // the record turns from plain text into an encryption envelope, no plain copy may stay on
    // disk: the plain file found is not kept, and `afterSave` deletes every plain backup.
    void beforeSave(const std::filesystem::path& dataFile, std::string_view data);
    // After a successful save: keeps `data` when due and applies the retention rule. A failure
    // never fails the save; it is returned (German) and the next save tries again. With
    // `defer`, a due backup is only taken in (copied) and written by `writePending`, so the
    // save's answer does not wait for it.
    std::optional<std::string> afterSave(std::string_view data, bool defer = false);
    bool pending() const { return pending_.has_value(); }
    std::optional<std::string> writePending();
    // Keeps `data` now, whatever the interval says (the state before a restore). The name, or
    // nullopt with `error` set.
    std::optional<std::string> keepNow(std::string_view data, std::string& error);
    // JSON list, newest first: name, stamp (ms), size, encrypted, assessed, rows.
    std::string listJson();
    // The bytes of one backup by its plain name; nullopt with `error` set.
    std::optional<std::string> read(std::string_view name, std::string& error);

private:
    std::vector<BackupFile> scan(const std::filesystem::path& dir);
    void prune(const std::filesystem::path& dir, std::uint64_t newestSize);

    const Environment& env_;
    Clock clock_;
    bool sameAsNewest(std::string_view data);

    void deletePlainBackups();

    std::optional<std::int64_t> lastKeptMs_;
    bool startKept_ = false;
    std::optional<bool> filePlain_;  // what the data file holds, once known
    bool purgePlain_ = false;        // this save encrypts a plain record
    std::optional<std::string> pending_;
    // Backups never change once written: a summary is read once per name and size.
    std::map<std::string, std::pair<std::uint64_t, BackupSummary>, std::less<>> summaries_;
};

}  // namespace meridal::host
