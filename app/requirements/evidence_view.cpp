// The requirement card's evidence validity: the badge, the date field and its edits.
#include "requirements/assessment.hpp"
#include "requirements/evidence.hpp"
#include "requirements/view.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

constexpr const char* kWrongDate = "Ungültiges Datum – bitte als TT.MM.JJJJ eingeben (z. B. 31.12.2026)";

std::string card(const std::string& id) { return "[data-card=\"" + id + "\"]"; }

}  // namespace

CivilDate RequirementsView::today() const {
    const auto now = core_.ports.clock.nowMs();
    return localDate(now, core_.ports.clock.utcOffsetMinutes(now));
}

std::vector<const Anforderung*> RequirementsView::filtered() { return filteredRequirements(core_.state, today()); }

std::string RequirementsView::evidenceBadgeHtml(const std::string& id) {
    const auto v = evidenceValidity(core_.state, id, today());
    const std::string text = evidenceBadgeText(v);
    if (text.empty()) return {};
    Html h;
    h.el("span", text, {{"class", v.kind == EvidenceKind::Expired ? "badge b-ev-expired" : "badge b-ev-soon"},
                        {"title", "Nachweis gültig bis " + fmtDateDE(*v.date)}});
    return h.str();
}

std::string RequirementsView::evidenceFieldHtml(const std::string& id) {
    const auto v = evidenceValidity(core_.state, id, today());
    Html h;
    h.open("div", {{"class", "ev-valid"}});
    h.open("label", {{"class", "ev-valid-label"}})
        .el("span", "Nachweis gültig bis", {{"class", "field-label"}})
        .leaf("input", {{"type", "text"}, {"data-evvalid", "1"}, {"value", v.text}, {"placeholder", "TT.MM.JJJJ"},
                        {"inputmode", "numeric"}, {"maxlength", "10"}, {"autocomplete", "off"}})
        .close();
    h.el("span", "Leer lassen, wenn der Nachweis unbefristet gilt.", {{"class", "hint ev-valid-msg"}, {"aria-live", "polite"}});
    h.close();
    return h.str();
}

void RequirementsView::refreshEvidence(const std::string& id) {
    auto& dom = core_.ports.dom;
    dom.setInnerHtml(card(id) + " .ev-due", evidenceBadgeHtml(id));
    renderSidebarCounts();
    if (ReqFilter::of(core_.state).nachweis != "alle") applyFilter();
}

void RequirementsView::setEvidenceDate(const std::string& id, const std::string& typed) {
    if (!anforderungById(id)) return;
    auto& dom = core_.ports.dom;
    const std::string field = card(id) + " [data-evvalid]";
    const std::string msg = card(id) + " .ev-valid-msg";
    const std::string old = evidenceValidity(core_.state, id, today()).text;
    const auto value = normaliseEvidenceDate(typed);
    if (!value || *value == old) core_.texts.pure();
    if (!value) {
        // The old value stays, in the record and in the field.
        dom.setValue(field, old);
        dom.setText(msg, kWrongDate);
        dom.setClass(msg, "is-error", true);
        core_.frame.toast(kWrongDate);
        return;
    }
    dom.setClass(msg, "is-error", false);
    dom.setText(msg, "Leer lassen, wenn der Nachweis unbefristet gilt.");
    dom.setValue(field, *value);
    if (*value == old) return;
    core_.undo.pushUndo("assessments", id);
    auto& rec = getAssess(core_.state, id);
    if (value->empty()) rec.erase(EVIDENCE_FIELD);
    else rec[EVIDENCE_FIELD] = *value;
    core_.audit.audit("Anforderung " + id, "Nachweis gültig bis geändert", Audit::auditDelta("", old, *value));
    core_.persist.saveState();
    refreshEvidence(id);
}

void RequirementsView::dashFilterByEvidence(const std::string& which) {
    resetFilters();
    setSetting("filterNachweis", which == "bald" ? "bald" : "abgelaufen");
    core_.persist.saveState();
    core_.frame.renderView("anforderungen");
    core_.frame.switchTab("anforderungen");
}

}  // namespace meridal
