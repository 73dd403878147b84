#include "requirements/view.hpp"

#include <map>

#include "requirements/assessment.hpp"
#include "requirements/gapdetails.hpp"
#include "requirements/itact.hpp"
#include "requirements/names.hpp"
#include "shell/core.hpp"
#include "shell/glossary.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

constexpr int kSearchDebounceMs = 220;
constexpr int kStatusFilterRenderMs = 650;
constexpr int kJumpDelayMs = 60;
constexpr int kNormJumpDelayMs = 80;

std::string card(const std::string& id) { return "[data-card=\"" + id + "\"]"; }

std::string badgeClass(std::string_view verb) {
    if (verb == "Pflicht") return "badge b-pflicht";
    if (verb == "Empfehlung") return "badge b-empfehlung";
    return "badge b-optional";
}

// Links are kept as typed; only addresses that cannot run anything become clickable.
bool safeHref(std::string_view url) {
    const std::string l = lowerDe(url);
    const auto colon = l.find(':');
    if (colon == std::string::npos || l.find('/') < colon) return true;  // a path
    const std::string scheme = l.substr(0, colon);
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "file" || scheme.size() == 1;
}

std::string percentWidth(int p) { return "width:" + std::to_string(p) + "%"; }

}  // namespace

void RequirementsView::setSetting(const char* key, const std::string& value) { core_.state.settings()[key] = value; }

std::string RequirementsView::render() {
    Html h;
    h.rawTrusted(sidebarHtml());
    h.open("div", {{"class", "req-main"}}).rawTrusted(mainHtml()).close();
    return h.str();
}

std::string RequirementsView::sidebarHtml() {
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
    h.open("aside", {{"id", "reqSidebar"}, {"class", "req-sidebar"}, {"aria-label", "Filter"}});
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
            h.open("label", {{"class", value == chosen ? "radio checked" : "radio"}});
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
    h.el("button", "Filter zurücksetzen", {{"type", "button"}, {"class", "btn btn-block"}, {"data-reqreset", "1"}});
    h.close();
    return h.str();
}

std::string RequirementsView::kpiHtml(const std::vector<const Anforderung*>& list) {
    const ReqKpis k = computeKpis(core_.state, list);
    Html h;
    h.open("div", {{"class", "kpi"}})
        .el("div", "Compliance (gefiltert)", {{"class", "kpi-label"}})
        .el("div", std::to_string(k.degree) + "%", {{"class", "kpi-value"}})
        .open("div", {{"class", "bar"}})
        .el("span", "", {{"class", "bar-fill"}, {"style", percentWidth(k.degree)}})
        .close()
        .el("div", std::to_string(k.complete) + " erfüllt/N.A. · von " + std::to_string(k.shown), {{"class", "kpi-small"}})
        .close();
    h.open("div", {{"class", "kpi"}})
        .el("div", "Angezeigte Anforderungen", {{"class", "kpi-label"}})
        .el("div", std::to_string(k.shown), {{"class", "kpi-value"}})
        .el("div", "von " + std::to_string(k.total) + " gesamt", {{"class", "kpi-small"}})
        .close();
    h.open("div", {{"class", "kpi"}})
        .el("div", "In Bearbeitung", {{"class", "kpi-label"}})
        .el("div", std::to_string(k.arbeit), {{"class", "kpi-value c-arbeit"}})
        .el("div", std::to_string(k.teil) + " teilweise", {{"class", "kpi-small c-teil"}})
        .close();
    h.open("div", {{"class", "kpi"}})
        .el("div", "Offen / Nicht erfüllt", {{"class", "kpi-label"}})
        .el("div", std::to_string(k.offen + k.nicht), {{"class", "kpi-value c-nicht"}})
        .el("div", std::to_string(k.offen) + " offen · " + std::to_string(k.nicht) + " nicht erf.", {{"class", "kpi-small"}})
        .close();
    return h.str();
}

std::string RequirementsView::mainHtml() {
    const auto list = filteredRequirements(core_.state);
    Html h;
    h.open("div", {{"id", "reqKpis"}, {"class", "kpi-bar"}}).rawTrusted(kpiHtml(list)).close();
    h.open("div", {{"class", "req-toolbar"}})
        .el("span", "Kapitel/Gruppen:", {{"class", "muted"}})
        .el("button", "Alle einklappen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-reqcollapse", "all"}})
        .el("button", "Alle ausklappen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-reqcollapse", "none"}})
        .close();
    h.open("div", {{"id", "reqList"}, {"class", "req-list"}}).rawTrusted(listHtml(list)).close();
    h.el("div", "", {{"id", "lightboxRoot"}});
    return h.str();
}

std::string RequirementsView::listHtml(const std::vector<const Anforderung*>& list) {
    ++listRenders_;
    auto& s = core_.state;
    const bool active = ReqFilter::of(s).active();
    rendered_.clear();
    Html h;
    if (list.empty()) {
        h.el("p", "Keine Anforderungen entsprechen den aktuellen Filtern.", {{"class", "empty-note"}});
        return h.str();
    }
    int index = 0;
    for (const auto& g : groupRequirements(s, list)) {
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
        const int degree = fulfilment(s, g.items);
        const std::string idx = std::to_string(index++);
        RenderedGroup rg;
        for (const auto* a : g.items) rg.ids.push_back(a->id);
        rendered_.push_back(std::move(rg));
        const bool collapsed = groupCollapsed(s, g.key, active);
        h.open("section", {{"class", collapsed ? "req-group collapsed" : "req-group"}, {"data-grpidx", idx}});
        h.open("header", {{"class", "grp-head"}, {"data-grptoggle", idx}, {"data-grpkey", g.key}})
            .el("span", "▸", {{"class", "caret"}, {"aria-hidden", "true"}})
            .el("span", g.label, {{"class", "grp-label"}})
            .el("span", std::to_string(g.items.size()), {{"class", "grp-count"}})
            .open("span", {{"class", "bar grp-bar"}})
            .el("span", "", {{"class", "bar-fill"}, {"data-grpbar", idx}, {"style", percentWidth(degree)}})
            .close()
            .el("span", std::to_string(degree) + "%", {{"class", "grp-pct"}, {"data-grppct", idx}})
            .close();
        h.open("div", {{"class", "grp-body"}});
        for (const auto* a : g.items) h.rawTrusted(cardHtml(*a));
        h.close().close();
    }
    return h.str();
}

std::string RequirementsView::cardHtml(const Anforderung& a) {
    auto& s = core_.state;
    const std::string status = statusOf(s, a.id);
    const bool open = openDetails_.count(a.id) > 0;
    Html h;
    std::string cls = "req-card " + std::string(statusClass(status));
    if (open) cls += " open";
    h.open("article", {{"class", cls}, {"data-card", a.id}, {"data-id", a.id}, {"data-accept-images", "1"}});
    h.open("div", {{"class", "req-head"}})
        .el("span", a.abschnitt + " – " + a.abschnitt_titel, {{"class", "req-section"}})
        .el("span", std::string(anzeigeNummer(a.id)), {{"class", "req-nr"}})
        .close();
    h.el("p", a.control, {{"class", "req-text"}});
    h.open("div", {{"class", "badges"}});
    const std::string_view verbTip = tipFor(a.verbindlichkeit);
    h.el("span", a.verbindlichkeit, {{"class", badgeClass(a.verbindlichkeit)}, {"title", verbTip.empty() ? tipFor("verbindlichkeit") : verbTip}});
    const std::string_view tierTip = tipFor(a.tier);
    h.el("span", a.tier, {{"class", "badge b-tier"}, {"title", tierTip.empty() ? tipFor("tier") : tierTip}});
    h.el("span", a.modalwort, {{"class", "badge b-modal"}});
    if (!a.gruppe.empty()) h.el("span", a.gruppe, {{"class", "badge b-meta"}});
    if (!a.rolle.empty()) h.el("span", "Rolle: " + a.rolle, {{"class", "badge b-meta"}});
    const auto labels = nis2ShortLabels(a);
    for (std::size_t i = 0; i < labels.size() && i < 4; ++i) h.el("span", "NIS-2 " + labels[i], {{"class", "badge b-nis2"}});
    const auto keys = itactNrs(a);
    if (!keys.empty()) {
        std::string joined;
        for (const auto& k : keys) joined += (joined.empty() ? "" : ", ") + k;
        h.el("span", "IT-ACT: " + joined, {{"class", "badge b-itact"}});
    }
    h.close();
    if (!a.map_bsig.empty()) h.el("p", "BSIG/ISO-Bezug: " + a.map_bsig, {{"class", "req-bsig"}});
    h.open("div", {{"class", "req-actions"}});
    h.open("button", {{"type", "button"}, {"class", "status-btn"}, {"data-cycle", a.id}, {"title", "Status weiterschalten"}})
        .el("span", "", {{"class", "dot"}})
        .el("span", status, {{"class", "st-label"}, {"data-stlabel", a.id}})
        .close();
    h.open("select", {{"data-statussel", a.id}, {"aria-label", "Status"}});
    bool known = false;
    for (auto st : STATUS_OPTIONS) {
        known = known || st == status;
        if (st == status) h.el("option", st, {{"value", st}, {"selected", ""}});
        else h.el("option", st, {{"value", st}});
    }
    if (!known) h.el("option", status, {{"value", status}, {"selected", ""}});  // shown as stored
    h.close();
    h.el("button", open ? "Detail ausblenden" : "Detail anzeigen",
         {{"type", "button"}, {"class", "btn btn-small btn-ghost"}, {"data-detailtoggle", a.id}});
    h.close();
    h.open("div", {{"class", "req-detail"}, {"data-detail", a.id}});
    if (open) h.rawTrusted(detailHtml(a));
    h.close();
    h.close();
    return h.str();
}

std::string RequirementsView::detailHtml(const Anforderung& a) {
    auto& rec = getAssess(core_.state, a.id);
    Html h;
    const auto entries = itactEntries(a);
    h.open("div", {{"class", "detail-block"}});
    if (!entries.empty()) {
        h.el("h4", "Detail (IT-ACT-Bezug)");
        for (const auto* e : entries) {
            h.open("div", {{"class", "itact-entry"}})
                .el("span", e->nr, {{"class", "badge b-itact"}})
                .el("strong", e->kategorie)
                .el("p", e->text)
                .close();
        }
    } else {
        h.el("h4", "Detail");
        h.el("p", "VdS 10100, sinngemäß", {{"class", "source-line"}});
        const auto gap = gapDetail(a.id);
        h.el("p", gap ? std::string(*gap) : a.control);
    }
    h.close();
    const Nachweis* n = nachweisById(a.id);
    if (n && (!n->dokumente.empty() || !n->register_.empty() || !n->evidenz.empty())) {
        h.open("div", {{"class", "detail-block evidence-block"}});
        h.el("h4", "Empfohlene Nachweise");
        h.el("p", "Diese Dokumente und Register weisen die Erfüllung dieser Anforderung typischerweise nach.", {{"class", "hint"}});
        if (!n->dokumente.empty()) {
            h.open("div", {{"class", "ev-row"}}).el("span", "Dokumente", {{"class", "ev-label"}}).open("div", {{"class", "ev-items"}});
            for (const auto& d : n->dokumente) h.el("span", "📄 " + d, {{"class", "chip"}});
            h.close().close();
        }
        if (!n->register_.empty()) {
            h.open("div", {{"class", "ev-row"}}).el("span", "Register", {{"class", "ev-label"}}).open("div", {{"class", "ev-items"}});
            for (const auto& r : n->register_)
                h.el("span", r.nr ? std::to_string(r.nr) + " · " + r.name : r.name, {{"class", "chip chip-register"}});
            h.close().close();
        }
        if (!n->evidenz.empty()) {
            h.open("div", {{"class", "ev-row"}}).el("span", "Typische Evidenz", {{"class", "ev-label"}}).open("ul", {{"class", "ev-list"}});
            for (const auto& e : n->evidenz) h.el("li", e);
            h.close().close();
        }
        h.el("button", "Vorschlag in Evidenz übernehmen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-fillev", a.id}});
        h.close();
    }
    h.open("div", {{"class", "fields"}});
    h.el("label", "Kommentar", {{"class", "field-label"}});
    h.el("textarea", textOf(findKey(rec, "kommentar")),
         {{"data-field", "kommentar"}, {"data-id", a.id}, {"data-undo-field", "1"}, {"rows", "3"},
          {"placeholder", "Anmerkung, Umsetzungsstand, Verantwortlicher..."}});
    h.el("label", "Evidenz / Nachweis", {{"class", "field-label"}});
    h.el("textarea", textOf(findKey(rec, "evidenz")),
         {{"data-field", "evidenz"}, {"data-id", a.id}, {"data-undo-field", "1"}, {"rows", "4"},
          {"placeholder", "Verweis auf Dokument, Screenshot, Ticket, Konfiguration..."}});
    h.close();
    h.open("div", {{"class", "attach"}, {"data-attach", a.id}}).rawTrusted(attachHtml(a.id)).close();
    return h.str();
}

std::string RequirementsView::attachHtml(const std::string& id) {
    auto& rec = getAssess(core_.state, id);
    Html h;
    h.el("div", "Anhänge (Screenshots & Links)", {{"class", "attach-head"}});
    h.open("div", {{"class", "attach-actions"}})
        .el("button", "Screenshot/Bild hinzufügen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-evimg", id}})
        .el("button", "Link hinzufügen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-evlink", id}})
        .close();
    h.open("div", {{"class", "paste-zone"}, {"tabindex", "0"}, {"data-dropzone", "1"},
                   {"title", "Hier klicken und Strg+V, oder ein Bild hierher ziehen"}})
        .text("📋 Screenshot einfügen: hierher klicken und ")
        .el("strong", "Strg + V")
        .text(" – oder ein Bild hierher ziehen")
        .close();
    const auto& imgs = rec["evAttach"].as_array();
    if (!imgs.empty()) {
        h.open("div", {{"class", "thumbs"}});
        for (std::size_t i = 0; i < imgs.size(); ++i) {
            if (!imgs[i].is_object()) continue;
            const std::string data = textOf(findKey(imgs[i].get_object(), "data"));
            const std::string name = textOf(findKey(imgs[i].get_object(), "name"));
            const std::string idx = std::to_string(i);
            h.open("figure", {{"class", "thumb"}});
            if (data.rfind("data:image/", 0) == 0)
                h.leaf("img", {{"src", data}, {"alt", name}, {"title", name}, {"data-evview", id}, {"data-idx", idx}});
            h.el("button", "×", {{"type", "button"}, {"class", "thumb-del"}, {"data-evimgdel", id}, {"data-idx", idx},
                                 {"title", "Bild entfernen"}});
            h.close();
        }
        h.close();
    }
    const auto& links = rec["evLinks"].as_array();
    if (!links.empty()) {
        h.open("ul", {{"class", "ev-links"}});
        for (std::size_t i = 0; i < links.size(); ++i) {
            if (!links[i].is_object()) continue;
            const std::string url = textOf(findKey(links[i].get_object(), "url"));
            const std::string label = textOf(findKey(links[i].get_object(), "label"));
            h.open("li");
            if (safeHref(url)) h.el("a", label.empty() ? url : label, {{"href", url}, {"target", "_blank"}, {"rel", "noopener"}, {"title", url}});
            else h.el("span", label.empty() ? url : label, {{"title", url}});
            h.el("button", "×", {{"type", "button"}, {"class", "link-del"}, {"data-evlinkdel", id}, {"data-idx", std::to_string(i)},
                                 {"title", "Link entfernen"}});
            h.close();
        }
        h.close();
    }
    h.el("p", "Bilder werden verkleinert (max. ~1000 px, JPEG) und lokal im Browser gespeichert. Bei sehr vielen/großen "
              "Bildern kann der Speicher voll werden.",
         {{"class", "hint"}});
    return h.str();
}

void RequirementsView::renderList() {
    auto& dom = core_.ports.dom;
    const auto list = filteredRequirements(core_.state);
    dom.setHtml("reqKpis", kpiHtml(list));
    dom.setHtml("reqList", listHtml(list));
}

void RequirementsView::renderSidebarCounts() {
    std::map<std::string, int> counts;
    for (const auto& a : anforderungen()) ++counts[statusOf(core_.state, a.id)];
    for (auto st : STATUS_OPTIONS)
        core_.ports.dom.setText("[data-cnt=\"status|" + std::string(st) + "\"]", std::to_string(counts[std::string(st)]));
}

void RequirementsView::updateGroupBars() {
    // Recomputed from the statuses of the cards each visible group shows.
    for (std::size_t g = 0; g < rendered_.size(); ++g) {
        long done = 0;
        for (const auto& id : rendered_[g].ids) done += statusComplete(statusOf(core_.state, id));
        const int p = pct(done, long(rendered_[g].ids.size()));
        const std::string idx = std::to_string(g);
        core_.ports.dom.setAttr("[data-grpbar=\"" + idx + "\"]", "style", percentWidth(p));
        core_.ports.dom.setText("[data-grppct=\"" + idx + "\"]", std::to_string(p) + "%");
    }
}

void RequirementsView::updateCardStatus(const std::string& id, const std::string& status) {
    auto& rec = getAssess(core_.state, id);
    const std::string old = textOf(findKey(rec, "status"));
    if (old == status) return;
    core_.undo.pushUndo();
    getAssess(core_.state, id)["status"] = status;
    core_.audit.audit("Anforderung " + id, "Status geändert", Audit::auditDelta("", old, status));
    core_.persist.saveState();
    auto& dom = core_.ports.dom;
    std::string cls = "req-card " + std::string(statusClass(status));
    if (openDetails_.count(id)) cls += " open";
    dom.setAttr(card(id), "class", cls);
    dom.setText("[data-stlabel=\"" + id + "\"]", status);
    dom.setValue("[data-statussel=\"" + id + "\"]", status);
    renderSidebarCounts();
    updateGroupBars();
    dom.setHtml("reqKpis", kpiHtml(filteredRequirements(core_.state)));
    if (ReqFilter::of(core_.state).status != "alle")
        core_.ports.timers.start("statusFilterRender", kStatusFilterRenderMs, [this] { renderList(); });
}

void RequirementsView::toggleDetail(const std::string& id) {
    const Anforderung* a = anforderungById(id);
    if (!a) return;
    auto& dom = core_.ports.dom;
    const bool open = !openDetails_.count(id);
    if (open) openDetails_.insert(id);
    else openDetails_.erase(id);
    dom.setClass(card(id), "open", open);
    dom.setText("[data-detailtoggle=\"" + id + "\"]", open ? "Detail ausblenden" : "Detail anzeigen");
    dom.setInnerHtml("[data-detail=\"" + id + "\"]", open ? detailHtml(*a) : std::string());
}

void RequirementsView::onTextInput(const std::string& id, const std::string& field, const std::string& value) {
    if (field != "kommentar" && field != "evidenz") return;
    core_.undo.commitEditSnap();
    getAssess(core_.state, id)[field] = value;
    const std::string name = field == "kommentar" ? "Kommentar" : "Nachweis/Evidenz";
    core_.audit.auditCoalesced("Anforderung " + id, name + " geändert", name + " aktualisiert");
    core_.persist.debounceSave();
}

void RequirementsView::fillEvidenz(const std::string& id) {
    const std::string suggestion = nachweisSuggestion(id);
    if (suggestion.empty()) return;
    core_.undo.pushUndo();
    auto& rec = getAssess(core_.state, id);
    const std::string ev = withSuggestion(textOf(findKey(rec, "evidenz")), suggestion);
    rec["evidenz"] = ev;
    core_.persist.saveState();
    core_.ports.dom.setValue("[data-field=\"evidenz\"][data-id=\"" + id + "\"]", ev);
    core_.frame.toast("Nachweis-Vorschlag in Evidenz übernommen");
}

void RequirementsView::refreshAttachments(const std::string& id) {
    core_.ports.dom.setInnerHtml("[data-attach=\"" + id + "\"]", attachHtml(id));
}

void RequirementsView::storeImage(const std::string& id, const std::string& dataUrl, const std::string& name) {
    core_.undo.pushUndo();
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
    core_.undo.pushUndo();
    getAssess(core_.state, id)["evLinks"].as_array().push_back(
        json::object{{"url", trim(*url)}, {"label", label ? trim(*label) : std::string()}});
    core_.persist.saveState();
    refreshAttachments(id);
    core_.frame.toast("Link hinzugefügt");
}

void RequirementsView::removeAttachment(const std::string& id, const char* list, int index) {
    auto& arr = getAssess(core_.state, id)[list].as_array();
    if (index < 0 || std::size_t(index) >= arr.size()) return;
    core_.undo.pushUndo();  // reads the record, leaves it in place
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
    for (const char* k : {"filterStatus", "filterVerb", "filterTier"}) setSetting(k, "alle");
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

void RequirementsView::registerRoutes(Router& r) {
    auto idOf = [](const EventNode& n, const char* attr) { return *n.get(attr); };
    auto indexOf = [](const EventNode& n) {
        const std::string* v = n.get("idx");
        return v ? std::atoi(v->c_str()) : -1;
    };
    r.onData("click", "lightbox", [this](const Event& e, const EventNode&, EventResult&) {
        if (!e.withData("lightboxImg")) closeLightbox();
    });
    r.onAny("keydown", [this](const Event& e, EventResult& res) {
        if (e.key != "Escape" || !lightboxOpen_) return false;
        closeLightbox();
        res.preventDefault = true;
        return true;
    });
    r.onData("click", "cycle", [this, idOf](const Event&, const EventNode& n, EventResult&) {
        const std::string id = idOf(n, "cycle");
        updateCardStatus(id, std::string(nextStatus(statusOf(core_.state, id))));
    });
    r.onData("change", "statussel", [this, idOf](const Event& e, const EventNode& n, EventResult&) {
        if (e.value) updateCardStatus(idOf(n, "statussel"), *e.value);
    });
    r.onData("click", "detailtoggle", [this, idOf](const Event&, const EventNode& n, EventResult&) { toggleDetail(idOf(n, "detailtoggle")); });
    r.onData("click", "fillev", [this, idOf](const Event&, const EventNode& n, EventResult&) { fillEvidenz(idOf(n, "fillev")); });
    r.onData("click", "evimgdel", [this, idOf, indexOf](const Event&, const EventNode& n, EventResult&) {
        removeAttachment(idOf(n, "evimgdel"), "evAttach", indexOf(n));
    });
    r.onData("click", "evlinkdel", [this, idOf, indexOf](const Event&, const EventNode& n, EventResult&) {
        removeAttachment(idOf(n, "evlinkdel"), "evLinks", indexOf(n));
    });
    r.onData("click", "evview", [this, idOf, indexOf](const Event&, const EventNode& n, EventResult&) {
        openLightbox(idOf(n, "evview"), indexOf(n));
    });
    r.onData("click", "evimg", [this, idOf](const Event&, const EventNode& n, EventResult&) {
        const std::string id = idOf(n, "evimg");
        core_.ports.images.pick([this, id](std::vector<Images::Picked> picked) { addImages(id, std::move(picked)); });
    });
    r.onData("click", "evlink", [this, idOf](const Event&, const EventNode& n, EventResult&) { addLink(idOf(n, "evlink")); });
    r.onData("images", "card", [this, idOf](const Event& e, const EventNode& n, EventResult&) {
        std::vector<Images::Picked> picked;
        for (std::size_t i = 0; i < e.files.size(); ++i)
            picked.push_back({i < e.fileNames.size() ? e.fileNames[i] : std::string("Bild"), e.files[i]});
        addImages(idOf(n, "card"), std::move(picked));
    });
    r.onData("input", "field", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string* id = n.get("id");
        if (id && e.value) onTextInput(*id, *n.get("field"), *e.value);
    });
    r.onData("input", "reqsearch", [this](const Event& e, const EventNode&, EventResult&) {
        setSetting("search", e.value.value_or(""));
        core_.ports.timers.start("debounceRender", kSearchDebounceMs, [this] {
            core_.persist.saveState();
            renderList();
        });
    });
    r.onData("change", "reqfilter", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string key = *n.get("reqfilter");
        if (key != "filterStatus" && key != "filterVerb" && key != "filterTier") return;
        setSetting(key.c_str(), e.value.value_or("alle"));
        core_.persist.saveState();
        core_.frame.renderView("anforderungen");
    });
    r.onData("click", "reqreset", [this](const Event&, const EventNode&, EventResult&) {
        resetFilters();
        core_.persist.saveState();
        core_.frame.renderView("anforderungen");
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
        const std::string* key = n.get("grpkey");
        if (!key) return;
        auto& st = core_.state.settings();
        const bool wasCollapsed = groupCollapsed(core_.state, *key, ReqFilter::of(core_.state).active());
        if (!st["collapsedGroups"].is_object()) st["collapsedGroups"] = json::object();
        st["collapsedGroups"].as_object()[*key] = !wasCollapsed;
        core_.persist.saveState();
        // While a filter is active every group stays open; the stored state applies afterwards.
        if (!ReqFilter::of(core_.state).active())
            core_.ports.dom.setClass("[data-grpidx=\"" + *n.get("grptoggle") + "\"]", "collapsed", !wasCollapsed);
    });
    r.onData("click", "reqcollapse", [this](const Event&, const EventNode& n, EventResult&) {
        const bool collapse = *n.get("reqcollapse") == "all";
        auto& st = core_.state.settings();
        if (!st["collapsedGroups"].is_object()) st["collapsedGroups"] = json::object();
        for (const auto& g : groupRequirements(core_.state, filteredRequirements(core_.state)))
            if (!g.info) st["collapsedGroups"].as_object()[g.key] = collapse;
        core_.persist.saveState();
        core_.frame.renderView("anforderungen");
    });
}

}  // namespace meridal
