#pragma once
// The save chain, the save indicator and header status, start-up loading and the shared
// data folder. Every change is written at once (typing: 400 ms after the last keystroke).
#include <functional>
#include <optional>
#include <string>

#include "state/state.hpp"

namespace meridal {

class Core;

enum class SaveMode { Saving, Saved, Error };

class Persistence {
public:
    explicit Persistence(Core& core) : core_(core) {}

    void saveState();
    void debounceSave();
    bool persistState();
    bool persistRaw(const std::string& text);
    // Page unload / window close: cancel the debounce and write now. True when a save went to the host.
    bool flushOnUnload();

    void setSaveIndicator(SaveMode mode);
    void updateHdrSaveStatus(SaveMode mode, std::optional<std::string> time);
    void updateStoreMode();
    std::string saveLocationTip() const;

    std::string dataDir() const;
    void setDataDir(const std::string& dir);
    std::string editorName() const;
    void setEditorName(const std::string& name);

    // Start-up: in the host the data file replaces the storage copy before `then` runs.
    void loadDataFile(std::function<void()> then);
    // Reads the storage copy into the record (init and after a folder change).
    LoadResult loadFromStorage();
    void applySharedSettings(const std::string& dir, const std::string& editor);
    void pickFolder();

    // Seams for features that land later.
    bool readOnly = false;           // another user holds the shared-folder lock
    bool encryptionActive = false;
    struct FileMode {
        bool supported = false;      // the browser can connect a folder
        bool connected = false;
        std::string folderName;
        std::function<void(const std::string&)> write;
    } fileMode;

    bool dataFileDamaged() const { return dataFileDamaged_; }
    bool storageDamaged() const { return storageDamaged_; }
    void setAppDataPath(std::string p) { appDataPath_ = std::move(p); }

private:
    void writeDataFile(const std::string& text);
    bool keepDamagedStorageCopy();
    std::string stamp() const;

    Core& core_;
    std::optional<std::string> bootText_;
    bool bootGotFileText_ = false;
    bool bootFileFailed_ = false;
    bool dataFileDamaged_ = false;   // the data file exists but could not be read
    bool keepingCopy_ = false;       // the copy of the damaged file is being made
    std::optional<std::string> heldText_;
    bool storageDamaged_ = false;
    std::string damagedStorageText_;
    bool envelopeLocked_ = false;    // an encrypted record that this start could not open
    std::string appDataPath_;
};

}  // namespace meridal
