// The reporting assistant's panel in the emergency tab and its routes. The incident list
// carries row indexes only; incident texts reach the page escaped.
#include "assistant/melde.hpp"

#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {

namespace {

std::optional<std::size_t> rowIndexOf(const std::string& v) {
    if (v.empty() || v.size() > 9) return std::nullopt;
    std::size_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + std::size_t(c - '0');
    }
    return n;
}

}  // namespace

std::string KiMelde::notfallMeldeAssistHTML() {
    if (!core_.ki.kiAvailable()) return {};
    const auto incidents = kiMeldeIncidents();
    bool selectedListed = false;
    for (const auto& i : incidents) selectedListed = selectedListed || (selected_ && i.row == *selected_);
    if (!selectedListed) selected_.reset();

    Html h;
    h.open("section", {{"class", "card nf-ki"}, {"id", "nfKiPanel"}});
    h.el("h3", "✨ NIS-2-/DSGVO-Meldung entwerfen (KI)");
    h.el("p",
         "Erstellt Entwürfe für die NIS-2-Frühwarnung (24 h), die NIS-2-Meldung (72 h) und – wenn personenbezogene Daten "
         "betroffen sind – die DSGVO-Meldung (Art. 33) aus Ihren Stammdaten und optional einem erfassten Vorfall aus dem "
         "Vorfallsregister R19. Das Sprachmodell läuft lokal auf diesem Rechner; es werden keine Daten an einen Cloud-Dienst "
         "gesendet.",
         {{"class", "hint"}});
    h.open("div", {{"class", "nf-ki-row"}});
    h.el("label", "Vorfall (optional):", {{"for", "nfKiIncident"}});
    h.open("select", {{"id", "nfKiIncident"}, {"class", "nf-ki-select"}, {"data-nfkiinc", "1"}});
    {
        Html::Attrs o{{"value", ""}};
        if (!selected_) o.emplace_back("selected", "");
        h.el("option", "— ohne Vorfallsbezug (generischer Entwurf mit Platzhaltern) —", o);
    }
    for (const auto& i : incidents) {
        const std::string v = std::to_string(i.row);
        Html::Attrs o{{"value", v}};
        if (selected_ && *selected_ == i.row) o.emplace_back("selected", "");
        h.el("option", i.label, o);
    }
    h.close();
    h.close();
    h.open("div", {{"class", "nf-actions"}})
        .el("button", "✨ Meldung entwerfen", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-nfkirun", "draft"}})
        .el("button", "Meldepflicht prüfen?", {{"type", "button"}, {"class", "btn"}, {"data-nfkirun", "check"}})
        .close();
    h.el("p", "⚠ KI-Entwurf — vor Versand fachlich/juristisch prüfen; Fristen eigenverantwortlich einhalten. Keine Rechtsberatung.",
         {{"class", "nf-ki-note"}});
    h.close();
    return core_.ki.kiAffordance(h.str());
}

void KiMelde::registerRoutes(Router& r) {
    r.onData("change", "nfkiinc", [this](const Event& e, const EventNode&, EventResult&) {
        selected_ = rowIndexOf(e.value.value_or(""));
        core_.texts.pure();
    });
    r.onData("click", "nfkirun", [this](const Event&, const EventNode& n, EventResult&) {
        notfallRunMeldeAssist(selected_, *n.get("nfkirun"));
    });
}

}  // namespace meridal
