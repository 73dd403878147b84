// What the user does on the Risiko tab: cards, fields, filters, link chips, the raw-data block.
#include <cstdlib>

#include "registers/catalogue.hpp"
#include "risk/cockpit.hpp"
#include "risk/links.hpp"
#include "shell/core.hpp"

namespace meridal {
namespace {

// The risk a control belongs to: the card or the implementation-table row around it.
std::string riskKeyOf(const Event& e) {
    const std::string* k = e.data("rk");
    return k ? *k : std::string();
}

std::size_t indexOf(const EventNode& n, const char* name) { return std::size_t(std::atoi(n.get(name)->c_str())); }

std::string fieldSelector(const std::string& key, const std::string& field) {
    return "[data-rk=\"" + key + "\"] [data-rkfield=\"" + field + "\"]";
}

}  // namespace

void RiskView::registerRoutes(Router& r) {
    r.onData("click", "rktoggle", [this](const Event& e, const EventNode&, EventResult&) { toggleCard(riskKeyOf(e)); });
    r.onData("focusin", "rkfield", [this](const Event& e, const EventNode& n, EventResult&) {
        focused_ = fieldSelector(riskKeyOf(e), *n.get("rkfield"));
    });
    r.onData("blur", "rkfield", [this](const Event& e, const EventNode& n, EventResult&) {
        focused_.clear();
        if (n.tag != "select") editField(riskKeyOf(e), *n.get("rkfield"), e.value.value_or(""), false);
    });
    r.onData("change", "rkfield", [this](const Event& e, const EventNode& n, EventResult&) {
        if (n.tag == "select") editField(riskKeyOf(e), *n.get("rkfield"), e.value.value_or(""), true);
    });
    r.onData("change", "rkfilter", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string& which = *n.get("rkfilter");
        const std::string v = e.value.value_or("alle");
        if (which == "stufe") filter_.stufe = v;
        else if (which == "status") filter_.status = v;
        else if (which == "kategorie") filter_.kategorie = v;
        else if (which == "sort") filter_.sort = v;
        redraw();
    });
    r.onData("click", "riskraw", [this](const Event&, const EventNode&, EventResult&) {
        if (!rawOpen_) return openRawData();
        rawOpen_ = false;
        core_.ports.dom.setHtml("riskRawBody", "");
        core_.ports.dom.setClass("#riskRaw", "open", false);
        core_.ports.dom.setAttr("#riskRaw .risk-raw-head", "aria-expanded", "false");
    });
    r.onData("click", "docchip", [this](const Event&, const EventNode& n, EventResult&) { openDocChip(*n.get("docchip")); });

    // The table's selectors get their options when they take the focus.
    r.onData("focusin", "rcfill", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string id = riskKeyOf(e);
        const RiskControls c = effRiskControls(core_.state, id);
        const bool doc = *n.get("rcfill") == "doc";
        core_.ports.dom.setInnerHtml("#riskImplWrap [data-rk=\"" + id + "\"] [data-rcfill=\"" + *n.get("rcfill") + "\"]",
                                     doc ? docOptionsHtml(c) : regOptionsHtml(c));
    });
    // Links to documents and registers; none of these edits takes an undo snapshot.
    auto area = [](const std::string& id) { return "Risiko-Umsetzung " + id; };
    r.onData("change", "rcdocadd", [this, area](const Event& e, const EventNode&, EventResult&) {
        const std::string id = riskKeyOf(e), file = e.value.value_or("");
        afterLinkChange(rcAddDoc(core_.state, id, file), area(id), "Dokument zugeordnet", file);
    });
    r.onData("click", "rcdocdel", [this, area](const Event& e, const EventNode& n, EventResult&) {
        const std::string id = riskKeyOf(e);
        const auto docs = effRiskControls(core_.state, id).docs;
        const std::size_t i = indexOf(n, "rcdocdel");
        if (i >= docs.size()) return;
        afterLinkChange(rcRemoveDoc(core_.state, id, i), area(id), "Dokument entfernt", docs[i]);
    });
    r.onData("change", "rcregadd", [this, area](const Event& e, const EventNode&, EventResult&) {
        const std::string id = riskKeyOf(e);
        const int nr = std::atoi(e.value.value_or("0").c_str());
        afterLinkChange(rcAddReg(core_.state, id, nr), area(id), "Register zugeordnet", "R" + std::to_string(nr));
    });
    r.onData("click", "rcregdel", [this, area](const Event& e, const EventNode& n, EventResult&) {
        const std::string id = riskKeyOf(e);
        const auto regs = effRiskControls(core_.state, id).regs;
        const std::size_t i = indexOf(n, "rcregdel");
        if (i >= regs.size()) return;
        afterLinkChange(rcRemoveReg(core_.state, id, i), area(id), "Register entfernt", "R" + std::to_string(regs[i]));
    });
    r.onData("click", "rcreset", [this, area](const Event& e, const EventNode&, EventResult&) {
        const std::string id = riskKeyOf(e);
        afterLinkChange(rcResetRow(core_.state, id), area(id), "Zuordnung zurückgesetzt", "");
    });

    auto nisArea = [](const std::string& id) { return "Risiko NIS-2 " + id; };
    r.onData("change", "rnadd", [this, nisArea](const Event& e, const EventNode&, EventResult&) {
        const std::string id = riskKeyOf(e), l = e.value.value_or("");
        afterLinkChange(rnAdd(core_.state, id, l), nisArea(id), "Art.-21-Bezug zugeordnet", "(" + l + ")");
    });
    r.onData("click", "rndel", [this, nisArea](const Event& e, const EventNode& n, EventResult&) {
        const std::string id = riskKeyOf(e), l = *n.get("rndel");
        afterLinkChange(rnRemove(core_.state, id, l), nisArea(id), "Art.-21-Bezug entfernt", "(" + l + ")");
    });
    r.onData("click", "rnreset", [this, nisArea](const Event& e, const EventNode&, EventResult&) {
        const std::string id = riskKeyOf(e);
        afterLinkChange(rnReset(core_.state, id), nisArea(id), "Art.-21-Bezug zurückgesetzt", "");
    });
}

}  // namespace meridal
