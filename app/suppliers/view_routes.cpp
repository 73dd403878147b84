// The supplier tab's events.
#include "shell/core.hpp"
#include "suppliers/view.hpp"

namespace meridal {

void SuppliersView::registerRoutes(Router& r) {
    auto val = [](const Event& e) { return e.value.value_or(""); };
    auto data = [](const EventNode& n, const char* k) { return n.get(k) ? *n.get(k) : std::string(); };
    // Buttons inside a list row come before the row's own click.
    r.onData("click", "lfstart", [this, data](const Event&, const EventNode& n, EventResult&) { startAssessment(data(n, "lfstart")); });
    r.onData("click", "lfmail", [this, data](const Event&, const EventNode& n, EventResult&) { lfMailOpen(data(n, "lfmail")); });
    r.onData("click", "lfpdf", [this, data](const Event&, const EventNode& n, EventResult&) { lfGeneratePdf(data(n, "lfpdf")); });
    r.onData("click", "lfreport", [this, data](const Event&, const EventNode& n, EventResult&) {
        std::optional<std::size_t> idx;
        if (const auto* i = n.get("lfidx")) idx = static_cast<std::size_t>(std::strtoul(i->c_str(), nullptr, 10));
        buildLieferantenReport(data(n, "lfreport"), idx);
    });
    r.onData("click", "lfimport", [this, data](const Event&, const EventNode& n, EventResult&) { pickImport(data(n, "lfimport")); });
    r.onData("click", "lfopen", [this, data](const Event&, const EventNode& n, EventResult&) { openDetail(data(n, "lfopen")); });
    r.onData("click", "lfback", [this](const Event&, const EventNode&, EventResult&) { backToList(); });
    r.onData("click", "lfadd", [this](const Event&, const EventNode&, EventResult&) { addSupplierHint(); });
    r.onData("click", "lfcancel", [this](const Event&, const EventNode&, EventResult&) { cancelAssessment(); });
    r.onData("click", "lffinish", [this](const Event&, const EventNode&, EventResult&) { finishAssessment(); });
    r.onData("click", "lfscope", [this, data](const Event&, const EventNode& n, EventResult&) { setScopeForce(data(n, "lfscope") == "voll"); });
    r.onData("click", "lfforce", [this, data](const Event&, const EventNode& n, EventResult&) {
        setForceVoll(data(n, "lfkey"), data(n, "lfforce") == "1");
        redraw();
    });
    r.onData("click", "lfavv", [this](const Event&, const EventNode&, EventResult&) { jumpToAvvDoc(); });
    r.onData("change", "lffilter", [this, val, data](const Event& e, const EventNode& n, EventResult&) {
        (data(n, "lffilter") == "kat" ? filterKat : filterAmpel) = val(e);
        redraw();
    });
    r.onData("change", "lfkat", [this, val, data](const Event& e, const EventNode& n, EventResult&) { setKategorie(data(n, "lfkat"), val(e)); });
    r.onData("change", "lfzert", [this, data](const Event& e, const EventNode& n, EventResult&) {
        lfSetZertField(data(n, "lfkey"), data(n, "lfzert"), e.checked.value_or(false));
    });
    r.onData("input", "lfzerttext", [this, val, data](const Event& e, const EventNode& n, EventResult&) {
        lfSetZertField(data(n, "lfkey"), data(n, "lfzerttext"), val(e));
    });
    r.onData("change", "lfzertdate", [this, val, data](const Event& e, const EventNode& n, EventResult&) {
        lfSetZertField(data(n, "lfkey"), "gueltigBis", val(e));
    });
    r.onData("change", "lfemail", [this, val, data](const Event& e, const EventNode& n, EventResult&) { setEmail(data(n, "lfemail"), val(e)); });
    // Radios and lists report on change, text areas on every keystroke.
    r.onData("change", "lfans", [this, val, data](const Event& e, const EventNode& n, EventResult&) { setAnswer(data(n, "lfans"), val(e)); });
    r.onData("input", "lfans", [this, val, data](const Event& e, const EventNode& n, EventResult&) { setAnswer(data(n, "lfans"), val(e)); });
    r.onData("change", "lfpick", [this, val](const Event& e, const EventNode&, EventResult&) { importPickerChoose(val(e)); });
}

}  // namespace meridal
