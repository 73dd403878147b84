#pragma once
// The "Anforderungen" tab: filter sidebar, key figures, grouped requirement cards with
// status, comment, evidence and attachments.
#include <set>
#include <string>
#include <vector>

#include "platform/ports.hpp"

namespace meridal {

class Core;
class Router;
struct Anforderung;

class RequirementsView {
public:
    explicit RequirementsView(Core& core) : core_(core) {}

    std::string render();    // the whole view
    void renderList();       // key figures and list only (the sidebar keeps its focus)
    void renderSidebarCounts();

    void updateCardStatus(const std::string& id, const std::string& status);
    void toggleDetail(const std::string& id);
    void onTextInput(const std::string& id, const std::string& field, const std::string& value);
    void fillEvidenz(const std::string& id);
    void addImages(const std::string& id, std::vector<Images::Picked> images);
    void addLink(const std::string& id);
    void removeAttachment(const std::string& id, const char* list, int index);
    void openLightbox(const std::string& id, int index);
    void closeLightbox();
    bool lightboxOpen() const { return lightboxOpen_; }
    void instantNis2();

    // Entry points for the overview, reports and search.
    void dashFilterByStatus(const std::string& status);
    void dashJumpToClause(const std::string& id);
    void normJumpToClause(const std::string& klausel);

    void registerRoutes(Router& r);

    struct RenderedGroup {
        std::vector<std::string> ids;
    };
    const std::vector<RenderedGroup>& renderedGroups() const { return rendered_; }
    int listRenders() const { return listRenders_; }

private:
    std::string sidebarHtml();
    std::string mainHtml();
    std::string kpiHtml(const std::vector<const Anforderung*>& list);
    std::string listHtml(const std::vector<const Anforderung*>& list);
    std::string cardHtml(const Anforderung& a);
    std::string detailHtml(const Anforderung& a);
    std::string attachHtml(const std::string& id);
    void refreshAttachments(const std::string& id);
    void updateGroupBars();
    void resetFilters();
    void setSetting(const char* key, const std::string& value);
    void storeImage(const std::string& id, const std::string& dataUrl, const std::string& name);

    Core& core_;
    std::set<std::string> openDetails_;
    std::vector<RenderedGroup> rendered_;
    int listRenders_ = 0;
    bool lightboxOpen_ = false;
};

}  // namespace meridal
