#pragma once
// The reporting assistant of the emergency tab: drafts of the NIS-2 early warning, the NIS-2
// report and the GDPR Art. 33 notification (or a first opinion on the duty to report) from the
// master data and optionally one incident of register R19. It has no state of its own beyond
// the incident picked in its panel; its runs are messages of the AI tab's chat.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assistant/ki.hpp"

namespace meridal {

class Core;
class Router;

inline constexpr std::size_t KI_MELDE_FIELDS = 14;
// The R19 column of each incident field (id, detected, reporter, description, classification,
// systems, immediate measures, damage, informed bodies, BSI reports, remediation, cause,
// improvements, status), found by heading; when several headings match one field the
// rightmost counts, a field without one keeps its default position.
std::array<std::size_t, KI_MELDE_FIELDS> kiMeldeColumns(const std::vector<std::string_view>& headings);

// The mandatory fields of the 24-hour template: its bracketed placeholders (2 to 80 characters,
// first occurrence each, in document order) without the document's own administrative ones;
// the fixed eleven fields when the template holds none.
std::vector<std::string> kiMeldeTemplateFields(std::string_view templateHtml);
// The placeholders alone (empty when the template holds none).
std::vector<std::string> kiMeldeTemplateScan(std::string_view templateHtml);
extern const std::array<const char*, 11> KI_MELDE_FALLBACK_FIELDS;

inline constexpr std::string_view KI_MELDE_TEMPLATE = "Vorlage_24h-Erstmeldung-BSI_Meldebericht.md";

class KiMelde {
public:
    explicit KiMelde(Core& core) : core_(core) {}

    struct Incident {
        std::size_t row = 0;
        std::string id;         // the incident id, or "Zeile " + row number from 1
        std::string shortText;  // description, else classification, else systems; at most 60 characters + "…"
        std::string label;
    };
    struct Context {
        std::string text;
        std::vector<KiSource> sources;
        std::string label;
    };
    struct Prompt {
        std::string prompt, label;
        std::vector<KiSource> sources;
        std::string contextText;
    };

    // The panel between the intro and section A; empty while no local model answers.
    std::string notfallMeldeAssistHTML();
    std::vector<Incident> kiMeldeIncidents();
    // Without a row, or with a row whose incident fields are all blank: the generic draft.
    Context kiMeldeContext(std::optional<std::size_t> row);
    Prompt kiMeldePrompt(std::optional<std::size_t> row);
    Prompt kiMeldeCheckPrompt(std::optional<std::size_t> row);
    void kiMeldeAssist(std::optional<std::size_t> row);
    void kiMeldeCheck(std::optional<std::size_t> row);
    // `mode` "draft" or "check": to the AI tab, then the run, or the connection test and a hint.
    void notfallRunMeldeAssist(std::optional<std::size_t> row, std::string_view mode);
    void registerRoutes(Router& r);

    std::optional<std::size_t> selected() const { return selected_; }

private:
    void run(std::optional<std::size_t> row, bool check);
    Core& core_;
    std::optional<std::size_t> selected_;  // the incident picked in the panel (R19 row index)
};

}  // namespace meridal
