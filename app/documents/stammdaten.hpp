#pragma once
// Master data ("Stammdaten") and the placeholder filling of documents from it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/state.hpp"

namespace meridal {

class Core;
class Router;

inline constexpr std::size_t STAMM_LOGO_MAX_BYTES = 1500000;

struct StammEntry {
    std::vector<std::string_view> spellings;  // without the brackets
    std::string value;                         // trimmed; empty entries are not applied
};
// The placeholder table for a master-data record, in table order; `today` is "DD.MM.YYYY".
std::vector<StammEntry> docStammMap(const json::object& kunde, const std::string& today);

struct FilledHtml {
    std::string html;
    int count = 0;
};
// Every "[spelling]" (blanks inside the brackets allowed, any letter case) of an entry with a
// value becomes the HTML-escaped value; entries run in table order over the text filled so far.
FilledHtml docFillPlaceholders(std::string_view html, const json::object& kunde, const std::string& today);
// Known spellings still present, each once, in table order (whether or not a value exists).
std::vector<std::string> docOpenPlaceholders(std::string_view html);

// Size of the data a data URL carries (Base64 or percent-encoded), in bytes.
std::size_t dataUrlBytes(std::string_view dataUrl);

// The "Stammdaten" tab.
class StammdatenView {
public:
    explicit StammdatenView(Core& core) : core_(core) {}

    std::string render();
    // One field as typed: the first input of a burst records one undo step.
    void commitStammField(const std::string& field, const std::string& value);
    void pickLogo();
    void handleStammLogo(const std::string& name, const std::string& dataUrl);
    void removeStammLogo();
    void registerRoutes(Router& r);

private:
    std::string logoPreviewHtml();
    Core& core_;
};

}  // namespace meridal
