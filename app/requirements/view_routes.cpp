// Events of the requirements tab. A card carries its id once (data-card); every control
// inside it finds the id through the event's target chain.
#include <cstdlib>

#include "requirements/assessment.hpp"
#include "requirements/view.hpp"
#include "shell/core.hpp"

namespace meridal {
namespace {

constexpr int kSearchDebounceMs = 220;

std::string cardId(const Event& e) {
    const std::string* id = e.data("card");
    return id ? *id : std::string();
}

int indexOf(const EventNode& n) {
    const std::string* v = n.get("idx");
    return v ? std::atoi(v->c_str()) : -1;
}

bool activates(const Event& e) { return e.key == "Enter" || e.key == " "; }

}  // namespace

void RequirementsView::onAnyEvent(const Event& e) {
    if (e.type == "click" && statusMenuOpen() && !e.withData("stpick") && !e.withData("stmenu")) closeStatusMenu();
}

void RequirementsView::registerRoutes(Router& r) {
    r.onData("click", "lightbox", [this](const Event& e, const EventNode&, EventResult&) {
        if (!e.withData("lightboxImg")) closeLightbox();
    });
    // The lightbox is a dialog of the frame (Escape closes it there); the status menu is not.
    r.onAny("keydown", [this](const Event& e, EventResult& res) {
        if (e.key != "Escape" || !statusMenuOpen()) return false;
        closeStatusMenu();
        res.preventDefault = true;
        return true;
    });
    r.onData("click", "cycle", [this](const Event& e, const EventNode&, EventResult&) {
        const std::string id = cardId(e);
        if (anforderungById(id)) updateCardStatus(id, std::string(nextStatus(statusOf(core_.state, id))));
    });
    r.onData("click", "stmenu", [this](const Event& e, const EventNode&, EventResult&) {
        core_.texts.pure();
        openStatusMenu(cardId(e));
    });
    r.onData("click", "stpick", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string id = cardId(e);
        closeStatusMenu();
        if (anforderungById(id)) updateCardStatus(id, *n.get("stpick"));
        core_.ports.dom.focus("[data-card=\"" + id + "\"] [data-stmenu]");
    });
    r.onData("click", "detailtoggle", [this](const Event& e, const EventNode&, EventResult&) { toggleDetail(cardId(e)); });
    r.onData("click", "fillev", [this](const Event& e, const EventNode&, EventResult&) { fillEvidenz(cardId(e)); });
    r.onData("click", "evimgdel", [this](const Event& e, const EventNode& n, EventResult&) {
        removeAttachment(cardId(e), "evAttach", indexOf(n));
    });
    r.onData("click", "evlinkdel", [this](const Event& e, const EventNode& n, EventResult&) {
        removeAttachment(cardId(e), "evLinks", indexOf(n));
    });
    r.onData("click", "evview", [this](const Event& e, const EventNode& n, EventResult&) { openLightbox(cardId(e), indexOf(n)); });
    r.onData("click", "evimg", [this](const Event& e, const EventNode&, EventResult&) {
        const std::string id = cardId(e);
        core_.ports.images.pick([this, id](std::vector<Images::Picked> picked) { addImages(id, std::move(picked)); });
    });
    r.onData("click", "evlink", [this](const Event& e, const EventNode&, EventResult&) { addLink(cardId(e)); });
    r.onData("images", "card", [this](const Event& e, const EventNode& n, EventResult&) {
        std::vector<Images::Picked> picked;
        for (std::size_t i = 0; i < e.files.size(); ++i)
            picked.push_back({i < e.fileNames.size() ? e.fileNames[i] : std::string("Bild"), e.files[i]});
        addImages(*n.get("card"), std::move(picked));
    });
    r.onData("input", "field", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string id = cardId(e);
        if (!id.empty() && e.value) onTextInput(id, *n.get("field"), *e.value);
    });
    r.onData("change", "evvalid", [this](const Event& e, const EventNode&, EventResult&) {
        setEvidenceDate(cardId(e), e.value.value_or(""));
    });
    r.onData("input", "reqsearch", [this](const Event& e, const EventNode&, EventResult&) {
        setSetting("search", e.value.value_or(""));
        core_.ports.timers.start("debounceRender", kSearchDebounceMs, [this] {
            core_.persist.saveState();
            applyFilter();
        });
    });
    r.onData("change", "reqfilter", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string key = *n.get("reqfilter");
        if (key != "filterStatus" && key != "filterVerb" && key != "filterTier" && key != "filterNachweis") return;
        const std::string value = e.value.value_or("alle");
        const std::string old = textOf(findKey(core_.state.settings(), key));
        setSetting(key.c_str(), value);
        core_.persist.saveState();
        core_.ports.dom.setClass("[data-radio=\"" + key + "|" + (old.empty() ? std::string("alle") : old) + "\"]", "checked", false);
        core_.ports.dom.setClass("[data-radio=\"" + key + "|" + value + "\"]", "checked", true);
        applyFilter();
    });
    r.onData("click", "reqreset", [this](const Event&, const EventNode&, EventResult&) {
        resetFilters();
        core_.persist.saveState();
        core_.ports.dom.setHtml("reqSidebar", sidebarBodyHtml());
        applyFilter();
    });
    r.onData("click", "grp", [this](const Event&, const EventNode& n, EventResult&) {
        setSetting("group", *n.get("grp") == "nis2" ? "nis2" : "vds");
        core_.persist.saveState();
        core_.frame.renderView("anforderungen");
    });
    r.onData("click", "reqsort", [this](const Event&, const EventNode& n, EventResult&) {
        setSetting("reqSort", *n.get("reqsort") == "nis2" ? "nis2" : "vds");
        core_.persist.saveState();
        core_.frame.renderView("anforderungen");
    });
    r.onData("click", "grptoggle", [this](const Event&, const EventNode& n, EventResult&) {
        toggleGroup(std::atoi(n.get("grptoggle")->c_str()));
    });
    r.onData("keydown", "grptoggle", [this](const Event& e, const EventNode& n, EventResult& res) {
        if (!activates(e)) return;
        res.preventDefault = true;
        toggleGroup(std::atoi(n.get("grptoggle")->c_str()));
    });
    r.onData("click", "reqcollapse", [this](const Event&, const EventNode& n, EventResult&) {
        setAllCollapsed(*n.get("reqcollapse") == "all");
    });
}

}  // namespace meridal
