// The gap analysis in the chat: the AI tab's card, the overview's card and their entries.
#include "assistant/gap.hpp"
#include "assistant/view.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {

void KiView::kiRunGap() {
    if (busy_) return;
    KiGapSnapshot snap = kiGapSnapshot(core_.state, core_.fristen.today());
    auto previous = std::move(active_);
    active_ = KiActiveContext{KI_GAP_LABEL, snap.text, {"", "tab", "uebersicht"}, std::move(snap.sources)};
    const std::size_t before = history_.size();
    kiSend(kiGapQuestion(snap.text));
    // A send that did not start must not leave the snapshot waiting for the next question.
    if (history_.size() == before) {
        active_ = std::move(previous);
        redraw();
    }
}

void KiView::dashRunGapKi() {
    core_.frame.switchTab("ki");
    if (kiAvailable()) return kiRunGap();
    kiConnectNow();
    redraw();
    core_.frame.toast(KI_GAP_HINT);
}

std::string KiView::gapCardHtml() const {
    Html h;
    h.open("div", {{"class", "card ki-gap"}}).el("h3", "📊 Gap-Analyse — Wo stehe ich?");
    h.el("p", "Wertet den aktuellen Umsetzungsstand aus und benennt die wichtigsten Lücken mit nächsten Schritten.");
    if (kiAvailable()) {
        Html::Attrs b{{"type", "button"}, {"class", "btn btn-primary"}, {"data-kigap", "1"}};
        if (busy_) b.emplace_back("disabled", "");
        h.el("button", "📊 Gap-Analyse starten", b);
    } else {
        h.el("button", "KI nicht verbunden",
             {{"type", "button"}, {"class", "btn"}, {"disabled", ""}, {"title", "Zuerst lokales KI-Modell verbinden"}});
        h.el("p", "Dazu muss zuerst das lokale KI-Modell verbunden sein. Den Umsetzungsstand zeigt auch der Reiter „Übersicht“.",
             {{"class", "ki-hint"}});
    }
    h.close();
    return h.str();
}

std::string KiView::dashGapCardHtml() const {
    Html h;
    h.open("section", {{"class", "card dash-card dash-gapki"}, {"data-dash", "gapki"}});
    h.el("h3", "📊 Gap-Analyse mit KI");
    h.el("p",
         "Lokales Sprachmodell erstellt aus diesem Stand eine Standortbestimmung mit priorisierten nächsten Schritten (KI "
         "verbunden).",
         {{"class", "hint"}});
    h.el("button", "📊 Gap-Analyse starten", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-dashgapki", "1"}});
    h.close();
    return kiAffordance(h.str());
}

}  // namespace meridal
