#pragma once
// View "Datenbankverwaltung": where the data live, the shared data folder, the editor name and
// the desktop program's automatic backups.
#include <cstdint>
#include <string>
#include <vector>

namespace meridal {

class Core;
class Router;

// One automatic backup as the host lists it.
struct BackupEntry {
    std::string name;
    std::int64_t stampMs = 0;
    std::uint64_t size = 0;
    bool encrypted = false;
    long assessed = 0, rows = 0;
};
// "1,4 MB", "820 KB", "312 Bytes".
std::string fmtFileSize(std::uint64_t bytes);

class DataManagement {
public:
    explicit DataManagement(Core& core) : core_(core) {}
    std::string render();
    void registerRoutes(Router& r);

    // The backup card: asks the host for the list and draws it when the answer comes.
    void loadBackups();
    // Two-stage confirmation naming the date, then the restore.
    void askRestore(const std::string& name);
    void restore(const std::string& name);
    const std::vector<BackupEntry>& backups() const { return backups_; }

private:
    std::string backupCardHtml();
    std::string backupListHtml();
    std::string stampLabel(std::int64_t stampMs) const;
    const BackupEntry* backupByName(const std::string& name) const;
    // Keeps the current state as a backup (an envelope while encrypted), then takes `text` over.
    void keepCurrentThenTakeOver(const std::string& name, std::string text);
    void takeOver(const std::string& name, const std::string& text);

    Core& core_;
    std::vector<BackupEntry> backups_;
    bool listed_ = false;
    bool restoring_ = false;
};

}  // namespace meridal
