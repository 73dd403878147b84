// The card "Automatische Sicherungen" of the data management view: the desktop program's
// backups, newest first, and their two-stage restore.
#include <cstdio>

#include "shell/core.hpp"
#include "shell/dates.hpp"
#include "shell/html.hpp"
#include "state/data_management.hpp"
#include "state/encryption.hpp"

namespace meridal {
namespace {

std::string num(long n) {
    // German thousands separator.
    std::string d = std::to_string(n < 0 ? -n : n), out;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i && (d.size() - i) % 3 == 0) out += '.';
        out += d[i];
    }
    return (n < 0 ? "-" : "") + out;
}

}  // namespace

std::string fmtFileSize(std::uint64_t bytes) {
    char b[32];
    if (bytes < 1024) return std::to_string(bytes) + " Bytes";
    if (bytes < 1024 * 1024) return num(long((bytes + 512) / 1024)) + " KB";
    std::snprintf(b, sizeof b, "%.1f", double(bytes) / (1024.0 * 1024.0));
    std::string s = b;
    for (auto& c : s)
        if (c == '.') c = ',';
    return s + " MB";
}

std::string DataManagement::stampLabel(std::int64_t stampMs) const {
    const auto c = localCivil(stampMs, core_.ports.clock.utcOffsetMinutes(stampMs));
    return fmtDateDE(c) + ", " + fmtTimeHMS(c) + " Uhr";
}

const BackupEntry* DataManagement::backupByName(const std::string& name) const {
    for (const auto& b : backups_)
        if (b.name == name) return &b;
    return nullptr;
}

std::string DataManagement::backupCardHtml() {
    Html h;
    h.open("section", {{"class", "card backup-card"}, {"data-backupcard", "1"}});
    h.el("h3", "🕘 Automatische Sicherungen");
    if (!core_.inHost()) {
        h.el("p", "Automatische Sicherungen sind eine Funktion der Desktop-App: Sie bewahrt nach dem Speichern "
                  "regelmäßig frühere Stände der Datendatei auf, die sich mit wenigen Klicks wiederherstellen lassen. "
                  "Im Browser sichern Sie Ihre Daten über den Export.",
             {{"class", "note note-warn"}});
        h.close();
        return h.str();
    }
    h.el("p", "Die Desktop-App bewahrt vor dem ersten Speichern nach jedem Programmstart den vorgefundenen Stand auf "
              "und danach höchstens alle 10 Minuten den gespeicherten – im eigenen Anwendungsdatenordner, nie im "
              "gemeinsamen Ordner. "
              "Behalten werden die letzten 20 Sicherungen, die jeweils letzte der vergangenen 30 Tage und die jeweils "
              "letzte der vergangenen 12 Monate. Verschlüsselte Daten bleiben auch in den Sicherungen verschlüsselt; "
              "wird die Verschlüsselung eingeschaltet, löscht die Desktop-App die bis dahin unverschlüsselten Sicherungen.",
         {{"class", "hint"}});
    h.open("div", {{"id", "backupList"}, {"class", "backup-list"}, {"aria-live", "polite"}}).rawTrusted(backupListHtml()).close();
    h.open("div", {{"class", "input-row"}})
        .el("button", "Ordner öffnen", {{"type", "button"}, {"class", "btn"}, {"data-backupfolder", "1"}})
        .el("button", "Liste aktualisieren", {{"type", "button"}, {"class", "btn btn-ghost"}, {"data-backupreload", "1"}})
        .close();
    h.close();
    if (!listed_) core_.ports.timers.afterFrame("backupList", [this] { loadBackups(); });
    return h.str();
}

std::string DataManagement::backupListHtml() {
    Html h;
    if (!listed_) {
        h.el("p", "Sicherungen werden gelesen …", {{"class", "muted"}});
        return h.str();
    }
    if (backups_.empty()) {
        h.el("p", "Noch keine Sicherung vorhanden – die erste entsteht beim nächsten Speichern.", {{"class", "muted"}});
        return h.str();
    }
    h.open("table", {{"class", "backup-table"}});
    h.open("thead").open("tr");
    h.el("th", "Stand vom");
    for (const char* head : {"Größe", "Bewertete Anforderungen", "Registerzeilen"}) h.el("th", head, {{"class", "num"}});
    h.el("th", "");
    h.close().close();
    h.open("tbody");
    for (const auto& b : backups_) {
        h.open("tr", {{"data-backup", b.name}});
        h.el("td", stampLabel(b.stampMs), {{"class", "backup-when"}});
        h.el("td", fmtFileSize(b.size), {{"class", "num"}});
        if (b.encrypted) {
            h.el("td", "verschlüsselt", {{"class", "muted"}, {"colspan", "2"}});
        } else {
            h.el("td", num(b.assessed), {{"class", "num"}});
            h.el("td", num(b.rows), {{"class", "num"}});
        }
        h.open("td").el("button", "Wiederherstellen…",
                        {{"type", "button"}, {"class", "btn btn-small"}, {"data-backuprestore", b.name}}).close();
        h.close();
    }
    h.close().close();
    return h.str();
}

void DataManagement::loadBackups() {
    if (!core_.inHost()) return;
    core_.ports.host.invokeForText("list_backups", "{}", [this](bool ok, std::optional<std::string> text, const std::string& error) {
        core_.texts.pure();
        listed_ = true;
        backups_.clear();
        json::error_code ec;
        const json::value v = ok && text ? json::parse(*text, ec) : json::value();
        if (!ok || ec || !v.is_array()) {
            core_.ports.dom.setInnerHtml("#backupList", Html().el("p", "Sicherungen konnten nicht gelesen werden: " +
                                                                            (ok ? std::string("ungültige Antwort") : error),
                                                                  {{"class", "note note-warn"}}).str());
            return;
        }
        for (const auto& e : v.get_array()) {
            if (!e.is_object()) continue;
            const auto& o = e.get_object();
            auto number = [&](const char* k) -> std::int64_t {
                const auto* x = findKey(o, k);
                if (!x) return 0;
                if (x->is_int64()) return x->get_int64();
                if (x->is_uint64()) return std::int64_t(x->get_uint64());
                return 0;
            };
            const auto* enc = findKey(o, "encrypted");
            backups_.push_back({textOf(findKey(o, "name")), number("stamp"), std::uint64_t(number("size")),
                                enc && enc->is_bool() && enc->get_bool(), long(number("assessed")), long(number("rows"))});
        }
        core_.ports.dom.setInnerHtml("#backupList", backupListHtml());
    });
}

void DataManagement::askRestore(const std::string& name) {
    const BackupEntry* b = backupByName(name);
    if (!b || restoring_) return;
    if (core_.persist.readOnly) {
        // Taken over but never saved, the restore would vanish at the next start.
        core_.frame.toast("Wiederherstellen nicht möglich: Die Daten werden gerade von einem anderen Benutzer bearbeitet");
        return;
    }
    const std::string when = stampLabel(b->stampMs);
    ConfirmOptions first;
    first.title = "Sicherung wiederherstellen?";
    first.message = "Der Stand vom " + when + " ersetzt alle aktuellen Daten. Der jetzige Stand wird vorher als neue "
                    "Sicherung aufbewahrt und lässt sich außerdem mit „Rückgängig“ (Strg+Z) zurückholen.";
    first.confirmText = "Weiter";
    first.step2 = std::make_shared<ConfirmOptions>();
    first.step2->title = "Letzte Sicherheitsabfrage";
    first.step2->danger = true;
    first.step2->message = "Jetzt alle aktuellen Daten durch den Stand vom " + when + " ersetzen?";
    first.step2->confirmText = "Ja, Stand vom " + fmtDateDE(localCivil(b->stampMs, core_.ports.clock.utcOffsetMinutes(b->stampMs))) +
                               " wiederherstellen";
    core_.frame.uiConfirm(first, [this, name] { restore(name); });
}

void DataManagement::restore(const std::string& name) {
    if (restoring_ || !backupByName(name)) return;
    restoring_ = true;
    // The version is read first: a backup that cannot be taken over leaves everything as it is.
    core_.ports.host.invokeForText(
        "read_backup", json::serialize(json::object{{"name", name}}), [this, name](bool ok, std::optional<std::string> text, const std::string& error) {
            core_.texts.pure();
            if (!ok || !text) {
                restoring_ = false;
                core_.frame.toast("Sicherung konnte nicht gelesen werden: " + (ok ? std::string("leer") : error));
                return;
            }
            if (isEnvelopeText(*text)) {
                // The backup keeps its envelope on disk; its own password opens it in memory only.
                auto env = parseEnvelope(*text);
                core_.enc.askPassword("Master-Passwort dieser Sicherung eingeben:", [this, name, env](std::optional<std::string> pw) {
                    if (!pw || pw->empty() || !env) {
                        restoring_ = false;
                        core_.frame.toast(!env ? "Sicherung nicht lesbar – es wurde nichts geändert" : "Wiederherstellung abgebrochen");
                        return;
                    }
                    core_.enc.unwrapWithPassword(*pw, *env, [this, name](std::optional<std::string> plain, int key) {
                        if (key) core_.ports.crypto.dropKey(key);
                        core_.texts.pure();
                        if (!plain) {
                            restoring_ = false;
                            core_.frame.toast("Wiederherstellung fehlgeschlagen: falsches Passwort oder beschädigte Sicherung");
                            return;
                        }
                        keepCurrentThenTakeOver(name, std::move(*plain));
                    });
                });
                return;
            }
            keepCurrentThenTakeOver(name, std::move(*text));
        });
}

void DataManagement::keepCurrentThenTakeOver(const std::string& name, std::string text) {
    auto current = serializeChecked(core_.state, core_.texts);
    if (!current) {
        restoring_ = false;
        core_.frame.toast("Wiederherstellung abgebrochen: Der aktuelle Stand ließ sich nicht sichern");
        return;
    }
    auto version = std::make_shared<std::string>(std::move(text));
    auto keep = [this, name, version](std::string kept) {
        auto shared = std::make_shared<const std::string>(std::move(kept));
        core_.ports.host.invokeWithText("keep_backup", "{}", "data", shared, [this, name, version](bool ok, const std::string& why) {
            if (!ok) {
                core_.texts.pure();
                restoring_ = false;
                core_.frame.toast("Wiederherstellung abgebrochen: Der aktuelle Stand ließ sich nicht sichern (" + why + ")");
                return;
            }
            takeOver(name, *version);
        });
    };
    // An encrypted record is kept as an envelope, like every other file it reaches.
    if (!core_.enc.active()) return keep(std::move(*current));
    core_.enc.encWrap(*current, [this, keep](std::optional<std::string> envelope) {
        if (!envelope) {
            core_.texts.pure();
            restoring_ = false;
            core_.frame.toast("Wiederherstellung abgebrochen: Der aktuelle Stand ließ sich nicht verschlüsseln");
            return;
        }
        keep(std::move(*envelope));
    });
}

void DataManagement::takeOver(const std::string& name, const std::string& text) {
    restoring_ = false;
    const BackupEntry* b = backupByName(name);
    const std::string when = b ? stampLabel(b->stampMs) : name;
    State fresh;
    if (loadState(fresh, std::string_view(text), core_.localTime()) != LoadResult::Merged) {
        core_.texts.pure();
        core_.frame.toast("Sicherung nicht lesbar – es wurde nichts geändert");
        return;
    }
    core_.undo.pushUndoWithDocMeta();
    core_.state.root = std::move(fresh.root);
    core_.texts.touchAll();
    core_.audit.audit("System", "Sicherung wiederhergestellt", "Stand vom " + when);
    core_.persist.saveState();
    listed_ = false;
    core_.refreshAfterStateChange();
    core_.frame.toast("Stand vom " + when + " wiederhergestellt");
}

}  // namespace meridal
