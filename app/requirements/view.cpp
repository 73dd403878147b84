#include "requirements/view.hpp"

#include <map>
#include <tuple>

#include "requirements/assessment.hpp"
#include "requirements/evidence.hpp"
#include "requirements/itact.hpp"
#include "requirements/names.hpp"
#include "shell/core.hpp"
#include "shell/glossary.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

constexpr int kStatusFilterRenderMs = 650;
constexpr int kJumpDelayMs = 60;
constexpr int kNormJumpDelayMs = 80;

std::string card(const std::string& id) { return "[data-card=\"" + id + "\"]"; }

}  // namespace

std::string percentWidth(int p) { return "width:" + std::to_string(p) + "%"; }

void RequirementsView::setSetting(const char* key, const std::string& value) { core_.state.settings()[key] = value; }

std::string RequirementsView::render() {
    Html h;
    h.rawTrusted(sidebarHtml());
    h.open("div", {{"class", "req-main"}}).rawTrusted(mainHtml()).close();
    return h.str();
}

std::string RequirementsView::sidebarHtml() {
    Html h;
    h.open("aside", {{"id", "reqSidebar"}, {"class", "req-sidebar"}, {"aria-label", "Filter"}}).rawTrusted(sidebarBodyHtml()).close();
    return h.str();
}

std::string RequirementsView::sidebarBodyHtml() {
    auto& s = core_.state;
    const ReqFilter f = ReqFilter::of(s);
    const std::string group = textOf(findKey(s.settings(), "group")) == "nis2" ? "nis2" : "vds";
    const std::string sort = textOf(findKey(s.settings(), "reqSort")) == "nis2" ? "nis2" : "vds";
    std::map<std::string, int> statusCount, verbCount, tierCount;
    for (const auto& a : anforderungen()) {
        ++statusCount[statusOf(s, a.id)];
        ++verbCount[a.verbindlichkeit];
        ++tierCount[a.tier];
    }
    const std::string total = std::to_string(anforderungen().size());
    Html h;
    h.leaf("input", {{"type", "search"}, {"id", "reqSearch"}, {"data-reqsearch", "1"}, {"value", f.search},
                     {"placeholder", "Volltextsuche..."}, {"aria-label", "Volltextsuche"}});
    auto toggle = [&](const char* attr, const std::string& current, const char* a, const char* la, const char* b, const char* lb) {
        h.open("div", {{"class", "seg"}});
        h.el("button", la, {{"type", "button"}, {"class", current == a ? "active" : ""}, {attr, a}});
        h.el("button", lb, {{"type", "button"}, {"class", current == b ? "active" : ""}, {attr, b}});
        h.close();
    };
    toggle("data-grp", group, "vds", "VdS-Kapitel", "nis2", "NIS2-Kategorien");
    toggle("data-reqsort", sort, "vds", "VdS-Reihenfolge", "nis2", "NIS-2 aufsteigend");
    auto radios = [&](const char* heading, const char* tipKey, const char* setting, const std::string& chosen,
                      const std::vector<std::string>& values, std::map<std::string, int>& counts, const char* bucket) {
        h.open("div", {{"class", "filter-group"}});
        h.open("h4");
        h.text(heading);
        if (tipKey) h.el("span", "i", {{"class", "info-mark"}, {"title", tipFor(tipKey)}, {"aria-label", "Erläuterung"}});
        h.close();
        auto radio = [&](const std::string& value, const std::string& label, const std::string& count) {
            h.open("label", {{"class", value == chosen ? "radio checked" : "radio"}, {"data-radio", std::string(setting) + "|" + value}});
            if (value == chosen)
                h.leaf("input", {{"type", "radio"}, {"name", setting}, {"value", value}, {"data-reqfilter", setting}, {"checked", ""}});
            else
                h.leaf("input", {{"type", "radio"}, {"name", setting}, {"value", value}, {"data-reqfilter", setting}});
            h.el("span", label, {{"class", "radio-label"}});
            h.el("span", count, {{"class", "cnt"}, {"data-cnt", std::string(bucket) + "|" + value}});
            h.close();
        };
        radio("alle", "Alle", total);
        for (const auto& v : values) radio(v, v, std::to_string(counts[v]));
        h.close();
    };
    std::vector<std::string> statuses(STATUS_OPTIONS.begin(), STATUS_OPTIONS.end());
    radios("Status", nullptr, "filterStatus", f.status, statuses, statusCount, "status");
    radios("Verbindlichkeit", "verbindlichkeit", "filterVerb", f.verb, {"Pflicht", "Empfehlung", "Optional"}, verbCount, "verb");
    radios("Geltungsbereich / Tier", "tier", "filterTier", f.tier, catalogueTiers(), tierCount, "tier");
    {
        // Evidence validity: the values are keys, the labels say what they select.
        const auto n = countEvidence(s, today());
        const std::string chosen = f.nachweis == "abgelaufen" || f.nachweis == "bald" ? f.nachweis : "alle";
        h.open("div", {{"class", "filter-group"}}).el("h4", "Nachweise");
        for (const auto& [value, label, count] : {std::tuple<std::string, std::string, int>{"alle", "Alle", int(anforderungen().size())},
                                                  {"abgelaufen", "abgelaufen", n.expired},
                                                  {"bald", "läuft bald ab", n.soon}}) {
            const bool on = value == chosen;
            h.open("label", {{"class", on ? "radio checked" : "radio"}, {"data-radio", "filterNachweis|" + value}});
            if (on) h.leaf("input", {{"type", "radio"}, {"name", "filterNachweis"}, {"value", value}, {"data-reqfilter", "filterNachweis"}, {"checked", ""}});
            else h.leaf("input", {{"type", "radio"}, {"name", "filterNachweis"}, {"value", value}, {"data-reqfilter", "filterNachweis"}});
            h.el("span", label, {{"class", "radio-label"}});
            h.el("span", std::to_string(count), {{"class", "cnt"}, {"data-cnt", "nachweis|" + value}});
            h.close();
        }
        h.close();
    }
    h.el("button", "Filter zurücksetzen", {{"type", "button"}, {"class", "btn btn-block"}, {"data-reqreset", "1"}});
    return h.str();
}

namespace {

// The figures of the KPI block, each under its own id so that a click patches only what changed.
struct KpiFigure {
    const char* id;
    std::string (*text)(const ReqKpis&);
};
const KpiFigure kKpiFigures[] = {
    {"reqKpiDegree", [](const ReqKpis& k) { return std::to_string(k.degree) + "%"; }},
    {"reqKpiComplete", [](const ReqKpis& k) { return std::to_string(k.complete) + " erfüllt/N.A. · von " + std::to_string(k.shown); }},
    {"reqKpiShown", [](const ReqKpis& k) { return std::to_string(k.shown); }},
    {"reqKpiTotal", [](const ReqKpis& k) { return "von " + std::to_string(k.total) + " gesamt"; }},
    {"reqKpiArbeit", [](const ReqKpis& k) { return std::to_string(k.arbeit); }},
    {"reqKpiTeil", [](const ReqKpis& k) { return std::to_string(k.teil) + " teilweise"; }},
    {"reqKpiOpen", [](const ReqKpis& k) { return std::to_string(k.offen + k.nicht); }},
    {"reqKpiOpenSplit", [](const ReqKpis& k) { return std::to_string(k.offen) + " offen · " + std::to_string(k.nicht) + " nicht erf."; }},
};
std::string kpiText(const char* id, const ReqKpis& k) {
    for (const auto& f : kKpiFigures)
        if (std::string_view(f.id) == id) return f.text(k);
    return {};
}

}  // namespace

std::string RequirementsView::kpiHtml(const std::vector<const Anforderung*>& list) {
    const ReqKpis k = computeKpis(core_.state, list);
    kpisDrawn_ = k;
    Html h;
    h.open("div", {{"class", "kpi"}})
        .el("div", "Compliance (gefiltert)", {{"class", "kpi-label"}})
        .el("div", kpiText("reqKpiDegree", k), {{"id", "reqKpiDegree"}, {"class", "kpi-value"}})
        .open("div", {{"class", "bar"}})
        .el("span", "", {{"id", "reqKpiBar"}, {"class", "bar-fill"}, {"style", percentWidth(k.degree)}})
        .close()
        .el("div", kpiText("reqKpiComplete", k), {{"id", "reqKpiComplete"}, {"class", "kpi-small"}})
        .close();
    h.open("div", {{"class", "kpi"}})
        .el("div", "Angezeigte Anforderungen", {{"class", "kpi-label"}})
        .el("div", kpiText("reqKpiShown", k), {{"id", "reqKpiShown"}, {"class", "kpi-value"}})
        .el("div", kpiText("reqKpiTotal", k), {{"id", "reqKpiTotal"}, {"class", "kpi-small"}})
        .close();
    h.open("div", {{"class", "kpi"}})
        .el("div", "In Bearbeitung", {{"class", "kpi-label"}})
        .el("div", kpiText("reqKpiArbeit", k), {{"id", "reqKpiArbeit"}, {"class", "kpi-value c-arbeit"}})
        .el("div", kpiText("reqKpiTeil", k), {{"id", "reqKpiTeil"}, {"class", "kpi-small c-teil"}})
        .close();
    h.open("div", {{"class", "kpi"}})
        .el("div", "Offen / Nicht erfüllt", {{"class", "kpi-label"}})
        .el("div", kpiText("reqKpiOpen", k), {{"id", "reqKpiOpen"}, {"class", "kpi-value c-nicht"}})
        .el("div", kpiText("reqKpiOpenSplit", k), {{"id", "reqKpiOpenSplit"}, {"class", "kpi-small"}})
        .close();
    return h.str();
}

void RequirementsView::patchKpis(const std::vector<const Anforderung*>& list) {
    const ReqKpis k = computeKpis(core_.state, list);
    auto& dom = core_.ports.dom;
    for (const auto& f : kKpiFigures) {
        std::string now = f.text(k);
        if (now != f.text(kpisDrawn_)) dom.setText(std::string("#") + f.id, now);
    }
    if (k.degree != kpisDrawn_.degree) dom.setStyle("#reqKpiBar", "width", std::to_string(k.degree) + "%");
    kpisDrawn_ = k;
}

std::string RequirementsView::mainHtml() {
    const auto list = filtered();
    Html h;
    h.open("div", {{"id", "reqKpis"}, {"class", "kpi-bar"}}).rawTrusted(kpiHtml(list)).close();
    h.open("div", {{"class", "req-toolbar"}})
        .el("span", "Kapitel/Gruppen:", {{"class", "muted"}})
        .el("button", "Alle einklappen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-reqcollapse", "all"}})
        .el("button", "Alle ausklappen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-reqcollapse", "none"}})
        .close();
    const std::string items = listHtml();
    h.open("div", {{"id", "reqList"}, {"class", filterActive_ ? "req-list filtering" : "req-list"}, {"data-accept-images", "1"}})
        .rawTrusted(items)
        .close();
    h.el("div", "", {{"id", "lightboxRoot"}});
    return h.str();
}

void RequirementsView::renderList() {
    auto& dom = core_.ports.dom;
    const std::string items = listHtml();
    dom.setClass("#reqList", "filtering", filterActive_);
    dom.setHtml("reqList", items);
    dom.setHtml("reqKpis", kpiHtml(filtered()));
}

void RequirementsView::renderSidebarCounts() {
    std::map<std::string, int> counts;
    for (const auto& a : anforderungen()) ++counts[statusOf(core_.state, a.id)];
    for (auto st : STATUS_OPTIONS)
        core_.ports.dom.setText("[data-cnt=\"status|" + std::string(st) + "\"]", std::to_string(counts[std::string(st)]));
    const auto n = countEvidence(core_.state, today());
    core_.ports.dom.setText("[data-cnt=\"nachweis|abgelaufen\"]", std::to_string(n.expired));
    core_.ports.dom.setText("[data-cnt=\"nachweis|bald\"]", std::to_string(n.soon));
}

void RequirementsView::updateCardStatus(const std::string& id, const std::string& status) {
    auto& rec = getAssess(core_.state, id);
    const std::string old = textOf(findKey(rec, "status"));
    if (old == status) return;
    core_.undo.pushUndo("assessments", id);
    getAssess(core_.state, id)["status"] = status;
    core_.audit.audit("Anforderung " + id, "Status geändert", Audit::auditDelta("", old, status));
    core_.persist.saveState();
    // Only what shows this status changes: the card, its group, the counters.
    auto& dom = core_.ports.dom;
    dom.setClass(card(id), std::string(statusClass(old)), false);
    dom.setClass(card(id), std::string(statusClass(status)), true);
    dom.setText(card(id) + " .st-label", status);
    std::map<std::string, int> counts;
    for (const auto& a : anforderungen()) ++counts[statusOf(core_.state, a.id)];
    for (const std::string& st : {old, status})
        dom.setText("[data-cnt=\"status|" + st + "\"]", std::to_string(counts[st]));
    if (const int g = groupOf(id); g >= 0) updateGroupHead(std::size_t(g));
    patchKpis(filtered());
    if (ReqFilter::of(core_.state).status != "alle")
        core_.ports.timers.start("statusFilterRender", kStatusFilterRenderMs, [this] { applyFilter(); });
}

void RequirementsView::toggleDetail(const std::string& id) {
    const Anforderung* a = anforderungById(id);
    if (!a) return;
    auto& dom = core_.ports.dom;
    const bool open = !openDetails_.count(id);
    if (open) openDetails_.insert(id);
    else openDetails_.erase(id);
    dom.setClass(card(id), "open", open);
    dom.setText(card(id) + " [data-detailtoggle]", open ? "Detail ausblenden" : "Detail anzeigen");
    dom.setInnerHtml(card(id) + " .req-detail", open ? detailHtml(*a) : std::string());
}

void RequirementsView::onTextInput(const std::string& id, const std::string& field, const std::string& value) {
    if (field != "kommentar" && field != "evidenz") return;
    core_.undo.commitEditSnap("assessments", id);
    getAssess(core_.state, id)[field] = value;
    const std::string name = field == "kommentar" ? "Kommentar" : "Nachweis/Evidenz";
    core_.audit.auditCoalesced("Anforderung " + id, name + " geändert", name + " aktualisiert");
    core_.persist.debounceSave();
}

void RequirementsView::fillEvidenz(const std::string& id) {
    const std::string suggestion = nachweisSuggestion(id);
    if (suggestion.empty()) return;
    core_.undo.pushUndo("assessments", id);
    auto& rec = getAssess(core_.state, id);
    const std::string ev = withSuggestion(textOf(findKey(rec, "evidenz")), suggestion);
    rec["evidenz"] = ev;
    core_.persist.saveState();
    core_.ports.dom.setValue(card(id) + " [data-field=\"evidenz\"]", ev);
    core_.frame.toast("Nachweis-Vorschlag in Evidenz übernommen");
}

void RequirementsView::refreshAttachments(const std::string& id) {
    core_.ports.dom.setInnerHtml(card(id) + " .attach", attachHtml(id));
}

void RequirementsView::storeImage(const std::string& id, const std::string& dataUrl, const std::string& name) {
    core_.undo.pushUndo("assessments", id);
    auto& list = getAssess(core_.state, id)["evAttach"].as_array();
    list.push_back(json::object{{"type", "img"}, {"data", dataUrl}, {"name", name.empty() ? std::string("Bild") : name}});
    if (!core_.persist.persistState()) {
        // The storage refused the record: take the image out again rather than lose everything.
        list.pop_back();
        core_.persist.persistState();
        core_.frame.toast("Speicher voll – Bild nicht gespeichert. Bitte Bilder reduzieren.");
    } else {
        core_.persist.setSaveIndicator(SaveMode::Saved);
        core_.frame.toast("Bild hinzugefügt");
    }
    refreshAttachments(id);
}

void RequirementsView::addImages(const std::string& id, std::vector<Images::Picked> images) {
    if (!anforderungById(id)) return;
    for (auto& img : images) {
        const std::string name = img.name;
        core_.ports.images.compress(std::move(img.dataUrl), 1000, 0.7, [this, id, name](bool ok, std::string dataUrl) {
            if (!ok || dataUrl.rfind("data:image/", 0) != 0) {
                core_.frame.toast("Bild konnte nicht verarbeitet werden");
                return;
            }
            storeImage(id, dataUrl, name);
        });
    }
}

void RequirementsView::addLink(const std::string& id) {
    auto url = core_.ports.dialogs.prompt("Adresse des Nachweises (z. B. https://intranet/ticket/4711 oder \\\\server\\freigabe\\datei.pdf):", "");
    if (!url || isBlank(*url)) return;
    auto label = core_.ports.dialogs.prompt("Bezeichnung (optional):", "");
    core_.undo.pushUndo("assessments", id);
    getAssess(core_.state, id)["evLinks"].as_array().push_back(
        json::object{{"url", trim(*url)}, {"label", label ? trim(*label) : std::string()}});
    core_.persist.saveState();
    refreshAttachments(id);
    core_.frame.toast("Link hinzugefügt");
}

void RequirementsView::removeAttachment(const std::string& id, const char* list, int index) {
    auto& arr = getAssess(core_.state, id)[list].as_array();
    if (index < 0 || std::size_t(index) >= arr.size()) return;
    core_.undo.pushUndo("assessments", id);
    arr.erase(arr.begin() + index);
    core_.persist.saveState();
    refreshAttachments(id);
    core_.frame.toast(std::string(list) == "evAttach" ? "Bild entfernt" : "Link entfernt");
}

void RequirementsView::openLightbox(const std::string& id, int index) {
    const auto& arr = getAssess(core_.state, id)["evAttach"].as_array();
    if (index < 0 || std::size_t(index) >= arr.size() || !arr[std::size_t(index)].is_object()) return;
    const std::string data = textOf(findKey(arr[std::size_t(index)].get_object(), "data"));
    if (data.rfind("data:image/", 0) != 0) return;
    Html h;
    h.open("div", {{"class", "lightbox"}, {"data-lightbox", "close"}, {"role", "dialog"}, {"aria-modal", "true"}})
        .el("button", "×", {{"type", "button"}, {"class", "lightbox-close"}, {"data-lightbox", "close"}, {"aria-label", "Schließen"}})
        .leaf("img", {{"src", data}, {"alt", "Nachweis"}, {"data-lightbox-img", "1"}})
        .close();
    core_.ports.dom.setHtml("lightboxRoot", h.str());
    lightboxOpen_ = true;
}

void RequirementsView::closeLightbox() {
    core_.ports.dom.setHtml("lightboxRoot", "");
    lightboxOpen_ = false;
}

void RequirementsView::openStatusMenu(const std::string& id) {
    const bool same = statusMenuFor_ == id;
    closeStatusMenu();
    if (same || !anforderungById(id)) return;
    // One menu at a time, built where it is asked for.
    core_.ports.dom.setInnerHtml(card(id) + " .st-pop", statusMenuHtml(id));
    core_.ports.dom.setClass(card(id), "menu-open", true);
    core_.ports.dom.focus(card(id) + " .st-opt.current");
    statusMenuFor_ = id;
}

void RequirementsView::closeStatusMenu() {
    if (statusMenuFor_.empty()) return;
    core_.ports.dom.setInnerHtml(card(statusMenuFor_) + " .st-pop", "");
    core_.ports.dom.setClass(card(statusMenuFor_), "menu-open", false);
    statusMenuFor_.clear();
}

void RequirementsView::instantNis2() {
    ConfirmOptions first;
    first.title = "„Instant NIS2“ — alles auf konform setzen?";
    first.danger = true;
    first.message = "WARNUNG: „Instant NIS2“ setzt ALLE Anforderungen auf „Erfüllt“ und trägt Standard-Nachweise ein. Ihr "
                    "bisheriger Bewertungsstand (Status je Anforderung) wird überschrieben und kann nur über „Rückgängig“ "
                    "(Strg+Z) wiederhergestellt werden. Dies ist nur für Demo-/Testzwecke gedacht.";
    first.confirmText = "Weiter";
    first.step2 = std::make_shared<ConfirmOptions>();
    first.step2->title = "Letzte Sicherheitsabfrage";
    first.step2->danger = true;
    first.step2->message = "Wirklich ALLE Anforderungen auf „Erfüllt“ setzen und Standard-Nachweise eintragen?";
    first.step2->confirmText = "Ja, alles auf konform setzen";
    core_.frame.uiConfirm(first, [this] {
        core_.undo.pushUndo();
        const int n = instantNis2Apply(core_.state);
        core_.audit.audit("System", "Instant NIS2", "Alle " + std::to_string(n) + " Anforderungen auf „Erfüllt“ gesetzt");
        core_.persist.saveState();
        core_.frame.renderView("anforderungen");
        if (core_.frame.currentView() == "uebersicht") core_.frame.renderView("uebersicht");
        core_.frame.toast("Alle Anforderungen auf konform gesetzt (" + std::to_string(n) + ")");
    });
}

void RequirementsView::resetFilters() {
    for (const char* k : {"filterStatus", "filterVerb", "filterTier", "filterNachweis"}) setSetting(k, "alle");
    setSetting("search", "");
}

void RequirementsView::dashFilterByStatus(const std::string& status) {
    resetFilters();
    setSetting("filterStatus", status);
    core_.persist.saveState();
    core_.frame.renderView("anforderungen");
    core_.frame.switchTab("anforderungen");
}

void RequirementsView::dashJumpToClause(const std::string& id) {
    const Anforderung* a = anforderungById(id);
    resetFilters();
    if (a) {
        // Expand the group that holds it in the current grouping.
        const bool nis2 = textOf(findKey(core_.state.settings(), "group")) == "nis2";
        const std::string key = nis2 ? nis2PrimaryGroup(*a) : a->kapitel + "|" + a->kapitel_titel;
        auto& st = core_.state.settings();
        if (!st["collapsedGroups"].is_object()) st["collapsedGroups"] = json::object();
        st["collapsedGroups"].as_object()[key] = false;
    }
    core_.persist.saveState();
    core_.frame.renderView("anforderungen");
    core_.frame.switchTab("anforderungen");
    core_.ports.timers.start("reqJump", kJumpDelayMs, [this, id] { core_.ports.dom.scrollIntoView(card(id), ScrollAlign::Center, true); });
}

void RequirementsView::normJumpToClause(const std::string& klausel) {
    resetFilters();
    setSetting("search", trim(klausel));
    core_.persist.saveState();
    core_.frame.renderView("anforderungen");
    core_.frame.switchTab("anforderungen");
    core_.frame.toast("VdS " + trim(klausel));
    core_.ports.timers.start("reqJump", kNormJumpDelayMs, [this] { core_.ports.dom.scrollIntoView(".req-card", ScrollAlign::Start, true); });
}

void RequirementsView::jumpToChapter(const std::string& kapitel) {
    resetFilters();
    const bool nis2 = textOf(findKey(core_.state.settings(), "group")) == "nis2";
    auto& st = core_.state.settings();
    if (!st["collapsedGroups"].is_object()) st["collapsedGroups"] = json::object();
    auto& cg = st["collapsedGroups"].as_object();
    std::string first;
    for (const auto& a : anforderungen()) {
        if (a.kapitel != kapitel) continue;
        const std::string key = nis2 ? nis2PrimaryGroup(a) : a.kapitel + "|" + a.kapitel_titel;
        cg[key] = false;
        if (first.empty()) first = key;
    }
    core_.persist.saveState();
    core_.frame.renderView("anforderungen");
    core_.frame.switchTab("anforderungen");
    std::size_t index = 0;
    for (; index < rendered_.size(); ++index)
        if (rendered_[index].key == first) break;
    if (index == rendered_.size()) return;
    const std::string head = "[data-grpidx=\"" + std::to_string(index) + "\"] .grp-head";
    core_.ports.timers.start("reqJump", kNormJumpDelayMs,
                             [this, head] { core_.ports.dom.scrollIntoView(head, ScrollAlign::Start, false); });
}

}  // namespace meridal
