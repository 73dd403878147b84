#pragma once
// The "Risiko" tab: one card per risk joining the R9 assessment, the R10 treatment, the
// implementing documents and registers and the NIS-2 Art. 21 letters. Every field edit goes
// into its R9/R10 cell through the heading resolver; the raw tables stay below, collapsed.
//
// Only open cards carry a body (with its selectors of ~120 options), the cards are a windowed
// list of varying heights (#rkList), the raw-data block is built when it opens and the selectors
// of its implementation table get their options on focus, so a register of thousands of risks
// puts a screenful of summary lines into the document.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "risk/evaluation.hpp"

namespace meridal {

class Core;
class Router;
struct Event;

struct RiskFilter {
    std::string stufe = "alle", status = "alle", kategorie = "alle";
    std::string sort = "stufe";  // "stufe", "status", "kategorie"
};
// Risks passing every filter, sorted by the chosen key, then by id (character code).
std::vector<const RiskRecord*> ckApplyFilterSort(const std::vector<RiskRecord>& list, const RiskFilter& f);

// Chip text of a library document: leading number as badge, the rest shortened.
struct DocChipLabel {
    std::string badge, label;
};
DocChipLabel docChipLabel(std::string_view file);
// The options of the "+ Dokument…" / "+ Register…" selectors: what is not linked yet.
struct RiskControls;
std::string docOptionsHtml(const RiskControls& c);
std::string regOptionsHtml(const RiskControls& c);
// The library key of a linked document: the name as given, else with ".md".
std::string docChipKey(std::string_view file);

class RiskView {
public:
    explicit RiskView(Core& core) : core_(core) {}

    std::string renderRisiko();
    // After a redraw: the cards go into their windowed list, the field that held the focus gets it back.
    void mounted();
    // To one risk's card: the tab, the card opened and scrolled into view (mounted first when
    // it is far from the view); filters that hide it are reset.
    void revealRisk(const std::string& key);
    // The raw-data block with R9, R10 and the implementation table; a jump to R9/R10 opens it.
    void openRawData();
    bool rawDataOpen() const { return rawOpen_; }
    std::string riskControlsHTML(int nr);  // empty for registers other than 9 and 10; rows by showImplRows
    void showImplRows();
    void refreshUmsetzung();               // after R9/R10 rows were added or deleted
    // To a library document: the Dokumente tab, its card, then the editor or the template.
    void openDocChip(const std::string& file);

    void registerRoutes(Router& r);
    const RiskFilter& filter() const { return filter_; }
    // Letters proposed by the assistant, added like the selector adds one; one change-log entry.
    void addNis2Letters(const std::string& key, const std::vector<char>& letters);

private:
    std::string filterBarHtml(const std::vector<RiskRecord>& all, std::size_t shown);
    std::string cardHtml(const RiskRecord& r);
    std::string cardInnerHtml(const RiskRecord& r);
    std::string summaryHtml(const RiskRecord& r);
    std::string cardBodyHtml(const RiskRecord& r);
    std::string textField(const RiskRecord& r, const char* field, const char* label, const std::string& value,
                          const char* placeholder);
    std::string selectField(const RiskRecord& r, const char* field, const char* label, const std::string& value,
                            const std::vector<std::string_view>& options);
    std::string linksHtml(const RiskRecord& r);
    std::string nis2Html(const RiskRecord& r);
    std::string templatesHtml();
    struct ImplRisk {
        std::string id, label;
        std::size_t index;  // the R9 row
    };
    std::vector<ImplRisk> implRisks();  // R9's distinct ids with their labels
    std::string implRowHtml(const ImplRisk& r);

    void toggleCard(const std::string& key);
    // A selector changes level, value and matrix: the tab is drawn again. A text field changes
    // at most the summary line, which is patched, so the field the focus moved to keeps its
    // selection and caret.
    void editField(const std::string& key, const std::string& field, const std::string& value, bool isSelect);
    void afterLinkChange(bool changed, const std::string& area, const std::string& action, const std::string& detail);
    void redraw();
    void scheduleRedraw();
    // The card's markup handed to the windowed list again, after it was patched in place.
    void keepCard(const RiskRecord& r);

    Core& core_;
    RiskFilter filter_;
    std::set<std::string> open_;                // open cards by risk key
    std::vector<std::string> order_;            // keys of the cards in the list, in its order
    std::vector<std::string> cards_;            // their markup, until mounted() hands it to the page
    std::map<std::string, std::string> shown_;  // "key|field" → the value the field was drawn with
    std::string focused_;                       // selector of the cockpit field holding the focus
    bool rawOpen_ = false;
};

}  // namespace meridal
