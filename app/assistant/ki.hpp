#pragma once
// The local language-model bridge without the page: settings, address check, keywords,
// retrieval over the system's own texts, prompt assembly and the streamed answer's line cutter.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/text.hpp"
#include "state/state.hpp"

namespace meridal {

inline constexpr const char* KI_DISCLAIMER = "KI-Entwurf — fachlich/juristisch prüfen. Keine Rechtsberatung.";
inline constexpr std::size_t KI_CTX_BUDGET = 6000;
inline constexpr const char* KI_BASE_FOREIGN = "Basis-URL muss auf diesem Rechner liegen (localhost/127.0.0.1)";

// The normalised configuration record `settings.ki` (repaired in place).
json::object& ensureKiSettings(State& s);
// The base address without trailing slashes.
std::string kiBaseUrl(State& s);
// Only plain HTTP to this machine: http://localhost or http://127.0.0.1 with an optional port,
// no user part, no backslash or blank anywhere.
bool kiBaseAllowed(std::string_view base);

// Register columns by heading: `fieldOf` names the field of a heading (lower-cased and trimmed;
// its first matching rule decides, -1 for none); when several headings name one field, the
// rightmost counts. Fields without a heading keep their default in `cols`.
template <std::size_t N, class FieldOf>
std::array<std::size_t, N> kiColumnsByHeading(const std::vector<std::string_view>& headings, std::array<std::size_t, N> cols,
                                              FieldOf fieldOf) {
    for (std::size_t i = 0; i < headings.size(); ++i)
        if (const int f = fieldOf(trim(lowerDe(headings[i]))); f >= 0 && std::size_t(f) < N) cols[std::size_t(f)] = i;
    return cols;
}

std::vector<std::string> kiKeywords(std::string_view question);
// How many of the keywords occur in the lower-cased text (each once).
int kiScore(std::string_view text, const std::vector<std::string>& keywords);

struct KiSource {
    std::string label;
    std::string jumpKind;  // "reg", "req", "doc", "tab" or empty
    std::string jumpValue;
};
struct KiChunk {
    std::string title, text;
};
struct KiRetrieval {
    std::vector<KiChunk> chunks;
    std::vector<KiSource> used;
};
KiRetrieval kiRetrieve(State& s, const std::vector<std::string>& keywords, std::size_t perGroup = 3);

struct KiActiveContext {
    std::string label, text;
    KiSource jump;
    std::vector<KiSource> extra;
};
struct KiContext {
    std::string text;
    std::vector<KiSource> sources;
    std::vector<std::string> keywords;
};
// `summary` is the state summary (may be empty).
KiContext kiBuildContext(State& s, std::string_view question, const std::string& summary, const KiActiveContext* active);
// Cut at KI_CTX_BUDGET code points with "\n…(gekürzt)".
std::string kiCutContext(std::string_view text);

std::string kiSystemPrompt();
struct KiMessage {
    std::string role, content;
};
// The request body of a chat call.
std::string kiChatBody(std::string_view model, const std::vector<KiMessage>& messages, bool stream);

// Cuts a streamed body at line feeds; every complete line that parses as JSON is handed on, the
// remainder at the end of the body.
class KiLineCutter {
public:
    using OnObject = std::function<void(const json::object&)>;
    void feed(std::string_view text, const OnObject& on);
    void finish(const OnObject& on);

private:
    void line(std::string_view l, const OnObject& on);
    std::string rest_;
};
// `message.content` when it is text, else empty.
std::string kiContentOf(const json::object& o);
// The model names of a /api/tags answer; none when the body is not a JSON object.
std::optional<std::vector<std::string>> kiModelNames(std::string_view body);

}  // namespace meridal
