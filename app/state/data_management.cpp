#include "state/data_management.hpp"

#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {

std::string DataManagement::render() {
    auto& p = core_.persist;
    Html h;
    h.open("div", {{"class", "page"}});
    h.el("h2", "🗃 Datenbankverwaltung");
    h.el("p", "Alle Eingaben werden automatisch gespeichert – ein Speichern-Knopf ist nicht nötig.", {{"class", "lead"}});
    h.open("section", {{"class", "card"}})
        .el("h3", "Speicherort")
        .el("p", p.saveLocationTip(), {{"id", "dataLocation"}, {"class", "mono-path"}})
        .close();
    h.open("section", {{"class", "card"}});
    h.el("h3", "Datei-Datenbank / Gemeinsamer Datenordner (Mehrplatz)");
    h.el("p", "Legt die Desktop-App ihre Daten in einem gemeinsamen Ordner ab (zum Beispiel einem cloud-synchronisierten "
              "Ordner oder einem Netzlaufwerk), warnt sie einen zweiten Nutzer, wenn bereits jemand bearbeitet: über eine "
              "Sperrdatei mit Lebenszeichen, die nach 2 Minuten ohne Aktivität automatisch freigegeben wird. Wegen der "
              "Verzögerungen bei der Cloud-Synchronisation ist das eine fortgeschrittene Warnung, keine harte Sperre.");
    if (!core_.inHost())
        h.el("p", "Diese Einstellungen wirken nur in der Desktop-App.", {{"class", "note note-warn"}});
    h.open("div", {{"class", "form-grid"}});
    h.el("label", "Gemeinsamer Datenordner (Pfad)", {{"for", "sharedDir"}});
    h.open("div", {{"class", "input-row"}})
        .leaf("input", {{"type", "text"}, {"id", "sharedDir"}, {"data-shared", "dir"}, {"value", p.dataDir()},
                        {"placeholder", "z. B. C:\\Users\\...\\OneDrive\\VdS10100-Team"}, {"autocomplete", "off"},
                        {"spellcheck", "false"}})
        .el("button", "Ordner wählen…", {{"type", "button"}, {"class", "btn"}, {"data-pickfolder", "1"}})
        .close();
    h.el("span", "", {});
    h.el("p", "Pfad per Dialog auswählen oder direkt eintippen/einfügen.", {{"class", "hint"}});
    h.el("label", "Dein Name (Bearbeiter)", {{"for", "sharedEditor"}});
    h.leaf("input", {{"type", "text"}, {"id", "sharedEditor"}, {"data-shared", "editor"}, {"value", p.editorName()},
                     {"placeholder", "erscheint im Sperr-Hinweis für andere"}, {"autocomplete", "off"}});
    h.close();
    h.el("button", "Übernehmen & neu laden", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-sharedapply", "1"}});
    h.close();
    h.rawTrusted(backupCardHtml());
    h.close();
    return h.str();
}

void DataManagement::registerRoutes(Router& r) {
    // Each keystroke is kept at once; applying reloads from the folder.
    r.onData("input", "shared", [this](const Event& e, const EventNode& n, EventResult&) {
        if (*n.get("shared") == "dir") core_.persist.setDataDir(e.value.value_or(""));
        else core_.persist.setEditorName(e.value.value_or(""));
    });
    r.onData("click", "pickfolder", [this](const Event&, const EventNode&, EventResult&) { core_.persist.pickFolder(); });
    r.onData("click", "backuprestore", [this](const Event&, const EventNode& n, EventResult&) {
        core_.texts.pure();
        askRestore(*n.get("backuprestore"));
    });
    r.onData("click", "backupfolder", [this](const Event&, const EventNode&, EventResult&) {
        core_.texts.pure();
        core_.ports.host.invoke("open_backup_folder", "{}", [this](bool ok, const std::string& value) {
            core_.texts.pure();
            if (!ok) core_.frame.toast("Ordner konnte nicht geöffnet werden: " + value);
        });
    });
    r.onData("click", "backupreload", [this](const Event&, const EventNode&, EventResult&) {
        core_.texts.pure();
        loadBackups();
    });
    r.onData("click", "sharedapply", [this](const Event&, const EventNode&, EventResult&) {
        core_.persist.applySharedSettings(core_.persist.dataDir(), core_.persist.editorName());
    });
}

}  // namespace meridal
