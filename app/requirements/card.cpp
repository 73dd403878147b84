// One requirement card: head, badges, status controls, and the detail built when opened.
#include "documents/library.hpp"
#include "requirements/assessment.hpp"
#include "requirements/gapdetails.hpp"
#include "requirements/itact.hpp"
#include "requirements/names.hpp"
#include "requirements/view.hpp"

#include "documents/library.hpp"
#include "shell/core.hpp"
#include "shell/glossary.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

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

// A badge's tooltip key: its own text when the glossary knows it, else the general entry.
std::string tipKey(const std::string& value, const char* fallback) {
    return tipFor(value).empty() ? std::string(fallback) : value;
}

}  // namespace

std::string RequirementsView::cardHtml(const Anforderung& a, bool hidden) {
    auto& s = core_.state;
    const std::string status = statusOf(s, a.id);
    const bool open = openDetails_.count(a.id) > 0;
    Html h;
    std::string cls = "req-card " + std::string(statusClass(status));
    if (open) cls += " open";
    if (hidden) cls += " is-hidden";
    h.open("article", {{"class", cls}, {"data-card", a.id}});
    h.open("div", {{"class", "req-head"}})
        .el("span", a.abschnitt + " – " + a.abschnitt_titel, {{"class", "req-section"}})
        .el("span", std::string(anzeigeNummer(a.id)), {{"class", "req-nr"}})
        .close();
    h.el("p", a.control, {{"class", "req-text"}});
    h.open("div", {{"class", "badges"}});
    h.el("span", a.verbindlichkeit, {{"class", badgeClass(a.verbindlichkeit)}, {"data-tip", tipKey(a.verbindlichkeit, "verbindlichkeit")}});
    h.el("span", a.tier, {{"class", "badge b-tier"}, {"data-tip", tipKey(a.tier, "tier")}});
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
    h.open("span", {{"class", "ev-due"}}).rawTrusted(evidenceBadgeHtml(a.id)).close();
    h.close();
    if (!a.map_bsig.empty()) h.el("p", "BSIG/ISO-Bezug: " + a.map_bsig, {{"class", "req-bsig"}});
    h.open("div", {{"class", "req-actions"}});
    h.open("span", {{"class", "st-wrap"}});
    h.open("button", {{"type", "button"}, {"class", "status-btn"}, {"data-cycle", "1"}, {"data-tip", "statusCycle"}})
        .el("span", "", {{"class", "dot"}})
        .el("span", status, {{"class", "st-label"}})
        .close();
    h.el("button", "▾", {{"type", "button"}, {"class", "status-more"}, {"data-stmenu", "1"}, {"aria-haspopup", "menu"},
                         {"aria-label", "Status wählen"}});
    h.el("span", "", {{"class", "st-pop"}});
    h.close();
    h.el("button", open ? "Detail ausblenden" : "Detail anzeigen",
         {{"type", "button"}, {"class", "btn btn-small btn-ghost"}, {"data-detailtoggle", "1"}});
    h.rawTrusted(core_.kiInline.kiInlineButtonHTML("anforderung", a.id));
    h.close();
    h.rawTrusted(core_.kiInline.kiInlineHostHTML("anforderung", a.id));
    h.open("div", {{"class", "req-detail"}});
    if (open) h.rawTrusted(detailHtml(a));
    h.close();
    h.close();
    return h.str();
}

std::string RequirementsView::statusMenuHtml(const std::string& id) {
    const std::string status = statusOf(core_.state, id);
    Html h;
    h.open("span", {{"class", "st-menu"}, {"role", "menu"}, {"aria-label", "Status"}});
    for (auto st : STATUS_OPTIONS) {
        const bool on = st == status;
        h.open("button", {{"type", "button"}, {"class", on ? "st-opt current" : "st-opt"}, {"role", "menuitemradio"},
                          {"aria-checked", on ? "true" : "false"}, {"data-stpick", st}})
            .el("span", "", {{"class", "dot " + std::string(statusClass(st))}})
            .text(st)
            .close();
    }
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
        bool konkretisiert = false;
        for (const auto* e : entries) {
            konkretisiert = konkretisiert || e->quelle != ItactQuelle::Bsig;
            h.open("div", {{"class", "itact-entry"}})
                .el("span", e->nr, {{"class", "badge b-itact"}})
                .el("strong", e->kategorie)
                .el("p", itactHerkunft(*e), {{"class", e->quelle == ItactQuelle::Bsig ? "source-line law" : "source-line"}})
                .el("p", e->text)
                .close();
        }
        if (konkretisiert) h.el("p", ITACT_DVO_HINWEIS, {{"class", "hint itact-hint"}});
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
            for (const auto& d : n->dokumente) {
                h.open("span", {{"class", "chip chip-doc"}}).text("📄 " + d);
                // A matched library template opens in the document viewer; else the tab is offered.
                const auto file = matchTemplate(d);
                if (file && libraryDocByFile(*file)) {
                    h.el("button", "Vorlage", {{"type", "button"}, {"class", "chip-btn"}, {"data-docopen", "leer"}, {"data-dockey", *file}});
                    h.el("button", "Beispiel", {{"type", "button"}, {"class", "chip-btn"}, {"data-docopen", "beispiel"}, {"data-dockey", *file}});
                } else {
                    h.el("button", "im Dokumente-Tab", {{"type", "button"}, {"class", "chip-btn"}, {"data-docstab", "1"}});
                }
                h.close();
            }
            h.close().close();
        }
        if (!n->register_.empty()) {
            h.open("div", {{"class", "ev-row"}}).el("span", "Register", {{"class", "ev-label"}}).open("div", {{"class", "ev-items"}});
            for (const auto& r : n->register_) {
                if (r.nr)
                    h.el("button", std::to_string(r.nr) + " · " + r.name,
                         {{"type", "button"}, {"class", "chip chip-register"}, {"data-regjump", std::to_string(r.nr)},
                          {"title", "Register " + std::to_string(r.nr) + " öffnen"}});
                else
                    h.el("span", r.name, {{"class", "chip chip-register"}});
            }
            h.close().close();
        }
        if (!n->evidenz.empty()) {
            h.open("div", {{"class", "ev-row"}}).el("span", "Typische Evidenz", {{"class", "ev-label"}}).open("ul", {{"class", "ev-list"}});
            for (const auto& e : n->evidenz) h.el("li", e);
            h.close().close();
        }
        h.el("button", "Vorschlag in Evidenz übernehmen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-fillev", "1"}});
        h.close();
    }
    h.open("div", {{"class", "fields"}});
    h.el("label", "Kommentar", {{"class", "field-label"}});
    h.el("textarea", textOf(findKey(rec, "kommentar")),
         {{"data-field", "kommentar"}, {"data-undo-field", "1"}, {"rows", "3"},
          {"placeholder", "Anmerkung, Umsetzungsstand, Verantwortlicher..."}});
    h.el("label", "Evidenz / Nachweis", {{"class", "field-label"}});
    h.el("textarea", textOf(findKey(rec, "evidenz")),
         {{"data-field", "evidenz"}, {"data-undo-field", "1"}, {"rows", "4"},
          {"placeholder", "Verweis auf Dokument, Screenshot, Ticket, Konfiguration..."}});
    h.close();
    h.rawTrusted(evidenceFieldHtml(a.id));
    h.open("div", {{"class", "attach"}}).rawTrusted(attachHtml(a.id)).close();
    return h.str();
}

std::string RequirementsView::attachHtml(const std::string& id) {
    auto& rec = getAssess(core_.state, id);
    Html h;
    h.el("div", "Anhänge (Screenshots & Links)", {{"class", "attach-head"}});
    h.open("div", {{"class", "attach-actions"}})
        .el("button", "Screenshot/Bild hinzufügen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-evimg", "1"}})
        .el("button", "Link hinzufügen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-evlink", "1"}})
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
                h.leaf("img", {{"src", data}, {"alt", name}, {"title", name}, {"data-evview", "1"}, {"data-idx", idx}});
            h.el("button", "×", {{"type", "button"}, {"class", "thumb-del"}, {"data-evimgdel", "1"}, {"data-idx", idx},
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
            h.el("button", "×", {{"type", "button"}, {"class", "link-del"}, {"data-evlinkdel", "1"}, {"data-idx", std::to_string(i)},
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

}  // namespace meridal
