#include "state/file_mode.hpp"

#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {

bool FileMode::available() const { return !core_.inHost() && core_.ports.folder.available(); }

void FileMode::fsaTryRestore() {
    core_.persist.fileMode.supported = available();
    if (!available()) return;
    core_.ports.folder.restore([this](Folder::Restore r, std::string name) {
        switch (r) {
            case Folder::Restore::Granted:
                attach(name);
                fsaHydrateAndRender(false);
                break;
            case Folder::Restore::NeedsPermission: showBanner(true); break;
            case Folder::Restore::None:
            case Folder::Restore::Failed: showBanner(false); break;
        }
    });
}

void FileMode::attach(const std::string& name) {
    active_ = true;
    auto& fm = core_.persist.fileMode;
    fm.connected = true;
    fm.folderName = name;
    fm.write = [this](const SharedText& text, std::function<void(bool, const std::string&)> done) {
        core_.ports.folder.write(text, std::move(done));
    };
    hideBanner();
    core_.persist.updateStoreMode();
}

void FileMode::fsaHydrateAndRender(bool saveAfter) {
    core_.ports.folder.read([this, saveAfter](bool ok, std::optional<std::string> text) {
        if (ok && text) {
            // The folder's file is the record from now on; an envelope goes through the gate first.
            core_.ports.storage.set(STORAGE_KEY, *text);
            core_.enc.encGateThen(*text, [this, saveAfter](std::optional<std::string> plain) {
                core_.persist.loadFromStorage(std::move(plain));
                core_.refreshAfterStateChange();
                core_.persist.updateStoreMode();
                if (saveAfter) core_.persist.saveState();
            });
            return;
        }
        if (!ok) {
            // A file that exists but cannot be read is never written over: the folder is let go.
            active_ = false;
            auto& fm = core_.persist.fileMode;
            fm.connected = false;
            fm.write = nullptr;
            core_.persist.updateStoreMode();
            showBanner(false);
            core_.frame.toast("Datendatei im Ordner konnte nicht gelesen werden – der Ordner wird nicht verwendet");
            return;
        }
        if (saveAfter) core_.persist.saveState();  // a new folder gets the current data
    });
}

void FileMode::fsaConnect() {
    if (!available()) {
        core_.frame.toast("Nur im localhost-/HTTPS-Modus (Chrome/Edge) verfügbar");
        return;
    }
    core_.ports.folder.pick([this](bool chosen, std::string name) {
        if (!chosen) return;
        attach(name);
        core_.ports.dom.setValue("#sharedDir", name);
        core_.frame.toast("Datenordner verbunden – Speichern in lokale Datei aktiv");
        fsaHydrateAndRender(true);
    });
}

void FileMode::showBanner(bool reconfirm) {
    Html h;
    h.open("div", {{"class", "fsa-text"}}).text("📁 Browser-Modus: ");
    if (reconfirm) {
        h.text("Zugriff auf den Datenordner erneut bestätigen, um in die lokale Datei zu speichern.");
    } else {
        h.text("Verbinden Sie einen ")
            .el("b", "Datenordner")
            .text(", damit die Daten in die Datei ")
            .el("b", "vds10100-data.json")
            .text(" geschrieben werden statt nur in den Browser-Speicher.");
    }
    h.close().el("button", "Datenordner verbinden", {{"type", "button"}, {"class", "btn"}, {"data-fsaconnect", "1"}});
    core_.ports.dom.setHtml("fsaBanner", h.str());
    core_.ports.dom.setClass("#fsaBanner", "show", true);
}

void FileMode::hideBanner() {
    core_.ports.dom.setClass("#fsaBanner", "show", false);
    core_.ports.dom.setHtml("fsaBanner", "");
}

void FileMode::registerRoutes(Router& r) {
    r.onData("click", "fsaconnect", [this](const Event&, const EventNode&, EventResult&) { fsaConnect(); });
}

}  // namespace meridal
