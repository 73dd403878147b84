#include "state/transfer.hpp"

#include "shell/core.hpp"
#include "shell/dates.hpp"
#include "shell/download.hpp"
#include "state/json_write.hpp"

namespace meridal {
namespace {

constexpr const char* kFields[] = {"assessments", "register", "docs", "docMeta", "customDocs", "bia",
                                   "riskControls", "riskNis2", "lieferanten", "lieferantenAssessments",
                                   "auditLog", "settings"};
constexpr const char* kImportFailed = "Import fehlgeschlagen: ungültige Datei";
constexpr const char* kImportWrongPassword = "Import fehlgeschlagen: falsches Passwort oder beschädigte Datei";

bool isListField(std::string_view f) { return f == "customDocs" || f == "lieferanten" || f == "auditLog"; }

void indent(std::string& out, int depth) {
    out += '\n';
    out.append(std::size_t(depth) * 2, ' ');
}

void writeIndented(std::string& out, const json::value& v, int depth, bool& nonFinite) {
    if (v.is_object()) {
        const auto& o = v.get_object();
        if (o.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto& kv : o) {
            if (!first) out += ',';
            first = false;
            indent(out, depth + 1);
            writeJsonString(out, kv.key());
            out += ": ";
            writeIndented(out, kv.value(), depth + 1, nonFinite);
        }
        indent(out, depth);
        out += '}';
    } else if (v.is_array()) {
        const auto& a = v.get_array();
        if (a.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& el : a) {
            if (!first) out += ',';
            first = false;
            indent(out, depth + 1);
            writeIndented(out, el, depth + 1, nonFinite);
        }
        indent(out, depth);
        out += ']';
    } else {
        writeValue(out, v, nonFinite);
    }
}

}  // namespace

std::string toJsonIndented(const json::value& v) {
    std::string out;
    bool nonFinite = false;
    writeIndented(out, v, 0, nonFinite);
    return out;
}

std::string Transfer::dateStamp() const { return isoDate(civilFromEpochMs(core_.ports.clock.nowMs())); }

json::object Transfer::_exportPayload() const {
    json::object p;
    p["_meta"] = json::object{{"app", "VdS10100-Standalone"},
                              {"appVersion", APP_VERSION},
                              {"schema", SCHEMA_VERSION},
                              {"exported", isoTimestamp(core_.ports.clock.nowMs())}};
    for (const char* f : kFields) {
        auto it = core_.state.root.find(f);
        p[f] = it != core_.state.root.end() ? it->value() : json::value(nullptr);
    }
    return p;
}

void Transfer::exportAll() {
    const std::string text = toJsonIndented(_exportPayload());
    downloadFile(core_, "VdS10100_Stand_" + dateStamp() + ".json", text, "application/json;charset=utf-8");
    // In the host the save dialog's answer speaks for itself.
    if (!core_.inHost()) core_.frame.toast("Gesamtstand exportiert");
}

void Transfer::backupEnc() {
    // The payload as it stands at the click, before the password is asked for again.
    auto text = std::make_shared<std::string>(toJson(json::value(_exportPayload())));
    auto& enc = core_.enc;
    enc.encGateThen(core_.ports.storage.get(STORAGE_KEY), [this, text](std::optional<std::string>) {
        auto& e = core_.enc;
        if (!e.active()) {
            core_.frame.toast("Verschlüsselte Sicherung benötigt ein aktives Master-Passwort");
            return;
        }
        e.encWrap(*text, [this](std::optional<std::string> envelope) {
            if (!envelope) {
                core_.frame.toast("Verschlüsselte Sicherung fehlgeschlagen: Fehler");
                return;
            }
            downloadFile(core_, "VdS10100_Sicherung_" + dateStamp() + ".vdsenc", *envelope, "application/octet-stream");
            if (!core_.inHost()) core_.frame.toast("Verschlüsselte Sicherung erstellt");
        });
    });
}

void Transfer::importAll() {
    core_.ports.fileChooser.pick(".json,.vdsenc,application/json", [this](std::optional<FileChooser::Picked> f) {
        if (f && f->unreadable) core_.frame.toast("Datei konnte nicht gelesen werden");
        else if (f) importText(f->bytes);
    });
}

void Transfer::importText(const std::string& bytes) {
    const std::string_view text = withoutBom(bytes);
    auto& frame = core_.frame;
    if (encIsEnvelope(text)) {
        auto& enc = core_.enc;
        if (!enc.encSecure()) {
            frame.toast("Verschlüsselte Sicherung kann nur in der Desktop-App importiert werden");
            return;
        }
        auto env = parseEnvelope(text);
        enc.askPassword("Master-Passwort der verschlüsselten Sicherung eingeben:", [this, env](std::optional<std::string> pw) {
            if (!pw || pw->empty()) {
                core_.frame.toast("Import abgebrochen");
                return;
            }
            if (!env) {
                core_.frame.toast(kImportWrongPassword);
                return;
            }
            // The backup's password leaves the current encryption as it is.
            core_.enc.unwrapWithPassword(*pw, *env, [this](std::optional<std::string> plain, int key) {
                if (key) core_.ports.crypto.dropKey(key);
                json::error_code ec;
                json::value v = plain ? json::parse(withoutBom(*plain), ec) : json::value();
                if (!plain || ec || !_applyImportPayload(std::move(v))) core_.frame.toast(kImportWrongPassword);
            });
        });
        return;
    }
    json::error_code ec;
    json::value v = json::parse(text, ec);
    if (ec || !_applyImportPayload(std::move(v))) frame.toast(kImportFailed);
}

bool Transfer::_applyImportPayload(json::value payload) {
    // Anything but a record changes nothing (a list, a number, another envelope).
    if (!payload.is_object() || isEnvelope(payload)) return false;
    auto& in = payload.as_object();
    // A field of the wrong kind keeps the current value rather than being emptied by the
    // normalisation; fields missing in the file keep theirs anyway.
    json::object taken;
    for (auto& kv : in) {
        const std::string_view k = kv.key();
        bool known = false;
        for (const char* f : kFields) known = known || k == f;
        if (!known) {
            if (k != "_meta") taken[k] = std::move(kv.value());
            continue;
        }
        const bool fits = isListField(k) ? kv.value().is_array() : kv.value().is_object();
        if (fits) taken[k] = std::move(kv.value());
    }
    core_.undo.pushUndo();
    const bool newTrail = taken.contains("auditLog");
    json::array trail = newTrail ? core_.state.list("auditLog") : json::array();
    loadState(core_.state, toJson(taken), core_.localTime());
    if (newTrail) {
        // The file's trail comes in, but what happened here since (a reset before the import) stays.
        auto& log = core_.state.list("auditLog");
        std::string newest;
        for (const auto& e : log)
            if (e.is_object()) newest = std::max(newest, textOf(findKey(e.get_object(), "ts")));
        for (auto& e : trail)
            if (e.is_object() && textOf(findKey(e.get_object(), "ts")) > newest) log.push_back(std::move(e));
    }
    core_.texts.touchAll();
    core_.audit.audit("System", "Stand importiert", "Gesamtstand aus Datei übernommen");
    core_.persist.saveState();
    core_.refreshAfterStateChange();
    core_.frame.toast("Stand importiert");
    return true;
}

void Transfer::resetAll() {
    ConfirmOptions o;
    o.title = "Alles zurücksetzen?";
    o.danger = true;
    o.message = "WARNUNG: „Alles zurücksetzen“ löscht ALLE Eingaben dieser Anwendung — Anforderungen, Register, Risiken, BIA, "
                "Lieferanten, Dokumente und Stammdaten. Diese Aktion kann nicht rückgängig gemacht werden (nur „Rückgängig“ / "
                "Strg+Z im selben Sitzungsfenster). Vorher ggf. „Alles exportieren“.";
    o.confirmText = "Weiter";
    auto step2 = std::make_shared<ConfirmOptions>();
    step2->title = "Letzte Sicherheitsabfrage";
    step2->danger = true;
    step2->message = "Möchten Sie wirklich ALLE Daten unwiderruflich zurücksetzen?";
    step2->confirmText = "Ja, alles zurücksetzen";
    o.step2 = step2;
    core_.frame.uiConfirm(std::move(o), [this] { resetNow(); });
}

void Transfer::resetNow() {
    core_.undo.pushUndo();
    core_.state.root = initialState();
    loadState(core_.state, std::nullopt, core_.localTime());
    // The initial record's own normalisation may not add entries: the trail holds exactly this one.
    core_.state.list("auditLog").clear();
    core_.texts.touchAll();
    core_.audit.audit("System", "Alles zurückgesetzt", "Alle Eingaben gelöscht");
    core_.persist.persistState();
    core_.refreshAfterStateChange();
    core_.ports.dom.setValue("#reqSearch", "");
    core_.frame.toast("Zurückgesetzt");
}

}  // namespace meridal
