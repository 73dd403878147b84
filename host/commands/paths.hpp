#pragma once
// File-system helpers of the host commands: folder resolution and durable writes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace meridal::host {

// What the host reads from the operating system; faked in tests.
class Environment {
public:
    virtual ~Environment() = default;
    virtual std::optional<std::string> variable(const char* name) const = 0;
    virtual std::filesystem::path tempDir() const = 0;
    // Path of the running executable, or nullopt with `error` set.
    virtual std::optional<std::filesystem::path> executablePath(std::string& error) const = 0;
};

class SystemEnvironment final : public Environment {
public:
    std::optional<std::string> variable(const char* name) const override;
    std::filesystem::path tempDir() const override;
    std::optional<std::filesystem::path> executablePath(std::string& error) const override;
};

// Per-user application-data folder joined with the application identifier.
std::filesystem::path appDataFolder(const Environment& env);

std::filesystem::path pathFromUtf8(std::string_view s);
std::string pathToUtf8(const std::filesystem::path& p);

// Largest data or lock file the host reads; a bigger one is refused, not read.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t(512) << 20;

// Short German reason for a failed file operation: an errno value on POSIX, a system error
// code on Windows. Shown by the page after its own lead-in, so no trailing full stop.
enum class FileOp { Read, Write };
std::string fileErrorText(int code, FileOp op);
std::string fileErrorText(const std::error_code& ec, FileOp op);

enum class ReadStatus { Ok, Missing, Failed };
struct FileRead {
    ReadStatus status = ReadStatus::Failed;
    std::string data;
    std::string error;  // German, when Failed
};
// Opens only a regular file, without blocking on a FIFO or device, and reads at most
// `maxBytes`; the kind is checked on the open handle, so nothing can be swapped in between.
FileRead readRegularFile(const std::filesystem::path& p, std::uint64_t maxBytes = kMaxReadBytes);

// Create/truncate and write a regular file (anything else at the path is refused without
// blocking); flushed to disk when `sync` is set. `error` is German.
bool writeWholeFile(const std::filesystem::path& p, std::string_view data, bool sync, std::string& error);
// Writes `data` into a fresh `temp` beside `target` (a stale one is removed first), syncs it
// and renames it over `target` in one step, then syncs the folder, so a crash leaves either
// the old or the new file. On failure the temporary file is removed and `target` untouched;
// a folder or a special file at `target` is never replaced.
bool replaceFileDurably(const std::filesystem::path& target, const std::filesystem::path& temp,
                        std::string_view data, std::string& error);

}  // namespace meridal::host
