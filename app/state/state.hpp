#pragma once
// The one state record: an ordered JSON tree that keeps key order and unknown keys.
#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/text.hpp"

namespace meridal {

namespace json = boost::json;

inline constexpr const char* STORAGE_KEY = "vds10100_standalone_v1";
inline constexpr const char* DATADIR_KEY = "vds10100_datadir";
inline constexpr const char* EDITOR_KEY = "vds10100_editor";
inline constexpr const char* ZOOM_KEY = "vds10100_zoom";
inline constexpr int SCHEMA_VERSION = 2;
inline constexpr int DATASET_VERSION = 3;
inline constexpr std::size_t AUDIT_MAX = 2000;
inline constexpr const char* ENVELOPE_FORMAT = "vds-aes-gcm-1";
inline constexpr const char* KI_DEFAULT_BASE = "http://localhost:11434";
inline constexpr const char* KI_DEFAULT_MODEL = "korvant-nis2";
inline constexpr const char* KI_DEFAULT_EMBED = "bge-m3";

struct State {
    json::object root;
    std::size_t lastSavedSize = 0;  // reserves the next saved text
    // What the last load's migrations changed: to be saved, and what to tell the user.
    bool migrated = false;
    std::vector<std::string> migrationNotes;

    json::object& settings() { return root["settings"].as_object(); }
    const json::object& settings() const { return root.at("settings").as_object(); }
    json::object& field(std::string_view key) { return root[key].as_object(); }
    json::array& list(std::string_view key) { return root[key].as_array(); }
    const json::array& list(std::string_view key) const { return root.at(key).as_array(); }
};

// Every top-level field at its empty value and the initial settings.
json::object initialState();
json::object blankKunde();
json::object& ensureKunde(State& s);

// Local-time facts loadState needs (the planning start defaults to this week's Monday).
struct LocalTime {
    std::int64_t nowMs = 0;
    int utcOffsetMinutes = 0;
};
std::string mondayOfWeek(const LocalTime& t);

enum class LoadResult {
    Nothing,     // no text given
    Merged,      // a record was read and merged
    Envelope,    // an encryption envelope: left alone
    Unreadable,  // text that is not a JSON object: ignored
};

// Parses and merges `text` into `s`, then normalises and migrates. Never throws. A leading
// byte-order mark is accepted. `dropped` receives the top-level fields whose content was of
// the wrong kind and is lost by the normalisation (an empty value of the wrong kind is not).
LoadResult loadState(State& s, std::optional<std::string_view> text, const LocalTime& t,
                     std::vector<std::string>* dropped = nullptr);

bool isEnvelope(const json::value& v);
bool isEnvelopeText(std::string_view text);

std::string serializeState(const State& s);
// The text to save, made from the kept texts of the parts that did not change: always parses
// back. Non-finite numbers are written as null; none when no parsable text could be made.
class PartTexts;
std::optional<std::string> serializeChecked(State& s, PartTexts& texts);
std::string_view withoutBom(std::string_view text);

// Small typed readers that tolerate any kind.
std::string textOf(const json::value* v);
const json::value* findKey(const json::object& o, std::string_view key);
// The text of a host reply (JSON text): a string, or the first string of a list.
std::optional<std::string> replyText(std::string_view valueJson);

}  // namespace meridal
