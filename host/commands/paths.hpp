#pragma once
// File-system helpers of the host commands: folder resolution and durable writes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

bool isValidUtf8(std::string_view s);
std::filesystem::path pathFromUtf8(std::string_view s);
std::string pathToUtf8(const std::filesystem::path& p);

// Reads a whole file; nullopt with `error` on failure.
std::optional<std::string> readWholeFile(const std::filesystem::path& p, std::string& error);
// Create/truncate and write; flushed to disk when `sync` is set.
bool writeWholeFile(const std::filesystem::path& p, std::string_view data, bool sync, std::string& error);
// Writes `data` beside `target` as `temp`, syncs it and renames it over `target` in one step,
// then syncs the folder, so a crash leaves either the old or the new file.
bool replaceFileDurably(const std::filesystem::path& target, const std::filesystem::path& temp,
                        std::string_view data, std::string& error);

}  // namespace meridal::host
