#include "state/data_management.hpp"

#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {

std::string DataManagement::render() {
    auto& p = core_.persist;
    Html h;
    h.open("div", {{"class", "page"}});
    h.el("h2", "Datenbankverwaltung");
    h.el("p", "Alle Funktionen rund um Ihre Daten an einem Ort: Sicherung & Wiederherstellung, Verschlüsselung sowie der "
              "gemeinsame Datenordner für den Mehrplatz-Betrieb. Die Speicherung erfolgt ausschließlich lokal.",
         {{"class", "lead"}});
    auto card = [&h](std::string_view title, std::string_view text, std::string_view button, std::string_view action) {
        h.open("div", {{"class", "card dm-card"}})
            .el("h4", title)
            .el("p", text)
            .el("button", button, {{"type", "button"}, {"class", "btn btn-primary"}, {"data-dmact", action}})
            .close();
    };
    h.open("section", {{"class", "dm-section"}}).el("h3", "Sicherung & Export").open("div", {{"class", "dm-cards"}});
    card("⬇ Alles exportieren (JSON)",
         "Sichert alle Eingaben in eine unverschlüsselte JSON-Datei. Tipp: vor jedem App-Update als Backup exportieren und "
         "nach dem Update wieder importieren.",
         "Exportieren…", "export");
    card("🔒 Verschlüsselte Sicherung (.vdsenc)",
         "Der JSON-Export ist Klartext; diese Sicherung ist AES-256-GCM-verschlüsselt und benötigt Ihr Master-Passwort.",
         "Verschlüsselt sichern…", "backup");
    card("⬆ Importieren (JSON / .vdsenc)",
         "Lädt einen zuvor gesicherten Stand aus einer JSON-Datei oder einer verschlüsselten .vdsenc-Sicherung. Der aktuelle "
         "Stand wird ersetzt.",
         "Importieren…", "import");
    h.close().close();
    h.open("section", {{"class", "dm-section"}}).el("h3", "Verschlüsselung").open("div", {{"class", "card dm-card dm-wide"}});
    h.el("h4", "🔑 Master-Passwort")
        .open("p")
        .text("Schützt die lokal gespeicherten Daten mit einem Master-Passwort (AES-256-GCM). Hier können Sie die "
              "Verschlüsselung einrichten, das Passwort ändern oder wieder aufheben. Aktueller Status: ")
        .el("b", core_.enc.active() ? "aktiv" : "nicht aktiv", {{"id", "dmEncStatus"}})
        .close()
        .el("button", "Verschlüsselung verwalten…", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-dmact", "enc"}});
    h.close().close();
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
    r.onData("click", "dmact", [this](const Event&, const EventNode& n, EventResult&) {
        const std::string& a = *n.get("dmact");
        if (a == "export") core_.transfer.exportAll();
        else if (a == "backup") core_.transfer.backupEnc();
        else if (a == "import") core_.transfer.importAll();
        else if (a == "enc") core_.enc.encOpen();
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
