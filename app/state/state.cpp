#include "state/state.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "documents/store.hpp"
#include "registers/rows.hpp"
#include "shell/dates.hpp"
#include "state/json_write.hpp"
#include "state/part_texts.hpp"
#include "suppliers/key.hpp"

namespace meridal {
namespace {

constexpr const char* kTopLevel[] = {"assessments", "register", "docs", "docMeta", "customDocs", "bia",
                                     "riskControls", "riskNis2", "lieferanten", "lieferantenAssessments",
                                     "auditLog", "settings"};
constexpr const char* kListFields[] = {"customDocs", "lieferanten", "auditLog"};

bool isListField(std::string_view k) {
    for (const char* f : kListFields)
        if (k == f) return true;
    return false;
}

// JavaScript truthiness: what "only if present" means for the first four fields.
bool truthy(const json::value& v) {
    if (v.is_null()) return false;
    if (v.is_bool()) return v.get_bool();
    if (v.is_int64()) return v.get_int64() != 0;
    if (v.is_uint64()) return v.get_uint64() != 0;
    if (v.is_double()) return v.get_double() != 0 && !std::isnan(v.get_double());
    if (v.is_string()) return !v.get_string().empty();
    return true;
}

json::object defaultKi() {
    return {{"base", KI_DEFAULT_BASE}, {"model", KI_DEFAULT_MODEL}, {"embed", KI_DEFAULT_EMBED}, {"enabled", true}};
}

bool isIsoDateShape(const json::value& v) {
    if (!v.is_string()) return false;
    const auto& s = v.get_string();
    if (s.size() != 10) return false;
    for (std::size_t i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? s[i] != '-' : !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

// parseInt() as the stored settings were written by: leading integer, else nothing.
std::optional<double> parseIntLike(const json::value& v) {
    if (v.is_int64()) return double(v.get_int64());
    if (v.is_uint64()) return double(v.get_uint64());
    if (v.is_double()) {
        const double d = v.get_double();
        if (!std::isfinite(d)) return std::nullopt;
        return std::trunc(d);
    }
    if (!v.is_string()) return std::nullopt;
    std::string s = trim(std::string_view(v.get_string()));
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    double n = 0;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        n = n * 10 + (s[i++] - '0');
        ++digits;
    }
    if (!digits) return std::nullopt;
    return neg ? -n : n;
}

void forceObject(json::object& o, std::string_view key) {
    if (!o[key].is_object()) o[key] = json::object();
}

void migrateLegacySuppliers(State& s) {
    auto& assessments = s.field("lieferantenAssessments");
    for (const auto& el : s.list("lieferanten")) {
        if (!el.is_object()) continue;
        const auto& o = el.get_object();
        // The same key every supplier lookup uses ("ÖKO-Service" → "öko-service").
        const std::string key = lfKey(textOf(findKey(o, "name")));
        if (key.empty() || assessments.contains(key)) continue;
        json::object entry;
        const json::value* kat = findKey(o, "kategorie");
        if (kat && kat->is_string()) entry["kategorie"] = *kat;
        const json::value* old = findKey(o, "assessments");
        entry["assessments"] = old && old->is_array() ? *old : json::array();
        assessments[key] = std::move(entry);
    }
}

// The register rules live beside the catalogue they follow; the document one comes with it.
void migrateDataset(State& s) {
    const RegisterMigration m = migrateRegisterDataset(s);
    s.migrated = s.migrated || m.changed;
    if (m.reseeded) s.migrationNotes.push_back("Risikokatalog auf " + std::to_string(m.reseeded) + " Beispiele aktualisiert");
}
void migrateScrmOwnerRow(State& s) { s.migrated = migrateScrmOwner(s) || s.migrated; }

}  // namespace

const json::value* findKey(const json::object& o, std::string_view key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &it->value();
}

std::string textOf(const json::value* v) {
    if (!v) return {};
    if (v->is_string()) return std::string(v->get_string());
    if (v->is_int64()) return std::to_string(v->get_int64());
    if (v->is_uint64()) return std::to_string(v->get_uint64());
    if (v->is_double()) return json::serialize(*v);
    if (v->is_bool()) return v->get_bool() ? "true" : "false";
    return {};
}

std::optional<std::string> replyText(std::string_view valueJson) {
    json::error_code ec;
    const json::value v = json::parse(valueJson, ec);
    if (ec) return std::nullopt;
    if (v.is_string()) return std::string(v.get_string());
    if (v.is_array() && !v.get_array().empty() && v.get_array()[0].is_string())
        return std::string(v.get_array()[0].get_string());
    return std::nullopt;
}

json::object blankKunde() {
    return {{"organisation", ""}, {"strasse", ""}, {"plz", ""},   {"ort", ""},     {"land", "Deutschland"},
            {"ansprechpartner", ""}, {"rolle", ""}, {"email", ""}, {"telefon", ""}, {"isb", ""},
            {"geltungsbereich", ""}, {"branche", ""}, {"mitarbeiter", ""}, {"logo", ""}};
}

json::object& ensureKunde(State& s) {
    auto& settings = s.settings();
    if (!settings["kunde"].is_object()) settings["kunde"] = blankKunde();
    auto& k = settings["kunde"].as_object();
    for (const auto& [key, value] : blankKunde())
        if (!k.contains(key)) k[key] = value;
    return k;
}

json::object initialState() {
    json::object root;
    for (const char* f : kTopLevel) {
        if (std::string_view(f) == "settings") continue;
        root[f] = isListField(f) ? json::value(json::array()) : json::value(json::object());
    }
    root["settings"] = json::object{{"group", "vds"},   {"filterStatus", "alle"}, {"filterVerb", "alle"},
                                    {"filterTier", "alle"}, {"search", ""},        {"kunde", blankKunde()},
                                    {"onboarding", json::object()}, {"onboardingOpen", json::object()},
                                    {"schulungChecks", json::object()}, {"regext", json::object()},
                                    {"encOffered", false}, {"ki", defaultKi()}};
    return root;
}

std::string mondayOfWeek(const LocalTime& t) {
    const std::int64_t localMs = t.nowMs + std::int64_t(t.utcOffsetMinutes) * 60000;
    std::int64_t days = localMs / 86400000;
    if (localMs % 86400000 < 0) --days;
    // 1970-01-01 was a Thursday: weekday index with Monday = 0.
    const std::int64_t weekday = ((days + 3) % 7 + 7) % 7;
    return isoDate(civilFromEpochMs((days - weekday) * 86400000));
}

bool isEnvelope(const json::value& v) {
    if (!v.is_object()) return false;
    const auto& o = v.get_object();
    const auto* f = findKey(o, "enc");
    if (!f || !f->is_string() || f->get_string() != ENVELOPE_FORMAT) return false;
    for (const char* k : {"ct", "iv", "salt"}) {
        const auto* x = findKey(o, k);
        if (!x || !x->is_string() || x->get_string().empty()) return false;
    }
    return true;
}

bool isEnvelopeText(std::string_view text) {
    json::error_code ec;
    const json::value v = json::parse(withoutBom(text), ec);
    return !ec && isEnvelope(v);
}

std::string_view withoutBom(std::string_view text) {
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
    return text;
}

namespace {
// A value whose loss costs nothing: what a fresh record would hold anyway.
bool emptyish(const json::value& v) {
    if (v.is_object()) return v.get_object().empty();
    if (v.is_array()) return v.get_array().empty();
    return !truthy(v);
}

bool rightKind(std::string_view field, const json::value& v) {
    if (field == "settings") return v.is_object();
    return isListField(field) ? v.is_array() : v.is_object();
}
}  // namespace

LoadResult loadState(State& s, std::optional<std::string_view> text, const LocalTime& t,
                     std::vector<std::string>* dropped) {
    LoadResult result = LoadResult::Nothing;
    if (s.root.empty()) s.root = initialState();
    // Make sure every field exists, in its order, before anything is merged in.
    for (const char* f : kTopLevel)
        if (!s.root.contains(f)) s.root[f] = isListField(f) ? json::value(json::array()) : json::value(json::object());
    if (!s.root["settings"].is_object()) s.root["settings"] = initialState()["settings"];

    if (text) {
        json::error_code ec;
        json::value parsed = json::parse(withoutBom(*text), ec);
        if (ec || !parsed.is_object()) {
            result = LoadResult::Unreadable;
        } else if (isEnvelope(parsed)) {
            result = LoadResult::Envelope;
        } else {
            result = LoadResult::Merged;
            auto& in = parsed.as_object();
            if (dropped)
                for (const char* f : kTopLevel)
                    if (auto it = in.find(f); it != in.end() && !rightKind(f, it->value()) && !emptyish(it->value()))
                        dropped->emplace_back(f);
            // Values are moved out of the parsed tree: records can be tens of megabytes.
            auto take = [&](const char* f, auto accept) {
                auto it = in.find(f);
                if (it != in.end() && accept(it->value())) s.root[f] = std::move(it->value());
            };
            for (const char* f : {"assessments", "register", "docs", "customDocs"}) take(f, truthy);
            for (const char* f : {"docMeta", "bia", "riskControls", "riskNis2", "lieferantenAssessments"})
                take(f, [](const json::value& v) { return v.is_object(); });
            for (const char* f : {"lieferanten", "auditLog"}) take(f, [](const json::value& v) { return v.is_array(); });
            if (auto it = in.find("settings"); it != in.end() && it->value().is_object())
                for (auto& kv : it->value().as_object()) s.settings()[kv.key()] = std::move(kv.value());
            // Keys a newer version wrote survive a load–save cycle.
            for (auto& kv : in) {
                bool known = kv.key() == "_meta";
                for (const char* f : kTopLevel) known = known || kv.key() == f;
                if (!known) s.root[kv.key()] = std::move(kv.value());
            }
        }
    }

    for (const char* f : kTopLevel) {
        if (std::string_view(f) == "settings") continue;
        if (isListField(f)) {
            if (!s.root[f].is_array()) s.root[f] = json::array();
        } else if (!s.root[f].is_object()) {
            s.root[f] = json::object();
        }
    }

    auto& log = s.list("auditLog");
    if (log.size() > AUDIT_MAX) log.erase(log.begin(), log.begin() + std::ptrdiff_t(log.size() - AUDIT_MAX));

    migrateLegacySuppliers(s);

    auto& st = s.settings();
    for (const char* k : {"onboarding", "onboardingOpen", "planTasks", "ganttOpen", "schulungChecks", "regext",
                          "notfall", "regcolorder", "regcolwidth"})
        forceObject(st, k);
    if (!isIsoDateShape(st["planStart"])) st["planStart"] = mondayOfWeek(t);
    if (!st["encOffered"].is_bool()) st["encOffered"] = false;

    if (!st["ki"].is_object()) st["ki"] = json::object();
    auto& ki = st["ki"].as_object();
    const json::object kiDefaults = defaultKi();
    for (const char* k : {"base", "model", "embed"}) {
        const json::value& v = ki[k];
        if (!v.is_string() || isBlank(std::string_view(v.get_string()))) ki[k] = kiDefaults.at(k);
    }
    if (!ki["enabled"].is_bool()) ki["enabled"] = true;

    // Clamped as a double: a huge stored value must not overflow on its way to int.
    double zoom = 100;
    if (auto* z = findKey(st, "regZoom"))
        if (auto n = parseIntLike(*z)) zoom = std::clamp(std::floor(*n / 10.0 + 0.5) * 10, 80.0, 120.0);
    st["regZoom"] = int(zoom);

    ensureKunde(s);

    s.migrated = false;
    s.migrationNotes.clear();
    for (auto* migrate : {&migrateDataset, &migrateScrmOwnerRow}) {
        try {
            migrate(s);
        } catch (...) {
            // A broken migration must not stop the start; the data stay as loaded.
        }
    }
    // Last: the document register takes over register R1 once; saved through the save chain.
    try {
        s.migrated = migrateR1ToDocMeta(s, t) || s.migrated;
    } catch (...) {
    }
    return result;
}

std::string serializeState(const State& s) { return json::serialize(s.root); }

namespace {
bool parses(std::string_view text) {
    json::error_code ec;
    json::parse(text, ec);
    return !ec;
}
}  // namespace

std::optional<std::string> serializeChecked(State& s, PartTexts& texts) {
    // The writer turns non-finite numbers (a stored -1e400 reads as -infinity) into null; only a
    // text in which that happened is parsed back before it may be saved.
    bool nonFinite = false;
    std::string text;
    text.reserve(s.lastSavedSize + s.lastSavedSize / 16 + 64);
    text.push_back('{');
    bool first = true;
    for (const auto& kv : s.root) {
        if (!first) text.push_back(',');
        first = false;
        writeJsonString(text, kv.key());
        text.push_back(':');
        if (!PartTexts::isKeyedField(kv.key()) || !kv.value().is_object()) {
            writeValue(text, kv.value(), nonFinite);
            continue;
        }
        text.push_back('{');
        bool firstPart = true;
        for (const auto& p : texts.parts(s.root, kv.key())) {
            if (!firstPart) text.push_back(',');
            firstPart = false;
            writeJsonString(text, p.key);
            text.push_back(':');
            text += *p.json;
            nonFinite = nonFinite || p.nonFinite;
        }
        text.push_back('}');
    }
    text.push_back('}');
    if (nonFinite && !parses(text)) return std::nullopt;
    s.lastSavedSize = text.size();
    return text;
}


}  // namespace meridal
