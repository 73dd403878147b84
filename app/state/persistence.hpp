#pragma once
// The save chain, the save indicator and header status, start-up loading and the shared
// data folder. Every change is written at once (typing: 400 ms after the last keystroke):
// after the frame that shows it, one write to the host at a time, the newest text last.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports.hpp"
#include "state/state.hpp"

namespace meridal {

class Core;

enum class SaveMode { Saving, Saved, Error };

// Device-local record of what this device last knew of its data file (never in the record).
inline constexpr const char* FILEMARK_KEY = "vds10100_filemark";

class Persistence {
public:
    explicit Persistence(Core& core) : core_(core) {}

    // Indicator "saving" now; serialising and writing follow after the next painted frame.
    void saveState();
    void debounceSave();
    // Serialises and writes now, without the indicator. False when the write was refused.
    bool persistState();
    bool persistRaw(const SharedText& text);
    // Page unload / window close: cancel the debounce and write now. True when a save went to the host.
    bool flushOnUnload();

    // Whether the newest change has reached the data file (in a plain browser: the storage copy).
    enum class FileState { Written, Pending, Failed };
    FileState fileState() const;
    // The reason shown while saving fails ("" otherwise).
    const std::string& saveProblem() const { return problem_; }

    // "saved" means saved: while the data file has not confirmed the newest text it shows "saving".
    void setSaveIndicator(SaveMode mode);
    void updateHdrSaveStatus(SaveMode mode, std::optional<std::string> time);
    void updateStoreMode();
    std::string saveLocationTip() const;

    std::string dataDir() const;
    void setDataDir(const std::string& dir);
    std::string editorName() const;
    void setEditorName(const std::string& name);

    // Start-up: in the host the data file (or, with unwritten local changes, the storage copy)
    // becomes the storage copy before `then` runs.
    void loadDataFile(std::function<void()> then);
    // The text start-up is about to load (the data file's, else the storage copy).
    std::optional<std::string> bootRecordText() const;
    // Reads the storage copy into the record (init and after a folder change); `unlocked` is the
    // decrypted text of the envelope stored there.
    LoadResult loadFromStorage(std::optional<std::string> unlocked = std::nullopt);
    void applySharedSettings(const std::string& dir, const std::string& editor);
    void pickFolder();

    // Seams for features that land later.
    bool readOnly = false;           // another user holds the shared-folder lock
    bool encryptionActive = false;
    struct FileMode {
        bool supported = false;      // the browser can connect a folder
        bool connected = false;
        std::string folderName;
        // Writes the text into the folder's data file; `done(ok, reason)` when it has landed.
        std::function<void(const SharedText&, std::function<void(bool, const std::string&)>)> write;
    } fileMode;

    bool dataFileDamaged() const { return dataFileDamaged_; }
    bool storageDamaged() const { return storageDamaged_; }
    void setAppDataPath(std::string p) { appDataPath_ = std::move(p); }

private:
    struct Text {
        SharedText text;
        std::uint64_t hash = 0;
    };
    struct Mark {
        // Hashes of the file text this device last read or had confirmed, of the text last sent
        // to it, and of the storage copy.
        std::string dir, file, sent, copy;
        bool pending = false;         // the storage copy holds changes the file has not confirmed
        std::string next;             // the text on its way to the storage copy (a crash may leave either)
    };
    void runScheduledSave();
    void show(SaveMode mode);
    void fail(std::string reason);
    // True when the text went to the host now (the marker was written before it).
    bool sendToFile(const Text& t);
    bool startAttempt();
    void onFileAnswer(const Text& sent, bool ok, const std::string& reason, std::uint64_t generation);
    void keepDamagedFile();
    void keepLocalCopy(const std::string& text);
    std::string dataFileLabel() const;
    bool keepDamagedStorageCopy();
    Mark readMark() const;
    void writeMark(const Mark& m);
    void takeFileText(std::optional<std::string> fileText);
    void showNotice(const std::string& title, const std::string& message);
    void flushNotices();
    std::string stamp() const;

    Core& core_;
    std::optional<std::string> bootText_;
    bool bootTextFromFile_ = false;
    bool copyHoldsBootText_ = false;  // the storage copy is byte for byte the file's text
    std::optional<std::string> bootFileError_;  // load_db failed at start: the host's reason
    bool recoverLocal_ = false;       // the storage copy won over the file at start
    bool dataFileDamaged_ = false;    // the data file exists but could not be read (or lost fields)
    bool keepingCopy_ = false;        // the copy of the damaged file is being made
    bool storageDamaged_ = false;
    std::string damagedStorageText_;
    bool envelopeLocked_ = false;     // an encrypted record that this start could not open
    std::string appDataPath_;

    SaveMode shown_ = SaveMode::Saved;
    bool scheduled_ = false;          // saveState waits for the frame
    bool debouncing_ = false;
    bool refused_ = false;            // the last write was refused (locked, no copy of damaged data)
    bool downloadOffered_ = false;
    std::vector<std::pair<std::string, std::string>> notices_;
    int noticeWaits_ = 0;
    std::string problem_;             // why the last write failed
    std::optional<Text> unconfirmed_; // the newest text the data file has not confirmed
    bool inFlight_ = false;
    int retryMs_ = 0;
    std::uint64_t generation_ = 0;    // bumped when the data folder changes
    Mark mark_;
    std::uint64_t saveSeq_ = 0;       // numbers every save
    std::uint64_t writtenSeq_ = 0;    // the newest save handed on to the stores
    int encrypting_ = 0;
    bool readOnlyTold_ = false;
    bool folderInFlight_ = false;     // browser file mode: a write is on its way
    void sendToFolder(const SharedText& text);
    void onFolderAnswer(bool ok, const std::string& reason);
};

}  // namespace meridal
