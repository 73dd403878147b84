#include "state/persistence.hpp"

#include <cstdio>

#include "shell/core.hpp"
#include "shell/dates.hpp"

namespace meridal {
namespace {
constexpr int kDebounceMs = 400;
constexpr int kIndicatorMs = 3200;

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
    if (persistState()) setSaveIndicator(SaveMode::Saved);
}

void Persistence::debounceSave() {
    core_.ports.timers.start("debounceSave", kDebounceMs, [this] { saveState(); });
}

bool Persistence::persistState() {
    // Encryption (when switched on) wraps the text here before it reaches persistRaw.
    return persistRaw(serializeState(core_.state));
}

bool Persistence::keepDamagedStorageCopy() {
    storageDamaged_ = false;
    const std::string key = std::string(STORAGE_KEY) + "_unlesbar_" + stamp();
    if (core_.ports.storage.set(key, damagedStorageText_)) {
        core_.frame.toast("Gespeicherte Daten waren nicht lesbar – unverändert aufbewahrt unter „" + key + "“.");
    } else if (core_.ports.files.download("vds10100-data.unlesbar-" + stamp() + ".json", damagedStorageText_,
                                          "application/json")) {
        core_.frame.toast("Gespeicherte Daten waren nicht lesbar – als Datei heruntergeladen.");
    }
    damagedStorageText_.clear();
    return true;
}

bool Persistence::persistRaw(const std::string& text) {
    if (envelopeLocked_) {
        // Never replace an encrypted record that this start could not open.
        setSaveIndicator(SaveMode::Error);
        return false;
    }
    if (storageDamaged_) keepDamagedStorageCopy();
    const bool stored = core_.ports.storage.set(STORAGE_KEY, text);
    if (core_.inHost()) {
        if (!readOnly) writeDataFile(text);
        return true;
    }
    if (fileMode.connected && fileMode.write) {
        fileMode.write(text);
        return true;
    }
    if (!stored) {
        core_.frame.toast("Speichern fehlgeschlagen (Speicher voll?)");
        setSaveIndicator(SaveMode::Error);
        return false;
    }
    return true;
}

void Persistence::writeDataFile(const std::string& text) {
    if (!dataFileDamaged_) {
        core_.ports.host.invoke("save_db", argsJson({{"data", text}, {"dir", dataDir()}}), nullptr);
        return;
    }
    // The file on disk could not be read at start: keep it beside itself before the first
    // write replaces it. Saves arriving meanwhile are held; the newest one is written.
    heldText_ = text;
    if (keepingCopy_) return;
    keepingCopy_ = true;
    core_.ports.host.invoke("keep_unreadable", argsJson({{"dir", dataDir()}, {"stamp", stamp()}}),
                            [this](bool ok, const std::string& value) {
                                keepingCopy_ = false;
                                if (!ok) {
                                    core_.frame.toast("Nicht lesbare Datendatei konnte nicht gesichert werden – sie wird nicht überschrieben.");
                                    return;
                                }
                                dataFileDamaged_ = false;
                                if (auto name = replyText(value))
                                    core_.frame.toast("Datendatei war nicht lesbar – unverändert aufbewahrt als „" + *name + "“.");
                                if (heldText_) {
                                    std::string t = std::move(*heldText_);
                                    heldText_.reset();
                                    writeDataFile(t);
                                }
                            });
}

bool Persistence::flushOnUnload() {
    core_.ports.timers.cancel("debounceSave");
    core_.ports.timers.cancel("debounceRender");
    persistState();
    return core_.inHost() && !readOnly && !envelopeLocked_;
}

void Persistence::setSaveIndicator(SaveMode mode) {
    auto& dom = core_.ports.dom;
    core_.ports.timers.cancel("saveIndicator");
    const auto now = core_.ports.clock.nowMs();
    const std::string time = fmtTimeHMS(localCivil(now, core_.ports.clock.utcOffsetMinutes(now)));
    switch (mode) {
        case SaveMode::Saving: dom.setText("#saveIndicator", "Speichert…"); break;
        case SaveMode::Error: dom.setText("#saveIndicator", "Nicht gespeichert"); break;
        case SaveMode::Saved: dom.setText("#saveIndicator", "Gespeichert ✓ " + time); break;
    }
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
            dom.setText("#hdrSaveText", "Nicht gespeichert (Speicher voll?)");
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
    else if (fileMode.supported) text = "· Speicher: Browser (Ordner möglich)";
    else text = "· Speicher: Browser";
    if (encryptionActive) text += " · 🔒 verschlüsselt";
    core_.ports.dom.setText("#hdrStoreMode", text);
    core_.ports.dom.setAttr("#hdrSaveStatus", "title", saveLocationTip());
}

void Persistence::loadDataFile(std::function<void()> then) {
    if (!core_.inHost()) {
        then();
        return;
    }
    core_.ports.host.invoke("load_db", argsJson({{"dir", dataDir()}}), [this, then](bool ok, const std::string& value) {
        if (!ok) {
            bootFileFailed_ = true;
        } else if (auto text = replyText(value)) {
            // The file wins; keep it in memory too in case the storage copy refuses it.
            core_.ports.storage.set(STORAGE_KEY, *text);
            bootText_ = std::move(*text);
            bootGotFileText_ = true;
        }
        then();
    });
}

LoadResult Persistence::loadFromStorage() {
    std::optional<std::string> text = bootText_ ? bootText_ : core_.ports.storage.get(STORAGE_KEY);
    bootText_.reset();
    const LoadResult r = loadState(core_.state, text ? std::optional<std::string_view>(*text) : std::nullopt,
                                   core_.localTime());
    if (r == LoadResult::Unreadable) {
        if (core_.inHost() && bootGotFileText_) {
            dataFileDamaged_ = true;
        } else {
            storageDamaged_ = true;
            damagedStorageText_ = *text;
        }
    }
    if (core_.inHost() && bootFileFailed_) dataFileDamaged_ = true;
    envelopeLocked_ = r == LoadResult::Envelope;
    bootGotFileText_ = bootFileFailed_ = false;
    return r;
}

void Persistence::applySharedSettings(const std::string& dir, const std::string& editor) {
    setDataDir(dir);
    setEditorName(editor);
    if (!core_.inHost()) {
        core_.frame.toast("Nur in der Desktop-App wirksam");
        return;
    }
    core_.ports.host.invoke("load_db", argsJson({{"dir", dir}}), [this](bool ok, const std::string& value) {
        if (!ok) {
            core_.frame.toast("Ordner konnte nicht gelesen werden");
            return;
        }
        if (auto text = replyText(value)) {
            core_.ports.storage.set(STORAGE_KEY, *text);
            bootText_ = std::move(*text);
            bootGotFileText_ = true;
        }
        loadFromStorage();
        core_.refreshAfterStateChange();
        updateHdrSaveStatus(SaveMode::Saved, std::nullopt);
        updateStoreMode();
        core_.frame.toast("Gemeinsamer Ordner übernommen");
    });
}

void Persistence::pickFolder() {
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
