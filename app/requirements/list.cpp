// The grouped requirement list: drawn once per grouping and order, then patched.
#include <unordered_map>

#include "requirements/assessment.hpp"
#include "requirements/view.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

std::string grp(std::size_t index) { return "[data-grpidx=\"" + std::to_string(index) + "\"]"; }

std::string layoutKeyOf(const State& s) {
    return textOf(findKey(s.settings(), "group")) + "|" + textOf(findKey(s.settings(), "reqSort"));
}

// The drawn list can show a filter result when every matching card sits in a drawn group of
// the same key, groups and cards in the drawn order (the NIS-2 order may regroup instead).
bool layoutFits(const std::vector<RequirementsView::RenderedGroup>& drawn, const std::vector<ReqGroup>& groups,
                std::vector<int>& indexOf) {
    std::unordered_map<std::string, int> byKey;
    for (std::size_t i = 0; i < drawn.size(); ++i) byKey.emplace(drawn[i].key, int(i));
    int last = -1;
    indexOf.clear();
    for (const auto& g : groups) {
        if (g.info) continue;
        auto it = byKey.find(g.key);
        if (it == byKey.end() || it->second <= last) return false;
        last = it->second;
        const auto& ids = drawn[std::size_t(last)].ids;
        std::size_t pos = 0;
        for (const auto* a : g.items) {
            while (pos < ids.size() && ids[pos] != a->id) ++pos;
            if (pos == ids.size()) return false;
            ++pos;
        }
        indexOf.push_back(last);
    }
    return true;
}

}  // namespace

bool RequirementsView::groupOpen(std::size_t index) const {
    const auto& key = rendered_[index].key;
    if (filterActive_) return !filterCollapsed_.count(key);
    return !groupCollapsed(core_.state, key, false);
}

int RequirementsView::groupOf(const std::string& id) const {
    for (std::size_t g = 0; g < rendered_.size(); ++g)
        for (const auto& x : rendered_[g].shown)
            if (x == id) return int(g);
    return -1;
}

std::string RequirementsView::groupHeadHtml(std::size_t index) {
    const auto& g = rendered_[index];
    long done = 0;
    for (const auto& id : g.shown) done += statusComplete(statusOf(core_.state, id));
    const int degree = pct(done, long(g.shown.size()));
    const std::string idx = std::to_string(index);
    Html h;
    h.open("header", {{"class", "grp-head"}, {"data-grptoggle", idx}, {"tabindex", "0"}, {"role", "button"},
                      {"aria-expanded", groupOpen(index) ? "true" : "false"}})
        .el("span", "▸", {{"class", "caret"}, {"aria-hidden", "true"}})
        .el("span", labels_[index], {{"class", "grp-label"}})
        .el("span", std::to_string(g.shown.size()), {{"class", "grp-count"}})
        .open("span", {{"class", "bar grp-bar"}})
        .el("span", "", {{"class", "bar-fill"}, {"style", percentWidth(degree)}})
        .close()
        .el("span", std::to_string(degree) + "%", {{"class", "grp-pct"}})
        .close();
    return h.str();
}

std::string RequirementsView::groupBodyHtml(std::size_t index) {
    Html h;
    for (const auto& id : rendered_[index].ids)
        if (const Anforderung* a = anforderungById(id)) h.rawTrusted(cardHtml(*a, !shownIds_.count(id)));
    return h.str();
}

std::string RequirementsView::listHtml() {
    ++listRenders_;
    auto& s = core_.state;
    filterActive_ = ReqFilter::of(s).active();
    filterCollapsed_.clear();
    statusMenuFor_.clear();
    layoutKey_ = layoutKeyOf(s);
    const auto filtered = this->filtered();
    shownIds_.clear();
    for (const auto* a : filtered) shownIds_.insert(a->id);

    // Lay out every requirement in the current grouping, so that later filters only patch.
    std::vector<const Anforderung*> all;
    for (const auto& a : anforderungen()) all.push_back(&a);
    std::vector<ReqGroup> layout = groupRequirements(s, all, true);
    auto drawGroups = [this](const std::vector<ReqGroup>& from) {
        rendered_.clear();
        labels_.clear();
        for (const auto& g : from) {
            if (g.info) continue;
            RenderedGroup rg;
            rg.key = g.key;
            for (const auto* a : g.items) rg.ids.push_back(a->id);
            rendered_.push_back(std::move(rg));
            labels_.push_back(g.label);
        }
    };
    drawGroups(layout);
    std::vector<int> indexOf;
    const auto groups = groupRequirements(s, filtered, !filterActive_);
    if (!layoutFits(rendered_, groups, indexOf)) {
        // The filter regroups the list: draw exactly the filtered groups.
        layout = groups;
        drawGroups(layout);
        layoutFits(rendered_, groups, indexOf);
    }
    std::size_t gi = 0;
    for (const auto& g : groups) {
        if (g.info) continue;
        auto& shown = rendered_[std::size_t(indexOf[gi++])].shown;
        for (const auto* a : g.items) shown.push_back(a->id);
    }

    Html h;
    h.el("p", "Keine Anforderungen entsprechen den aktuellen Filtern.",
         {{"id", "reqEmpty"}, {"class", filtered.empty() ? "empty-note" : "empty-note is-hidden"}});
    std::size_t index = 0;
    for (const auto& g : layout) {
        if (g.info) {
            h.open("section", {{"class", "req-group info"}})
                .open("header", {{"class", "grp-head"}})
                .el("span", g.label, {{"class", "grp-label"}})
                .el("span", "Info", {{"class", "tag"}})
                .close()
                .el("p", INFO_GROUP_NOTE, {{"class", "info-note"}})
                .close();
            continue;
        }
        const std::size_t i = index++;
        auto& rg = rendered_[i];
        const bool open = groupOpen(i);
        std::string cls = open ? "req-group" : "req-group collapsed";
        if (rg.shown.empty()) cls += " is-hidden";
        h.open("section", {{"class", cls}, {"data-grpidx", std::to_string(i)}});
        h.rawTrusted(groupHeadHtml(i));
        h.open("div", {{"class", "grp-body"}});
        // Bodies of closed groups are built when they are opened.
        if (open && !rg.shown.empty()) {
            h.rawTrusted(groupBodyHtml(i));
            rg.built = true;
        }
        h.close().close();
    }
    return h.str();
}

void RequirementsView::updateGroupHead(std::size_t index) {
    const auto& g = rendered_[index];
    long done = 0;
    for (const auto& id : g.shown) done += statusComplete(statusOf(core_.state, id));
    const int p = pct(done, long(g.shown.size()));
    auto& dom = core_.ports.dom;
    const std::string sel = grp(index);
    dom.setText(sel + " .grp-count", std::to_string(g.shown.size()));
    dom.setAttr(sel + " .bar-fill", "style", percentWidth(p));
    dom.setText(sel + " .grp-pct", std::to_string(p) + "%");
}

void RequirementsView::showGroupState(std::size_t index) {
    auto& g = rendered_[index];
    auto& dom = core_.ports.dom;
    const std::string sel = grp(index);
    const bool open = groupOpen(index);
    dom.setClass(sel, "collapsed", !open);
    dom.setClass(sel, "is-hidden", g.shown.empty());
    dom.setAttr(sel + " .grp-head", "aria-expanded", open ? "true" : "false");
    if (open && !g.built && !g.shown.empty()) {
        dom.setInnerHtml(sel + " .grp-body", groupBodyHtml(index));
        g.built = true;
    }
}

void RequirementsView::applyFilter() {
    auto& s = core_.state;
    auto& dom = core_.ports.dom;
    if (rendered_.empty() || layoutKeyOf(s) != layoutKey_) {
        renderList();
        return;
    }
    const bool active = ReqFilter::of(s).active();
    const auto filtered = this->filtered();
    const auto groups = groupRequirements(s, filtered, !active);
    std::vector<int> indexOf;
    if (!layoutFits(rendered_, groups, indexOf)) {
        renderList();
        return;
    }
    if (!active) filterCollapsed_.clear();
    filterActive_ = active;
    closeStatusMenu();
    std::set<std::string> shown;
    for (const auto* a : filtered) shown.insert(a->id);
    // Cards already in the document that change visibility; unbuilt bodies use the new set.
    std::vector<std::pair<std::string, bool>> flips;
    for (const auto& g : rendered_) {
        if (!g.built) continue;
        for (const auto& id : g.ids) {
            const bool was = shownIds_.count(id) > 0, now = shown.count(id) > 0;
            if (was != now) flips.emplace_back(id, !now);
        }
    }
    shownIds_ = std::move(shown);
    for (auto& g : rendered_) g.shown.clear();
    std::size_t gi = 0;
    for (const auto& g : groups) {
        if (g.info) continue;
        auto& list = rendered_[std::size_t(indexOf[gi++])].shown;
        for (const auto* a : g.items) list.push_back(a->id);
    }
    if (!flips.empty()) dom.setClassKeyed("#reqList", "card", "is-hidden", flips);
    for (std::size_t i = 0; i < rendered_.size(); ++i) {
        updateGroupHead(i);
        showGroupState(i);
    }
    dom.setClass("#reqList", "filtering", active);
    dom.setClass("#reqEmpty", "is-hidden", !filtered.empty());
    patchKpis(filtered);
}

void RequirementsView::toggleGroup(int index) {
    if (index < 0 || std::size_t(index) >= rendered_.size()) return;
    const std::string& key = rendered_[std::size_t(index)].key;
    const bool open = groupOpen(std::size_t(index));
    if (filterActive_) {
        // A filter keeps every group open; collapsing one by hand lasts while the filter does.
        if (open) filterCollapsed_.insert(key);
        else filterCollapsed_.erase(key);
    } else {
        auto& st = core_.state.settings();
        if (!st["collapsedGroups"].is_object()) st["collapsedGroups"] = json::object();
        st["collapsedGroups"].as_object()[key] = open;
        core_.persist.saveState();
    }
    showGroupState(std::size_t(index));
}

void RequirementsView::setAllCollapsed(bool collapse) {
    auto& st = core_.state.settings();
    if (!st["collapsedGroups"].is_object()) st["collapsedGroups"] = json::object();
    for (const auto& g : rendered_) st["collapsedGroups"].as_object()[g.key] = collapse;
    filterCollapsed_.clear();
    if (collapse && filterActive_)
        for (const auto& g : rendered_) filterCollapsed_.insert(g.key);
    core_.persist.saveState();
    for (std::size_t i = 0; i < rendered_.size(); ++i) showGroupState(i);
}

}  // namespace meridal
