#include "risk/dashboard.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "deadlines/deadlines.hpp"
#include "reports/norms.hpp"
#include "requirements/assessment.hpp"
#include "requirements/evidence.hpp"
#include "requirements/names.hpp"
#include "requirements/view.hpp"
#include "risk/evaluation.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kGreen = "#158463";
constexpr const char* kAmber = "#b7791f";
constexpr const char* kRed = "#c53030";
constexpr const char* kTrack = "#e2e8f0";

std::string_view statusColor(std::string_view status) {
    if (status == "In Arbeit") return "#2b6cb0";
    if (status == "Erfüllt") return "#158463";
    if (status == "Teilweise") return "#b7791f";
    if (status == "Nicht erfüllt") return "#c53030";
    if (status == "N.A.") return "#6b7280";
    return "#94a3b8";
}

std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// One arc of a ring: `from` and `len` as fractions of the circle, starting at the top and
// running clockwise.
void ringArc(Html& h, double size, double width, double from, double len, std::string_view color) {
    const double r = (size - width) / 2, c = 2 * kPi * r, mid = size / 2;
    h.el("circle", "", {{"cx", num(mid)}, {"cy", num(mid)}, {"r", num(r)}, {"fill", "none"}, {"stroke", color},
                        {"stroke-width", num(width)}, {"stroke-dasharray", num(len * c) + " " + num(c)},
                        {"stroke-dashoffset", num(-from * c)}, {"transform", "rotate(-90 " + num(mid) + " " + num(mid) + ")"}});
}

void bar(Html& h, int p, std::string_view color) {
    h.open("div", {{"class", "bar"}})
        .el("span", "", {{"class", "bar-fill"}, {"style", percentWidth(p) + ";background:" + std::string(color)}})
        .close();
}

std::string_view degreeColor(int p) { return p >= 80 ? kGreen : p >= 40 ? kAmber : kRed; }

bool isPflicht(const Anforderung& a) { return a.verbindlichkeit == "Pflicht"; }

}  // namespace

std::string_view progressColor(int p) { return p >= 100 ? "#158463" : p >= 50 ? "#b7791f" : p > 0 ? "#2b6cb0" : "#94a3b8"; }

std::vector<DashFrist> dashFristen(Core& core) {
    std::vector<DashFrist> out;
    for (const auto& f : collectFristen(core.state, core.fristen.today()))
        out.push_back({f.regNr, f.eintrag, f.bezeichnung, fmtFristDate(f.date), f.st.key});
    return out;
}

std::array<NormFigure, 4> dashNormFigures(Core& core) {
    const auto k = normUmsetzungKpis(core.state);
    std::array<NormFigure, 4> out{};
    for (std::size_t i = 0; i < k.size(); ++i) out[i] = NormFigure{k[i].label.data(), k[i].x, k[i].y};
    return out;
}

std::string DashboardView::renderDashboard() {
    Html h;
    h.open("div", {{"class", "dash"}});
    h.el("h2", "Übersicht");
    h.open("div", {{"class", "dash-grid"}});
    h.rawTrusted(statusCardHtml());
    h.rawTrusted(core_.ki.dashGapCardHtml());  // only while the local model answers
    h.rawTrusted(fulfilmentCardHtml());
    h.rawTrusted(readinessCardHtml());
    h.rawTrusted(actionTilesHtml());
    h.rawTrusted(riskCardHtml());
    h.rawTrusted(fristenCardHtml());
    h.rawTrusted(kpiDashWidgetHTML(core_.state));
    h.rawTrusted(normCardHtml());
    h.rawTrusted(chapterCardHtml());
    h.rawTrusted(openMandatoryHtml());
    h.close().close();
    return h.str();
}

std::string DashboardView::statusCardHtml() {
    auto& s = core_.state;
    std::map<std::string, int, std::less<>> counts;
    for (const auto& a : anforderungen()) ++counts[statusOf(s, a.id)];
    const int total = int(anforderungen().size());
    constexpr double size = 150, width = 18;
    Html h;
    h.open("section", {{"class", "card dash-card"}, {"data-dash", "status"}});
    h.el("h3", "Bearbeitungsstand");
    h.open("div", {{"class", "dash-ring-row"}});
    h.open("svg", {{"class", "dash-ring"}, {"width", "150"}, {"height", "150"}, {"viewBox", "0 0 150 150"}, {"role", "img"},
                   {"aria-label", "Statusverteilung"}});
    if (total == 0) ringArc(h, size, width, 0, 1, kTrack);
    double from = 0;
    for (auto st : STATUS_OPTIONS) {
        const int n = total ? counts[std::string(st)] : 0;
        if (n == 0) continue;
        const double len = double(n) / total;
        ringArc(h, size, width, from, len, statusColor(st));
        from += len;
    }
    h.el("text", std::to_string(total), {{"x", "75"}, {"y", "74"}, {"text-anchor", "middle"}, {"class", "ring-num"}});
    h.el("text", "gesamt", {{"x", "75"}, {"y", "94"}, {"text-anchor", "middle"}, {"class", "ring-sub"}});
    h.close();
    h.open("ul", {{"class", "dash-legend"}});
    for (auto st : STATUS_OPTIONS) {
        h.open("li")
            .el("span", "", {{"class", "legend-dot"}, {"style", "background:" + std::string(statusColor(st))}})
            .el("span", st, {{"class", "legend-label"}})
            .el("span", std::to_string(counts[std::string(st)]), {{"class", "legend-count"}, {"data-count", std::string(st)}})
            .close();
    }
    h.close().close().close();
    return h.str();
}

std::string DashboardView::fulfilmentCardHtml() {
    auto& s = core_.state;
    std::vector<const Anforderung*> all;
    int processed = 0;
    for (const auto& a : anforderungen()) {
        all.push_back(&a);
        processed += statusOf(s, a.id) != "Offen";
    }
    const int degree = fulfilment(s, all);
    const int total = int(all.size());
    const std::string_view color = degreeColor(degree);
    Html h;
    h.open("section", {{"class", "card dash-card"}, {"data-dash", "erfuellung"}});
    h.el("h3", "Erfüllungsgrad gesamt");
    h.open("div", {{"class", "dash-ring-row"}});
    h.open("svg", {{"class", "dash-ring"}, {"width", "120"}, {"height", "120"}, {"viewBox", "0 0 120 120"}, {"role", "img"},
                   {"aria-label", "Erfüllungsgrad"}});
    ringArc(h, 120, 12, 0, 1, kTrack);
    if (degree > 0) ringArc(h, 120, 12, 0, degree / 100.0, color);
    h.el("text", std::to_string(degree) + "%", {{"x", "60"}, {"y", "62"}, {"text-anchor", "middle"}, {"class", "ring-num"}});
    h.el("text", "erfüllt", {{"x", "60"}, {"y", "80"}, {"text-anchor", "middle"}, {"class", "ring-sub"}});
    h.close();
    h.open("div", {{"class", "dash-figures"}});
    h.open("div", {{"class", "dash-big"}})
        .el("span", std::to_string(degree), {{"class", "dash-num"}, {"style", "color:" + std::string(color)}})
        .text("% erfüllt / N.A.")
        .close();
    h.el("div", std::to_string(processed) + " / " + std::to_string(total) + " bearbeitet", {{"class", "dash-line"}});
    bar(h, pct(processed, total), "#2b6cb0");
    h.close().close();
    h.el("p", "Erfüllt und „nicht anwendbar“ (N.A.) zählen als erledigt. „Bearbeitet“ = Status nicht mehr offen.",
         {{"class", "hint"}});
    h.close();
    return h.str();
}

std::string DashboardView::readinessCardHtml() {
    auto& s = core_.state;
    int total = 0, done = 0;
    for (const auto& a : anforderungen()) {
        if (!isPflicht(a)) continue;
        ++total;
        done += statusComplete(statusOf(s, a.id));
    }
    const int readiness = pct(done, total);
    const char* color = readiness >= 100 ? kGreen : readiness >= 50 ? kAmber : kRed;
    const char* light = readiness >= 100 ? "gruen" : readiness >= 50 ? "gelb" : "rot";
    const char* note = readiness >= 100 ? "Alle Pflicht-Anforderungen erfüllt – zertifizierungsreif."
                       : readiness >= 50 ? "Pflicht-Anforderungen teils erfüllt – noch Handlungsbedarf."
                                         : "Viele Pflicht-Anforderungen offen – deutlicher Handlungsbedarf.";
    Html h;
    h.open("section", {{"class", "card dash-card"}, {"data-dash", "reife"}});
    h.el("h3", "Zertifizierungs-Reife (Pflicht)");
    h.open("div", {{"class", "dash-ready"}});
    h.el("span", "", {{"class", "traffic-light"}, {"data-light", light}, {"style", "background:" + std::string(color)}});
    h.open("div", {{"class", "dash-big"}})
        .el("span", std::to_string(done), {{"class", "dash-num"}, {"style", "color:" + std::string(color)}})
        .text(" / " + std::to_string(total) + " Pflicht erfüllt")
        .close();
    h.close();
    bar(h, readiness, color);
    h.el("div", std::to_string(readiness) + "% der Pflicht-Anforderungen erfüllt", {{"class", "dash-line"}});
    h.open("p", {{"class", "hint"}}).text(std::string(note) + " Für die VdS-Zertifizierung müssen ").el("b", "alle");
    h.text(" Pflicht-(MUSS-)Anforderungen erfüllt sein.").close();
    h.close();
    return h.str();
}

std::string DashboardView::actionTilesHtml() {
    auto& s = core_.state;
    std::map<std::string, int, std::less<>> counts;
    for (const auto& a : anforderungen()) ++counts[statusOf(s, a.id)];
    Html h;
    h.open("section", {{"class", "card dash-card"}, {"data-dash", "handlungsbedarf"}});
    h.el("h3", "Handlungsbedarf");
    h.open("div", {{"class", "dash-tiles"}});
    for (const char* st : {"Offen", "In Arbeit", "Teilweise", "Nicht erfüllt"}) {
        const std::string color(statusColor(st));
        h.open("button", {{"type", "button"}, {"class", "dash-tile"}, {"style", "border-top-color:" + color},
                          {"data-dashstatus", st}, {"title", "Anforderungen mit Status „" + std::string(st) + "“ anzeigen"}})
            .el("span", std::to_string(counts[st]), {{"class", "dash-num"}, {"style", "color:" + color}})
            .el("span", st, {{"class", "dash-tile-label"}})
            .close();
    }
    {
        const int expired = countEvidence(s, core_.fristen.today()).expired;
        const std::string color = expired ? kRed : "#94a3b8";
        h.open("button", {{"type", "button"}, {"class", "dash-tile dash-evidence"}, {"style", "border-top-color:" + color},
                          {"data-dashevidence", "abgelaufen"}, {"title", "Anforderungen mit abgelaufenem Nachweis anzeigen"}})
            .el("span", std::to_string(expired), {{"class", "dash-num"}, {"style", "color:" + color}})
            .el("span", "Nachweis abgelaufen", {{"class", "dash-tile-label"}})
            .close();
    }
    h.close();
    h.el("p", "Kachel anklicken → springt zu „Anforderungen“ mit gesetztem Status- bzw. Nachweis-Filter.", {{"class", "hint"}});
    h.close();
    return h.str();
}

std::string DashboardView::riskCardHtml() {
    const RiskStats st = computeRiskStats(core_.state);
    Html h;
    h.open("section", {{"class", "card dash-card"}, {"data-dash", "risiken"}});
    h.el("h3", "Restrisiken (hoch)");
    h.open("button", {{"type", "button"}, {"class", "dash-bands"}, {"data-kpijump", "risiko"}, {"title", "Zum Risiko-Tab"}});
    for (auto [label, n, color] : {std::tuple{"hoch", st.hoch, kRed}, std::tuple{"mittel", st.mittel, kAmber},
                                   std::tuple{"niedrig", st.niedrig, kGreen}})
        h.open("span", {{"class", "dash-band"}})
            .el("span", std::to_string(n), {{"class", "dash-num"}, {"style", std::string("color:") + color}, {"data-band", label}})
            .el("span", label, {{"class", "dash-band-label"}})
            .close();
    h.close();
    h.rawTrusted(dashTopRisksHTML(core_.state));
    h.el("p", "Bewertete Risiken aus dem Risikoregister R9. Kachel anklicken → Risiko-Tab.", {{"class", "hint"}});
    h.close();
    return h.str();
}

std::string DashboardView::fristenCardHtml() {
    const auto fristen = dashFristen(core_);
    int overdue = 0, soon = 0;
    for (const auto& f : fristen) {
        overdue += f.stKey == "overdue";
        soon += f.stKey == "soon";
    }
    Html h;
    h.open("section", {{"class", "card dash-card"}, {"data-dash", "fristen"}});
    h.el("h3", "Anstehende Fristen");
    h.open("div", {{"class", "dash-fristen-head"}, {"role", "button"}, {"tabindex", "0"}, {"data-kpijump", "fristen"}, {"title", "Zum Fristen-Tab"}});
    h.open("div", {{"class", "dash-big"}})
        .el("span", std::to_string(overdue + soon), {{"class", overdue ? "dash-num is-overdue" : "dash-num"}})
        .text(" überfällig/bald")
        .close();
    h.el("div", std::to_string(overdue) + " überfällig · " + std::to_string(soon) + " in ≤ 30 Tagen", {{"class", "dash-line"}});
    h.close();
    h.rawTrusted(dashTopFristenHTML(fristen));
    h.el("p", "Aus allen Registern gesammelte Prüf-/Fälligkeitstermine. Kachel anklicken → Fristen-Tab.", {{"class", "hint"}});
    h.close();
    return h.str();
}

std::string DashboardView::normCardHtml() {
    Html h;
    h.open("section", {{"class", "card dash-card dash-wide"}, {"data-dash", "normen"}});
    h.el("h3", "Norm-Umsetzungsstand");
    h.open("div", {{"class", "dash-tiles dash-norms"}});
    for (const auto& n : dashNormFigures(core_)) {
        const int p = n.bewertbar > 0 ? int(std::lround(n.erfuellt * 100.0 / n.bewertbar)) : 0;
        h.open("button", {{"type", "button"}, {"class", "dash-tile dash-norm"}, {"data-kpijump", "reporting"}});
        h.el("span", n.label, {{"class", "dash-tile-label"}});
        h.el("span", std::to_string(n.erfuellt) + " / " + std::to_string(n.bewertbar), {{"class", "dash-norm-figure"}});
        bar(h, p, progressColor(p));
        h.el("span", "Umsetzungsstand · " + std::to_string(p) + "%", {{"class", "dash-line"}});
        h.close();
    }
    h.close();
    h.el("p", "Umsetzungsstand je Norm aus den NIS-2-relevanten Controls/Kategorien (erfüllt von bewertbar). Kachel anklicken "
              "→ Berichte-Tab.",
         {{"class", "hint"}});
    h.close();
    return h.str();
}

std::string DashboardView::chapterCardHtml() {
    auto& s = core_.state;
    struct Chapter {
        std::string kapitel;
        int total = 0, done = 0;
    };
    std::vector<Chapter> chapters;
    for (const auto& a : anforderungen()) {
        auto it = std::find_if(chapters.begin(), chapters.end(), [&](const Chapter& c) { return c.kapitel == a.kapitel; });
        if (it == chapters.end()) it = chapters.insert(chapters.end(), Chapter{a.kapitel});
        ++it->total;
        it->done += statusComplete(statusOf(s, a.id));
    }
    std::stable_sort(chapters.begin(), chapters.end(),
                     [](const Chapter& a, const Chapter& b) { return kapOrder(a.kapitel) < kapOrder(b.kapitel); });
    Html h;
    h.open("section", {{"class", "card dash-card dash-wide"}, {"data-dash", "kapitel"}});
    h.el("h3", "Fortschritt je Kapitel");
    h.open("div", {{"class", "dash-chapters"}});
    for (const auto& c : chapters) {
        const int p = pct(c.done, c.total);
        h.open("div", {{"class", "dash-chapter"}, {"data-kapitel", c.kapitel}});
        h.el("span", c.kapitel + ". " + std::string(kapitelTitel(c.kapitel)), {{"class", "dash-chapter-label"}});
        bar(h, p, progressColor(p));
        h.el("span", std::to_string(c.done) + "/" + std::to_string(c.total) + " · " + std::to_string(p) + "%",
             {{"class", "dash-chapter-figure"}});
        h.close();
    }
    h.close().close();
    return h.str();
}

std::string DashboardView::openMandatoryHtml() {
    auto& s = core_.state;
    constexpr std::size_t kListed = 8;
    std::vector<std::pair<const Anforderung*, std::string>> open;
    for (const auto& a : anforderungen()) {
        if (!isPflicht(a)) continue;
        std::string st = statusOf(s, a.id);
        if (st == "Offen" || st == "Nicht erfüllt") open.emplace_back(&a, std::move(st));
    }
    Html h;
    h.open("section", {{"class", "card dash-card dash-wide"}, {"data-dash", "offen"}});
    h.el("h3", "Top offene Pflicht-Anforderungen");
    if (open.empty()) {
        h.el("p", "Keine offenen Pflicht-Anforderungen – alle MUSS-Punkte sind bearbeitet.", {{"class", "hint"}});
        return h.str();
    }
    const std::size_t listed = std::min(kListed, open.size());
    if (open.size() > listed)
        h.el("p", "Es gibt insgesamt " + std::to_string(open.size()) +
                      " offene/nicht erfüllte Pflicht-Anforderungen – hier die ersten " + std::to_string(listed) + ".",
             {{"class", "hint"}});
    h.open("ul", {{"class", "dash-list"}});
    for (std::size_t i = 0; i < listed; ++i) {
        const Anforderung& a = *open[i].first;
        const std::string text = !isBlank(a.control) ? a.control : !isBlank(a.kapitel_titel) ? a.kapitel_titel : a.id;
        h.open("li")
            .open("button", {{"type", "button"}, {"class", "dash-item"}, {"data-dashclause", a.id}})
            .el("span", anzeigeNummer(a.id), {{"class", "dash-item-id"}})
            .el("span", text, {{"class", "dash-item-text"}})
            .el("span", open[i].second, {{"class", "pill"}, {"style", "background:" + std::string(statusColor(open[i].second))}})
            .close()
            .close();
    }
    h.close().close();
    return h.str();
}

}  // namespace meridal
