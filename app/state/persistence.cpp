#include "state/persistence.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "shell/core.hpp"
#include "shell/dates.hpp"

namespace meridal {
namespace {
constexpr int kMigrationNoteMs = 400;
constexpr int kDebounceMs = 400;
constexpr int kIndicatorMs = 3200;
constexpr const char* kFilePlaceholder = "\x01" "DATEI" "\x01";
constexpr int kRetryFirstMs = 2000;
constexpr int kRetryMaxMs = 60000;
constexpr const char* kLockedText =
    "Gesperrt: Verschlüsselte Daten konnten nicht geöffnet werden – es wird nichts überschrieben";

// Change detection between this device's writes and the file (not a security measure).
std::uint64_t textHash(std::string_view s) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

std::string hex(std::uint64_t h) {
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
    return b;
}

std::string argsJson(std::initializer_list<std::pair<const char*, std::string>> args) {
    json::object o;
    for (const auto& [k, v] : args) o[k] = v;
    return json::serialize(o);
}
}  // namespace

std::string Persistence::dataDir() const { return core_.ports.storage.get(DATADIR_KEY).value_or(""); }
void Persistence::setDataDir(const std::string& dir) { core_.ports.storage.set(DATADIR_KEY, dir); }
std::string Persistence::editorName() const { return core_.ports.storage.get(EDITOR_KEY).value_or(""); }
void Persistence::setEditorName(const std::string& name) { core_.ports.storage.set(EDITOR_KEY, name); }

std::string Persistence::stamp() const {
    const auto now = core_.ports.clock.nowMs();
    const auto c = localCivil(now, core_.ports.clock.utcOffsetMinutes(now));
    char b[32];
    std::snprintf(b, sizeof b, "%04d%02d%02d-%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return b;
}

void Persistence::saveState() {
    setSaveIndicator(SaveMode::Saving);
    scheduled_ = true;
    core_.ports.timers.afterFrame("save", [this] {
        core_.texts.pure();
        runScheduledSave();
    });
}

void Persistence::runScheduledSave() {
    scheduled_ = false;
    if (persistState()) setSaveIndicator(SaveMode::Saved);
}

void Persistence::debounceSave() {
    debouncing_ = true;
    core_.ports.timers.start("debounceSave", kDebounceMs, [this] {
        debouncing_ = false;
        saveState();
    });
}

bool Persistence::persistState() {
    // Before init (the unlock gate still waits) the record in memory is not the stored one.
    if (!core_.initialised()) return false;
    auto text = serializeChecked(core_.state, core_.texts);
    if (!text) {
        refused_ = true;
        fail("Nicht gespeichert: Die Daten ließen sich nicht fehlerfrei schreiben");
        return false;
    }
    const std::uint64_t seq = ++saveSeq_;
    if (!core_.enc.active()) {
        writtenSeq_ = seq;
        return persistRaw(std::make_shared<const std::string>(std::move(*text)));
    }
    // Encryptions may finish in any order: a snapshot older than one already written is dropped,
    // so the newest state always wins.
    ++encrypting_;
    core_.enc.encWrap(*text, [this, seq](std::optional<std::string> envelope) {
        --encrypting_;
        if (seq < writtenSeq_) {
            // A newer save already went out; with the last encryption done it stands as saved.
            if (encrypting_ == 0 && shown_ == SaveMode::Saving && !scheduled_) setSaveIndicator(SaveMode::Saved);
            return;
        }
        if (!envelope) {
            core_.frame.toast("Verschlüsselung fehlgeschlagen");
            refused_ = true;
            fail("Nicht gespeichert: Verschlüsselung fehlgeschlagen");
            return;
        }
        writtenSeq_ = seq;
        if (persistRaw(std::make_shared<const std::string>(std::move(*envelope)))) setSaveIndicator(SaveMode::Saved);
    });
    return true;
}

bool Persistence::keepDamagedStorageCopy() {
    const std::string key = std::string(STORAGE_KEY) + "_unlesbar_" + stamp();
    if (core_.ports.storage.set(key, damagedStorageText_)) {
        storageDamaged_ = false;
        damagedStorageText_.clear();
        core_.frame.toast("Gespeicherte Daten waren nicht lesbar – unverändert aufbewahrt unter „" + key + "“.");
        return true;
    }
    // A download may be denied without the page ever learning of it: offered once, but it
    // never counts as the copy.
    bool offered = false;
    if (!downloadOffered_) {
        downloadOffered_ = true;
        offered = core_.ports.files.download("vds10100-data.unlesbar-" + stamp() + ".json", damagedStorageText_,
                                             "application/json");
    }
    core_.frame.toast(std::string("Nicht lesbare gespeicherte Daten konnten nicht aufbewahrt werden (Speicher voll?) – sie "
                                  "werden nicht überschrieben.") +
                      (offered ? " Eine Kopie wurde zum Herunterladen angeboten." : ""));
    return false;
}

bool Persistence::persistRaw(const SharedText& text) {
    if (envelopeLocked_) {
        // Never replace an encrypted record that this start could not open.
        refused_ = true;
        fail(kLockedText);
        return false;
    }
    bool writeCopy = true;
    if (storageDamaged_ && !keepDamagedStorageCopy()) {
        if (!core_.inHost()) {
            refused_ = true;
            fail("Nicht gespeichert: Nicht lesbare gespeicherte Daten konnten nicht aufbewahrt werden (Speicher voll?) – es "
                 "wird nichts überschrieben");
            return false;
        }
        writeCopy = false;  // the file is authoritative and still gets the change
    }
    if (core_.inHost()) {
        refused_ = false;
        if (readOnly && !readOnlyTold_) {
            // Editing stays possible; the user must not think the change reached the shared file.
            readOnlyTold_ = true;
            core_.frame.toast("Nur-Lese-Modus: Die Änderung bleibt auf diesem Gerät und wird beim nächsten Start durch die "
                              "gemeinsame Datei ersetzt.");
        }
        if (readOnly) {
            if (writeCopy) core_.ports.storage.setShared(STORAGE_KEY, text);
            return true;
        }
        // The file first: the host writes while the page writes the storage copy. The marker
        // names the text on its way to the copy (`next`) before either write, so a restart after
        // a crash in between knows both texts the copy may hold and takes the file if it holds
        // the newest.
        const Text t{text, textHash(*text)};
        mark_.dir = dataDir();
        mark_.pending = true;
        mark_.next = hex(t.hash);
        if (!sendToFile(t)) writeMark(mark_);
        const bool stored = writeCopy && core_.ports.storage.setShared(STORAGE_KEY, text);
        mark_.copy = stored ? mark_.next : std::string();
        mark_.next.clear();
        writeMark(mark_);
        return true;
    }
    const bool stored = writeCopy && core_.ports.storage.setShared(STORAGE_KEY, text);
    if (fileMode.connected && fileMode.write) {
        refused_ = false;
        sendToFolder(text);
        return true;
    }
    if (!stored) {
        refused_ = true;
        core_.frame.toast("Speichern fehlgeschlagen (Speicher voll?)");
        fail("Nicht gespeichert (Speicher voll?)");
        return false;
    }
    refused_ = false;
    problem_.clear();
    return true;
}

// Browser file mode: one write at a time, the newest waiting text follows; a failure shows.
void Persistence::sendToFolder(const SharedText& text) {
    unconfirmed_ = Text{text, 0};
    if (folderInFlight_) return;
    folderInFlight_ = true;
    const SharedText t = text;
    fileMode.write(t, [this, t](bool ok, const std::string& reason) {
        folderInFlight_ = false;
        const bool newer = unconfirmed_ && unconfirmed_->text != t;
        if (!ok) fail("Datei konnte nicht gespeichert werden: " + (isBlank(reason) ? std::string("unbekannter Fehler") : reason));
        else problem_.clear();
        if (newer) return sendToFolder(unconfirmed_->text);
        if (ok) {
            unconfirmed_.reset();
            if (shown_ != SaveMode::Saved && !scheduled_) show(SaveMode::Saved);
        }
    });
}

bool Persistence::sendToFile(const Text& t) {
    unconfirmed_ = t;
    if (dataFileDamaged_) {
        keepDamagedFile();
        return false;
    }
    if (inFlight_) return false;  // sent when the running write answers: never two at once
    return startAttempt();
}

bool Persistence::startAttempt() {
    core_.ports.timers.cancel("saveRetry");
    if (!unconfirmed_ || inFlight_ || dataFileDamaged_) return false;
    inFlight_ = true;
    const Text t = *unconfirmed_;
    const std::uint64_t gen = generation_;
    // A write may land without its answer reaching us (the program ends first): the marker
    // knows this text as ours too.
    mark_.sent = hex(t.hash);
    writeMark(mark_);
    core_.ports.host.invokeWithText("save_db", argsJson({{"dir", dataDir()}, {"client", core_.lock.state().clientId}}), "data", t.text,
                                    [this, t, gen](bool ok, const std::string& v) { onFileAnswer(t, ok, v, gen); });
    return true;
}

void Persistence::onFileAnswer(const Text& sent, bool ok, const std::string& reason, std::uint64_t gen) {
    inFlight_ = false;
    const bool newer = unconfirmed_ && unconfirmed_->text != sent.text;
    if (ok && gen == generation_) {
        // Someone else had written the shared file since: the host kept their version beside it.
        if (auto copy = replyText(reason))
            core_.frame.toast("Die gemeinsame Datei wurde inzwischen von anderer Seite geändert – deren Stand ist als „" + *copy +
                              "“ im Datenordner aufbewahrt.");
    }
    if (ok) {
        retryMs_ = 0;
        problem_.clear();
        if (gen == generation_) {
            mark_.file = hex(sent.hash);
            mark_.pending = newer;
            writeMark(mark_);
        }
        if (newer) {
            startAttempt();
            return;
        }
        unconfirmed_.reset();
        if (shown_ != SaveMode::Saved && !scheduled_) show(SaveMode::Saved);
        return;
    }
    fail("Datei konnte nicht gespeichert werden: " + (isBlank(reason) ? std::string("unbekannter Fehler") : reason));
    if (newer) {
        startAttempt();  // a newer change tries at once
        return;
    }
    retryMs_ = retryMs_ == 0 ? kRetryFirstMs : std::min(retryMs_ * 2, kRetryMaxMs);
    core_.ports.timers.start("saveRetry", retryMs_, [this] { startAttempt(); });
}

void Persistence::keepDamagedFile() {
    // The file on disk could not be read at start: keep it beside itself before the first
    // write replaces it. Changes arriving meanwhile wait in unconfirmed_; the newest is written.
    if (keepingCopy_) return;
    keepingCopy_ = true;
    const std::uint64_t gen = generation_;
    core_.ports.host.invoke("keep_unreadable", argsJson({{"dir", dataDir()}, {"stamp", stamp()}}),
                            [this, gen](bool ok, const std::string& value) {
                                keepingCopy_ = false;
                                if (gen != generation_) return;
                                if (!ok) {
                                    core_.frame.toast("Nicht lesbare Datendatei konnte nicht gesichert werden – sie wird nicht überschrieben.");
                                    fail("Nicht gespeichert: Die nicht lesbare Datendatei konnte nicht gesichert werden – sie "
                                         "wird nicht überschrieben");
                                    return;
                                }
                                dataFileDamaged_ = false;
                                if (auto name = replyText(value))
                                    core_.frame.toast("Datendatei war nicht lesbar – unverändert aufbewahrt als „" + *name + "“.");
                                startAttempt();
                            });
}

bool Persistence::flushOnUnload() {
    auto& timers = core_.ports.timers;
    timers.cancel("debounceSave");
    timers.cancel("debounceRender");
    timers.cancel("save");
    debouncing_ = scheduled_ = false;
    persistState();
    return core_.inHost() && !readOnly && !envelopeLocked_;
}

Persistence::FileState Persistence::fileState() const {
    const bool waiting = debouncing_ || scheduled_ || encrypting_ > 0 || folderInFlight_ ||
                         ((core_.inHost() || fileMode.connected) && unconfirmed_.has_value());
    if (refused_ || (waiting && !problem_.empty())) return FileState::Failed;
    return waiting ? FileState::Pending : FileState::Written;
}

void Persistence::fail(std::string reason) {
    problem_ = std::move(reason);
    show(SaveMode::Error);
}

void Persistence::setSaveIndicator(SaveMode mode) {
    // In the host and in the browser file mode "saved" waits for the data file's confirmation.
    if (mode == SaveMode::Saved && (core_.inHost() || fileMode.connected) && unconfirmed_)
        mode = problem_.empty() ? SaveMode::Saving : SaveMode::Error;
    if (mode == SaveMode::Saved && refused_) mode = SaveMode::Error;
    // An encryption still running has written nothing yet.
    if (mode == SaveMode::Saved && encrypting_ > 0) mode = SaveMode::Saving;
    show(mode);
}

void Persistence::show(SaveMode mode) {
    auto& dom = core_.ports.dom;
    shown_ = mode;
    core_.ports.timers.cancel("saveIndicator");
    const auto now = core_.ports.clock.nowMs();
    const std::string time = fmtTimeHMS(localCivil(now, core_.ports.clock.utcOffsetMinutes(now)));
    switch (mode) {
        case SaveMode::Saving: dom.setText("#saveIndicator", "Speichert…"); break;
        case SaveMode::Error: dom.setText("#saveIndicator", "Nicht gespeichert"); break;
        case SaveMode::Saved: dom.setText("#saveIndicator", "Gespeichert ✓ " + time); break;
    }
    dom.setAttr("#saveIndicator", "title", mode == SaveMode::Error && !problem_.empty() ? problem_ : "Automatisches Speichern");
    dom.setClass("#saveIndicator", "show", true);
    dom.setClass("#saveIndicator", "is-error", mode == SaveMode::Error);
    if (mode == SaveMode::Saved)
        core_.ports.timers.start("saveIndicator", kIndicatorMs,
                                 [this] { core_.ports.dom.setClass("#saveIndicator", "show", false); });
    updateHdrSaveStatus(mode, mode == SaveMode::Saved ? std::optional<std::string>(time) : std::nullopt);
}

void Persistence::updateHdrSaveStatus(SaveMode mode, std::optional<std::string> time) {
    auto& dom = core_.ports.dom;
    switch (mode) {
        case SaveMode::Saving:
            dom.setAttr("#hdrSaveDot", "class", "dot dot-saving");
            dom.setText("#hdrSaveText", "Wird lokal gespeichert…");
            break;
        case SaveMode::Error:
            dom.setAttr("#hdrSaveDot", "class", "dot dot-warn");
            dom.setText("#hdrSaveText", problem_.empty() ? std::string("Nicht gespeichert (Speicher voll?)") : problem_);
            break;
        case SaveMode::Saved:
            dom.setAttr("#hdrSaveDot", "class", "dot dot-ok");
            dom.setText("#hdrSaveText", "Lokal gespeichert");
            dom.setText("#hdrSaveTime", time ? "· zuletzt " + *time : std::string());
            break;
    }
}

std::string Persistence::saveLocationTip() const {
    if (core_.inHost()) {
        std::string dir = dataDir();
        if (!isBlank(dir)) {
            const char sep = dir.find('/') != std::string::npos ? '/' : '\\';
            while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
            return "Gespeichert in: " + dir + sep + "vds10100-data.json (Desktop-App, gemeinsamer Datenordner).";
        }
        return "Gespeichert in: " + (appDataPath_.empty() ? std::string("vds10100-data.json im App-Datenordner") : appDataPath_) +
               " (Desktop-App, App-Datenordner).";
    }
    if (fileMode.connected)
        return "Gespeichert in: " + (fileMode.folderName.empty() ? std::string("verbundener Ordner") : fileMode.folderName) +
               "\\vds10100-data.json (verbundener Datenordner im Browser).";
    return "Lokaler Browser-Speicher (localStorage) dieses Geräts — keine sichtbare Datei. Tipp: „Alles exportieren“ "
           "erzeugt eine Backup-Datei.";
}

void Persistence::updateStoreMode() {
    std::string text;
    if (core_.inHost()) text = "· Speicher: lokale Datei (Desktop)";
    else if (fileMode.connected) text = "· Speicher: lokale Datei (Ordner)";
    else if (core_.fsa.available()) text = "· Speicher: Browser (Ordner möglich)";
    else text = "· Speicher: Browser";
    if (encryptionActive) text += " · 🔒 verschlüsselt";
    core_.ports.dom.setText("#hdrStoreMode", text);
    core_.ports.dom.setAttr("#hdrSaveStatus", "title", saveLocationTip());
}

Persistence::Mark Persistence::readMark() const {
    Mark m;
    const auto text = core_.ports.storage.get(FILEMARK_KEY);
    if (!text) return m;
    json::error_code ec;
    const json::value v = json::parse(*text, ec);
    if (ec || !v.is_object()) return m;
    const auto& o = v.get_object();
    m.dir = textOf(findKey(o, "dir"));
    m.file = textOf(findKey(o, "file"));
    m.copy = textOf(findKey(o, "copy"));
    m.sent = textOf(findKey(o, "sent"));
    const auto* p = findKey(o, "pending");
    m.pending = p && p->is_bool() && p->get_bool();
    m.next = textOf(findKey(o, "next"));
    return m;
}

void Persistence::writeMark(const Mark& m) {
    const json::object o{{"dir", m.dir},   {"file", m.file},       {"sent", m.sent},
                         {"copy", m.copy}, {"pending", m.pending}, {"next", m.next}};
    core_.ports.storage.set(FILEMARK_KEY, json::serialize(o));
}

void Persistence::showNotice(const std::string& title, const std::string& message) {
    notices_.push_back({title, message});
    noticeWaits_ = 0;
    // After the first painted frame, so that start-up draws the record first.
    core_.ports.timers.afterFrame("notice", [this] { flushNotices(); });
}

void Persistence::flushNotices() {
    if (notices_.empty()) return;
    // The application-data path comes from the host shortly after start; wait for it a little.
    if (core_.inHost() && isBlank(dataDir()) && appDataPath_.empty() && noticeWaits_++ < 20) {
        core_.ports.timers.start("notice", 50, [this] { flushNotices(); });
        return;
    }
    ConfirmOptions o;
    o.title = notices_.size() == 1 ? notices_[0].first : "Hinweise zu den gespeicherten Daten";
    for (const auto& [t, m] : notices_) o.message += (o.message.empty() ? "" : "\n\n") + m;
    for (std::size_t at; (at = o.message.find(kFilePlaceholder)) != std::string::npos;)
        o.message.replace(at, std::string_view(kFilePlaceholder).size(), dataFileLabel());
    o.confirmText = "Verstanden";
    o.cancelText = "Schließen";
    notices_.clear();
    core_.frame.uiConfirm(std::move(o), nullptr);
}

void Persistence::takeFileText(std::optional<std::string> fileText) {
    const std::string dir = dataDir();
    const Mark m = readMark();
    const auto local = core_.ports.storage.get(STORAGE_KEY);
    const std::string localHash = local ? hex(textHash(*local)) : std::string();
    // The program may have ended while the storage copy was being replaced: it holds the text
    // the marker names, or already the next one.
    const std::string copy = !m.next.empty() && localHash == m.next ? m.next : m.copy;
    // The storage copy holds changes the file never confirmed, and it is still the copy this
    // device wrote for this folder.
    const bool localPending = m.pending && m.dir == dir && local && !copy.empty() && localHash == copy;
    mark_ = m;
    const std::string fileHash = fileText ? hex(textHash(*fileText)) : std::string();
    // The file is one this device wrote or read last (a write may have landed unanswered).
    const bool fileIsOurs = !fileText || (!fileHash.empty() && (fileHash == m.file || fileHash == m.sent || fileHash == copy || fileHash == m.next));
    // The file holds the newest text this device made; an older storage copy never wins over it.
    const bool fileNewest = !m.next.empty() && fileHash == m.next;
    if (localPending && fileIsOurs && fileHash != copy && !fileNewest) {
        recoverLocal_ = true;  // the local changes are newer than the file and win
        return;
    }
    if (!fileText) return;
    if (localPending && !fileIsOurs) keepLocalCopy(*local);
    mark_ = {dir, fileHash, std::string(), std::string(), false, std::string()};
    // Usually the copy holds the file's text already: the start then writes no copy of it.
    copyHoldsBootText_ = local && *local == *fileText;
    bootText_ = std::move(*fileText);
    bootTextFromFile_ = true;
}

void Persistence::keepLocalCopy(const std::string& text) {
    const std::string title = "Datendatei inzwischen geändert";
    const std::string lead = "Die Datendatei wurde seit dem letzten Speichern auf diesem Gerät an anderer Stelle geändert; "
                             "es gilt ihr Stand. ";
    const std::string key = std::string(STORAGE_KEY) + "_lokal_" + stamp();
    if (core_.ports.storage.set(key, text)) {
        showNotice(title, lead + "Ihre Änderungen, die die Datei nicht mehr erreicht haben, sind unverändert im Speicher "
                                 "dieses Geräts unter „" + key + "“ aufbewahrt.");
        return;
    }
    core_.ports.host.invokeWithText(
        "keep_copy", argsJson({{"dir", dataDir()}, {"stamp", stamp()}}), "data", std::make_shared<const std::string>(text),
        [this, title, lead](bool ok, const std::string& value) {
            auto name = ok ? replyText(value) : std::nullopt;
            showNotice(title, lead + (name ? "Ihre Änderungen, die die Datei nicht mehr erreicht haben, sind unverändert als „" +
                                                 *name + "“ neben der Datendatei aufbewahrt."
                                           : std::string("Ihre Änderungen, die die Datei nicht mehr erreicht haben, konnten "
                                                         "nicht aufbewahrt werden.")));
        });
}

void Persistence::loadDataFile(std::function<void()> then) {
    if (!core_.inHost()) {
        then();
        return;
    }
    core_.ports.host.invokeForText("load_db", argsJson({{"dir", dataDir()}}),
                                   [this, then](bool ok, std::optional<std::string> text, const std::string& error) {
                                       if (!ok) bootFileError_ = isBlank(error) ? std::string("unbekannter Fehler") : error;
                                       else takeFileText(std::move(text));
                                       then();
                                   });
}

std::optional<std::string> Persistence::bootRecordText() const {
    return bootText_ ? bootText_ : core_.ports.storage.get(STORAGE_KEY);
}

LoadResult Persistence::loadFromStorage(std::optional<std::string> unlocked) {
    const bool fromFile = bootTextFromFile_;
    const bool copyHoldsBootText = std::exchange(copyHoldsBootText_, false);
    std::optional<std::string> text = bootText_ ? std::move(bootText_) : core_.ports.storage.get(STORAGE_KEY);
    bootText_.reset();
    bootTextFromFile_ = false;
    // The unlocked text is read in place of its envelope; every store keeps the envelope.
    std::optional<std::string_view> readText = text ? std::optional<std::string_view>(*text) : std::nullopt;
    if (unlocked && text && isEnvelopeText(*text)) readText = std::string_view(*unlocked);
    std::vector<std::string> dropped;
    LoadResult r = loadState(core_.state, readText, core_.localTime(), &dropped);
    core_.texts.touchAll();
    const bool damaged = r == LoadResult::Unreadable || !dropped.empty();
    std::string why = r == LoadResult::Unreadable ? std::string("kein lesbarer Datensatz") : std::string();
    if (!dropped.empty()) {
        why = "Felder in unerwarteter Form: ";
        for (std::size_t i = 0; i < dropped.size(); ++i) why += (i ? ", " : "") + dropped[i];
    }
    dataFileDamaged_ = storageDamaged_ = false;
    if (fromFile) {
        std::string opened = "Geöffnet ist der lesbare Teil der Datei.";
        if (r != LoadResult::Unreadable) {
            // The file wins; a copy that refuses it is no error, the file is authoritative.
            const bool stored = copyHoldsBootText || core_.ports.storage.set(STORAGE_KEY, *text);
            mark_.copy = stored ? mark_.file : std::string();
            writeMark(mark_);
        } else {
            // A file that cannot be read never replaces the storage copy; that copy opens instead.
            const auto local = core_.ports.storage.get(STORAGE_KEY);
            r = local ? loadState(core_.state, std::string_view(*local), core_.localTime()) : LoadResult::Nothing;
            core_.texts.touchAll();
            opened = r == LoadResult::Merged ? "Geöffnet ist der zuletzt auf diesem Gerät gespeicherte Stand."
                                             : "Geöffnet ist ein leerer Datenbestand.";
        }
        if (damaged) {
            dataFileDamaged_ = true;
            showNotice(r == LoadResult::Unreadable ? "Datendatei nicht lesbar" : "Datendatei nicht vollständig lesbar",
                       "Die Datendatei „" + std::string(kFilePlaceholder) + "“ konnte nicht vollständig gelesen werden (" + why +
                           "). Sie wurde nicht überschrieben: Vor dem ersten Speichern wird sie unverändert als "
                           "„vds10100-data.unlesbar-<Zeitstempel>.json“ im selben Ordner aufbewahrt. " + opened);
        }
    } else if (damaged && text) {
        storageDamaged_ = true;
        damagedStorageText_ = std::move(*text);
        showNotice(r == LoadResult::Unreadable ? "Gespeicherte Daten nicht lesbar" : "Gespeicherte Daten nicht vollständig lesbar",
                   "Die gespeicherten Daten dieses Geräts konnten nicht vollständig gelesen werden (" + why +
                       "). Sie wurden nicht überschrieben: Vor dem ersten Speichern werden sie unverändert unter „" +
                       std::string(STORAGE_KEY) + "_unlesbar_<Zeitstempel>“ aufbewahrt. " +
                       (r == LoadResult::Unreadable ? "Geöffnet ist ein leerer Datenbestand."
                                                    : "Geöffnet ist der lesbare Teil der Daten."));
    }
    if (core_.inHost() && bootFileError_) {
        dataFileDamaged_ = true;
        showNotice("Datendatei nicht lesbar",
                   "Die Datendatei „" + std::string(kFilePlaceholder) + "“ konnte nicht gelesen werden (" + *bootFileError_ +
                       "). Sie wird nicht überschrieben: Vor dem ersten Speichern wird sie unverändert als "
                       "„vds10100-data.unlesbar-<Zeitstempel>.json“ im selben Ordner aufbewahrt; ist das nicht möglich, "
                       "wird nicht gespeichert.");
        bootFileError_.reset();
    }
    envelopeLocked_ = r == LoadResult::Envelope;
    if (envelopeLocked_)
        showNotice("Daten gesperrt", std::string(core_.enc.encSecure()
                                                     ? "Die gespeicherten Daten sind verschlüsselt und konnten nicht geöffnet werden."
                                                     : "Diese Daten sind verschlüsselt und können nur in der Desktop-App geöffnet werden.") +
                                         " Es wird nichts überschrieben; Änderungen in dieser Sitzung werden nicht gespeichert.");
    if (core_.state.migrated && r == LoadResult::Merged) {
        // Migrated rows are saved once the start has painted; what changed is said 400 ms later.
        core_.ports.timers.afterFrame("migrated", [this] { saveState(); });
        for (const auto& note : core_.state.migrationNotes)
            core_.ports.timers.start("migrationNote", kMigrationNoteMs, [this, note] { core_.frame.toast(note); });
    }
    if (recoverLocal_) {
        recoverLocal_ = false;
        // After the first frame: start-up paints first, then the local changes go to the file.
        core_.ports.timers.afterFrame("recover", [this] {
            core_.frame.toast("Änderungen, die die Datendatei zuletzt nicht erreicht haben, werden jetzt nachgetragen.");
            saveState();
        });
    }
    return r;
}

std::string Persistence::dataFileLabel() const {
    std::string dir = dataDir();
    if (isBlank(dir)) return appDataPath_.empty() ? std::string("vds10100-data.json") : appDataPath_;
    const char sep = dir.find('/') != std::string::npos ? '/' : '\\';
    while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return dir + sep + "vds10100-data.json";
}

void Persistence::applySharedSettings(const std::string& dir, const std::string& editor) {
    setDataDir(dir);
    setEditorName(editor);
    if (!core_.inHost()) {
        core_.frame.toast("Nur in der Desktop-App wirksam");
        return;
    }
    // The previous folder keeps its last file: nothing still on its way goes to the new one.
    ++generation_;
    unconfirmed_.reset();
    core_.ports.timers.cancel("saveRetry");
    retryMs_ = 0;
    problem_.clear();
    const std::uint64_t gen = generation_;
    // The lock of the previous folder is left to go stale; the new folder's is acquired below.
    core_.lock.leaveFolder();
    core_.ports.host.invokeForText(
        "load_db", argsJson({{"dir", dir}}),
        [this, gen, dir](bool ok, std::optional<std::string> text, const std::string& error) {
            if (gen != generation_) return;
            if (!ok) {
                // Nothing was read: the first save keeps whatever lies there before writing.
                dataFileDamaged_ = true;
                core_.frame.toast("Ordner konnte nicht gelesen werden");
                return;
            }
            if (text) {
                mark_ = {dir, hex(textHash(*text)), std::string(), std::string(), false, std::string()};
                bootText_ = std::move(*text);
                bootTextFromFile_ = true;
            } else {
                mark_ = {dir, std::string(), std::string(), std::string(), false, std::string()};
            }
            // An encrypted file in the new folder is opened with its password before it is taken over.
            core_.enc.encGateThen(bootText_, [this, gen](std::optional<std::string> plain) {
                if (gen != generation_) return;
                loadFromStorage(std::move(plain));
                core_.refreshAfterStateChange();
                updateHdrSaveStatus(SaveMode::Saved, std::nullopt);
                updateStoreMode();
                core_.lock.acquireLockFlow();
                core_.frame.toast("Gemeinsamer Ordner übernommen");
            });
        });
}

void Persistence::pickFolder() {
    if (!core_.inHost() && core_.fsa.available()) {
        core_.fsa.fsaConnect();
        return;
    }
    if (!core_.inHost()) {
        core_.frame.toast("Ordner-Dialog nur in der Desktop-App / im localhost-Modus");
        return;
    }
    const std::string args =
        R"({"options":{"directory":true,"multiple":false,"title":"Gemeinsamen Datenordner wählen"}})";
    core_.ports.host.invoke("pick_folder", args, [this](bool ok, const std::string& value) {
        if (!ok) {
            core_.frame.toast("Ordner-Dialog nicht verfügbar – Pfad bitte eintippen");
            return;
        }
        auto dir = replyText(value);
        if (!dir) return;  // cancelled
        core_.ports.dom.setValue("#sharedDir", *dir);
        applySharedSettings(*dir, editorName());
    });
}

}  // namespace meridal
