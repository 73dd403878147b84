#pragma once
// The "Anforderungen" tab: filter sidebar, key figures, grouped requirement cards with
// status, comment, evidence and attachments.
//
// The list is drawn once per grouping and order; filters, searches and collapsing patch it:
// group bodies are built when first opened, non-matching cards are hidden by key, and a
// status change touches only its card, its group and the counters.
#include <set>
#include <string>
#include <vector>

#include "platform/ports.hpp"
#include "requirements/assessment.hpp"
#include "shell/dates.hpp"

namespace meridal {

class Core;
class Router;
struct Anforderung;
struct Event;

// The style of a bar filled to p %.
std::string percentWidth(int p);

class RequirementsView {
public:
    explicit RequirementsView(Core& core) : core_(core) {}

    std::string render();    // the whole view
    void renderList();       // key figures and list only (the sidebar keeps its focus)
    // Filter or search changed: patch the drawn list when its layout still fits, else redraw it.
    void applyFilter();
    void renderSidebarCounts();

    void updateCardStatus(const std::string& id, const std::string& status);
    void toggleDetail(const std::string& id);
    void toggleGroup(int index);
    void setAllCollapsed(bool collapse);
    void onTextInput(const std::string& id, const std::string& field, const std::string& value);
    // "Nachweis gültig bis": a wrong date is refused and the old value shown again.
    void setEvidenceDate(const std::string& id, const std::string& typed);
    void fillEvidenz(const std::string& id);
    void addImages(const std::string& id, std::vector<Images::Picked> images);
    void addLink(const std::string& id);
    void removeAttachment(const std::string& id, const char* list, int index);
    void openLightbox(const std::string& id, int index);
    void closeLightbox();
    bool lightboxOpen() const { return lightboxOpen_; }
    void openStatusMenu(const std::string& id);
    void closeStatusMenu();
    bool statusMenuOpen() const { return !statusMenuFor_.empty(); }
    void instantNis2();

    // Entry points for the overview, reports and search.
    void dashFilterByStatus(const std::string& status);
    void dashFilterByEvidence(const std::string& which);  // "abgelaufen" or "bald"
    void dashJumpToClause(const std::string& id);
    void normJumpToClause(const std::string& klausel);
    // The project plan's chapter step: filters reset, the chapter's groups open, its head on top.
    void jumpToChapter(const std::string& kapitel);

    void registerRoutes(Router& r);
    // Cross-cutting reactions: a click elsewhere closes the status menu.
    void onAnyEvent(const Event& e);

    struct RenderedGroup {
        std::string key;
        bool info = false;
        bool built = false;             // the body's cards are in the document
        std::vector<std::string> ids;   // every card the group can show, in display order
        std::vector<std::string> shown; // the ones the filter lets through
    };
    const std::vector<RenderedGroup>& renderedGroups() const { return rendered_; }
    int listRenders() const { return listRenders_; }

    // The list under the stored filters, the evidence filter against today's date.
    std::vector<const Anforderung*> filtered();
    CivilDate today() const;

private:
    std::string sidebarHtml();
    std::string evidenceBadgeHtml(const std::string& id);
    std::string evidenceFieldHtml(const std::string& id);
    void refreshEvidence(const std::string& id);
    std::string sidebarBodyHtml();
    std::string mainHtml();
    std::string kpiHtml(const std::vector<const Anforderung*>& list);
    void patchKpis(const std::vector<const Anforderung*>& list);
    std::string listHtml();
    std::string groupHeadHtml(std::size_t index);
    std::string groupBodyHtml(std::size_t index);
    std::string cardHtml(const Anforderung& a, bool hidden);
    std::string detailHtml(const Anforderung& a);
    std::string attachHtml(const std::string& id);
    std::string statusMenuHtml(const std::string& id);
    void refreshAttachments(const std::string& id);
    void updateGroupHead(std::size_t index);
    bool groupOpen(std::size_t index) const;
    void showGroupState(std::size_t index);
    int groupOf(const std::string& id) const;
    void resetFilters();
    void setSetting(const char* key, const std::string& value);
    void storeImage(const std::string& id, const std::string& dataUrl, const std::string& name);

    Core& core_;
    std::set<std::string> openDetails_;
    std::vector<RenderedGroup> rendered_;
    std::vector<std::string> labels_;   // heading of each drawn group
    std::set<std::string> shownIds_;
    std::string layoutKey_;             // grouping and order the drawn list follows
    bool filterActive_ = false;
    // Collapsed by hand while a filter keeps every group open; not stored.
    std::set<std::string> filterCollapsed_;
    std::string statusMenuFor_;
    int listRenders_ = 0;
    ReqKpis kpisDrawn_;                 // the figures the KPI block shows
    bool lightboxOpen_ = false;
};

}  // namespace meridal
