#include "risk/matrix.hpp"

#include "shell/html.hpp"

namespace meridal {
namespace {

constexpr const char* kJumpTip = "Risiken im Register R9 anzeigen";
constexpr const char* kStepNames[] = {"niedrig", "mittel", "hoch"};

}  // namespace

std::string_view bandColor(RiskBand b) {
    switch (b) {
        case RiskBand::Hoch: return "#c53030";
        case RiskBand::Mittel: return "#b7791f";
        case RiskBand::Niedrig: return "#158463";
        default: return "#64748b";
    }
}

std::string_view bandBackground(RiskBand b) {
    switch (b) {
        case RiskBand::Hoch: return "#fde8e8";
        case RiskBand::Mittel: return "#fef3da";
        case RiskBand::Niedrig: return "#e6f4ef";
        default: return "#edf2f7";
    }
}

std::string riskModuleHTML(State& s, bool compact) {
    const RiskStats st = computeRiskStats(s);
    Html h;
    h.open("section", {{"class", compact ? "card risk-module compact" : "card risk-module"}});
    h.el("h3", "Risiken (aus Risikoregister R9)");
    if (!st.hasReg) {
        h.el("p", "Kein Risikoregister (R9) gefunden.", {{"class", "hint"}});
        return h.str();
    }
    if (st.total == 0) {
        h.el("p", "Im Risikoregister sind noch keine Risiken erfasst.", {{"class", "hint"}});
        h.el("button", "Zum Risikoregister R9", {{"type", "button"}, {"class", "btn btn-small"}, {"data-regjump", "9"}});
        return h.str();
    }
    h.open("div", {{"class", "rm-stats"}});
    for (auto [band, n] : {std::pair{RiskBand::Hoch, st.hoch}, std::pair{RiskBand::Mittel, st.mittel}, std::pair{RiskBand::Niedrig, st.niedrig}}) {
        const std::string color(bandColor(band));
        h.open("button", {{"type", "button"}, {"class", "rm-stat"}, {"style", "border-top-color:" + color},
                          {"data-regjump", "9"}, {"title", kJumpTip}})
            .el("span", std::to_string(n), {{"class", "rm-num"}, {"style", "color:" + color}})
            .el("span", bandName(band), {{"class", "rm-label"}})
            .close();
    }
    h.close();
    h.open("div", {{"class", "rm-grid"}, {"role", "table"}, {"aria-label", "Risikomatrix"}});
    h.el("div", "Auswirkung ↓ / Eintritt →", {{"class", "rm-corner"}});
    h.el("div", "Eintrittswahrscheinlichkeit", {{"class", "rm-colhead"}});
    for (const char* step : kStepNames) h.el("div", step, {{"class", "rm-collabel"}});
    h.open("div", {{"class", "rm-rowhead"}}).el("span", "Auswirkung / Schadenshöhe").close();
    // Impact "hoch" at the top; each cell carries the band of its own product.
    for (int impact = 3; impact >= 1; --impact) {
        h.el("div", kStepNames[impact - 1], {{"class", "rm-rowlabel"}});
        for (int likelihood = 1; likelihood <= 3; ++likelihood) {
            const int n = st.matrix[std::size_t(impact - 1)][std::size_t(likelihood - 1)];
            const RiskBand band = riskLevelFromWA(likelihood, impact);
            std::string cls = "rm-cell band-" + std::string(bandName(band));
            if (n == 0) cls += " is-zero";
            h.open("button", {{"type", "button"}, {"class", cls}, {"style", "background:" + std::string(bandBackground(band))},
                              {"data-regjump", "9"}, {"data-band", bandName(band)}, {"title", kJumpTip}})
                .el("span", std::to_string(n), {{"class", "rm-count"}})
                .el("span", bandName(band), {{"class", "rm-tag"}})
                .close();
        }
    }
    h.close();
    if (st.unbewertet > 0)
        h.el("p", std::to_string(st.unbewertet) +
                      " Risiko(en) ohne (eindeutige) Bewertung von Eintrittswahrscheinlichkeit/Auswirkung – im Register R9 "
                      "ergänzen (niedrig/mittel/hoch oder 1–3).",
             {{"class", "rm-unrated"}});
    h.el("p", "Methodik: 3×3-Matrix, Risikowert = Eintrittswahrscheinlichkeit × Auswirkung. Bänder: 1–2 niedrig, 3–4 mittel, "
              "6–9 hoch. Quelle: Register R9 (live). Details siehe Vorlage „Verfahren zum Risikomanagement“.",
         {{"class", "hint rm-note"}});
    h.close();
    return h.str();
}

}  // namespace meridal
