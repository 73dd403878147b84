// The training document (screen and print) and the full-screen view that shows it.
#include "emergency/schulung.hpp"

#include "shell/core.hpp"
#include "shell/dates.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

struct Kaskade {
    const char* frist;
    const char* titel;
    const char* text;
};

constexpr Kaskade kKaskade[] = {
    {"24 h", "Frühwarnung",
     "Erste Meldung an das BSI: Besteht der Verdacht auf eine rechtswidrige oder böswillige Handlung, sind "
     "grenzüberschreitende Auswirkungen möglich, welcher Kategorie gehört der Vorfall an?"},
    {"72 h", "Vorfalls-Meldung",
     "Erste Bewertung: Schweregrad und Auswirkungen, mögliche Ursachen und, soweit verfügbar, "
     "Kompromittierungsindikatoren (IoCs)."},
    {"1 Monat", "Abschlussbericht",
     "Vollständige Darstellung: Vorfall und Ursache, ergriffene Abhilfemaßnahmen und die Bewertung der Auswirkungen."},
};

}  // namespace

std::string schulungHtmlContentHTML(const State& s, std::string_view todayDE, const SchulungReports& reports,
                                    std::string_view logoSvg) {
    Html h;
    h.open("article", {{"class", "sdoc"}});

    const auto* kunde = findKey(s.settings(), "kunde");
    const std::string org = kunde && kunde->is_object() ? trim(textOf(findKey(kunde->get_object(), "organisation"))) : "";
    h.open("header", {{"class", "sdoc-head"}});
    if (!logoSvg.empty()) h.open("div", {{"class", "sdoc-logo"}}).rawTrusted(logoSvg).close();
    h.open("div", {{"class", "sdoc-brand"}}).el("strong", SCHULUNG_BRAND);
    if (!org.empty()) h.el("span", "für " + org);
    h.el("span", "Stand: " + std::string(todayDE)).close().close();

    h.open("section", {{"class", "sdoc-title"}})
        .el("div", "Leitungs-Schulung nach Art. 20 NIS-2 · 12 Module", {{"class", "sdoc-kicker"}})
        .el("h1", "NIS-2-Schulung für Geschäftsführung & Verantwortliche")
        .el("p", "Diese Schulung vermittelt die Risikomanagementmaßnahmen nach NIS-2 und die Pflichten, die die "
                 "Geschäftsführung nicht delegieren kann: Sie billigt die Maßnahmen, überwacht ihre Umsetzung und haftet "
                 "für Versäumnisse (Art. 20 NIS-2, § 38 BSIG). Jedes Modul endet mit dem, was die Geschäftsführung vom ISB "
                 "und den verantwortlichen Rollen einfordern muss.",
            {{"class", "sdoc-lead"}})
        .close();

    h.open("section", {{"class", "sdoc-overview"}}).el("h2", "Überblick – die 12 Module").open("div", {{"class", "sdoc-tiles"}});
    for (const auto& m : DATA_SCHULUNG())
        h.open("button", {{"type", "button"}, {"class", "sdoc-tile"}, {"data-stile", std::string(m.nr)},
                          {"title", "Zu Modul " + std::string(m.nr) + " springen"}})
            .el("span", m.nr, {{"class", "sch-nr"}})
            .el("strong", m.titel)
            .el("span", m.zweck, {{"class", "sdoc-tile-zweck"}})
            .close();
    h.close().close();

    for (const auto& m : DATA_SCHULUNG()) {
        h.open("section", {{"class", "sdoc-mod"}, {"id", "sdoc-mod-" + std::string(m.nr)}})
            .open("div", {{"class", "sdoc-mod-head"}})
            .el("span", m.nr, {{"class", "sch-nr"}})
            .open("div")
            .el("div", "Modul " + std::string(m.nr), {{"class", "sdoc-kicker"}})
            .el("h2", m.titel)
            .close()
            .close()
            .el("p", m.lehrsatz, {{"class", "sdoc-lehrsatz"}})
            .el("h3", "Kernaussagen")
            .open("ul", {{"class", "sdoc-kern"}});
        for (const auto& sl : m.slidesNarr) h.open("li").el("strong", sl.k).text(" – ").text(sl.t).close();
        h.close().el("h3", "Was die Geschäftsführung einfordern muss").open("ol", {{"class", "sdoc-checks"}});
        for (std::size_t i = 0; i < m.checks.size(); ++i) {
            const auto& c = m.checks[i];
            h.open("li").el("div", c.was, {{"class", "sdoc-was"}});
            if (schulungLinkValid(c.link, reports))
                h.el("button", c.link.label, {{"type", "button"}, {"class", "sdoc-jump"}, {"data-sjump", schulungCheckKey(m.nr, i)},
                                              {"title", "Zum passenden Bericht/Register/Nachweis springen"}});
            h.open("div", {{"class", "sdoc-meta"}})
                .open("span").el("b", "Von wem: ").text(c.vonWem).close()
                .open("span").el("b", "Wie oft: ").text(c.wieOft).close()
                .close()
                .close();
        }
        h.close().close();
    }

    h.open("section", {{"class", "sdoc-end"}}).el("h2", "Abschluss – Meldewege & Verantwortung").open("div", {{"class", "sdoc-cards"}});
    for (const auto& k : kKaskade)
        h.open("div", {{"class", "sdoc-card"}}).el("div", k.frist, {{"class", "sdoc-card-frist"}}).el("strong", k.titel).el("p", k.text).close();
    h.close()
        .open("p", {{"class", "sdoc-duty"}})
        .el("strong", "Diese Pflichten sind nicht delegierbar.")
        .text(" Die Geschäftsführung billigt die Risikomanagementmaßnahmen, überwacht ihre Umsetzung und haftet für "
              "Pflichtverletzungen (Art. 20 NIS-2).")
        .close()
        .close();
    h.open("footer", {{"class", "sdoc-foot"}})
        .el("strong", SCHULUNG_BRAND)
        .el("span", SCHULUNG_CONTACT_MAIL)
        .el("span", SCHULUNG_CONTACT_WEB)
        .close();
    h.close();
    return h.str();
}

std::string SchulungView::overlayHtml() {
    const auto today = localCivil(core_.ports.clock.nowMs(), core_.ports.clock.utcOffsetMinutes(core_.ports.clock.nowMs()));
    Html h;
    Html::Attrs printBtn{{"type", "button"}, {"id", "btnSchulungHtmlPrint"}, {"class", "btn"}, {"data-schulung", "print"}};
    if (!print) printBtn.emplace_back("disabled", "");
    h.open("div", {{"class", "sch-overlay"}, {"data-schulung", "backdrop"}})
        .open("div", {{"class", "sch-overlay-panel"}, {"role", "dialog"}, {"aria-modal", "true"},
                      {"aria-label", "NIS-2-Schulung & Nachweise"}, {"data-schulung", "panel"}})
        .open("div", {{"class", "sch-overlay-bar"}})
        .rawTrusted(logoSvg.empty() ? std::string() : Html().open("span", {{"class", "sch-overlay-logo"}}).rawTrusted(logoSvg).close().str())
        .el("strong", "NIS-2-Schulung & Nachweise", {{"class", "sch-overlay-title"}})
        .el("button", "🖨 Drucken", printBtn)
        .el("button", "✕ Schließen", {{"type", "button"}, {"id", "btnSchulungHtmlClose"}, {"class", "btn"}, {"data-schulung", "close"}})
        .close()
        .open("div", {{"class", "sch-overlay-body"}})
        .rawTrusted(schulungHtmlContentHTML(core_.state, fmtDateDE(today), reports, logoSvg))
        .close()
        .close()
        .close();
    return h.str();
}

void SchulungView::openSchulungHtmlView() {
    closeSchulungHtmlView();
    overlayOpen_ = true;
    core_.ports.dom.setHtml("schulungOverlayRoot", overlayHtml());
    core_.ports.dom.setClass("body", "overlay-lock", true);
    core_.ports.dom.focus("#btnSchulungHtmlClose");
    core_.audit.audit("Schulung", "HTML-Schulung geöffnet", "");
    core_.persist.saveState();
}

void SchulungView::closeSchulungHtmlView() {
    if (!overlayOpen_) return;
    overlayOpen_ = false;
    core_.ports.dom.setHtml("schulungOverlayRoot", "");
    core_.ports.dom.setClass("body", "overlay-lock", false);
}

void SchulungView::printSchulungHtmlView() {
    if (!print) return;
    const auto now = core_.ports.clock.nowMs();
    const auto today = localCivil(now, core_.ports.clock.utcOffsetMinutes(now));
    print("KORVANT_NIS2-Schulung_" + isoDate(today), schulungHtmlContentHTML(core_.state, fmtDateDE(today), reports, logoSvg));
}

}  // namespace meridal
