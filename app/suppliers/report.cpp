// The supplier audit report of one recorded assessment, printed through the report pipeline.
#include <algorithm>

#include "registers/rows.hpp"
#include "reports/print.hpp"
#include "reports/shell.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"
#include "suppliers/view.hpp"
#include "suppliers/view_parts.hpp"

namespace meridal {
namespace {

constexpr const char* kTitle = "Lieferanten-Sicherheitsbewertung (NIS-2)";

// Head with the master data, the subtitle, the metadata box, the body and the foot.
std::string reportFrame(Core& core, const std::string& subtitle, const std::string& body) {
    const auto now = core.ports.clock.nowMs();
    const LocalTime t{now, core.ports.clock.utcOffsetMinutes(now)};
    Html h;
    h.open("div", {{"class", "lf-rep"}});
    h.rawTrusted(repHeadHTML(core.state, kTitle));
    h.el("div", subtitle, {{"class", "rep-sub"}});
    h.rawTrusted(repMetaBoxHTML(core.state, t));
    h.rawTrusted(body);
    h.rawTrusted(repFootHTML(kTitle, t));
    h.close();
    return h.str();
}

RepKpi kpiTile(const std::string& label, const std::string& value, const std::string& sub, int bar = -1) {
    RepKpi k;
    k.small = bar < 0 && !value.empty() && (value[0] < '0' || value[0] > '9');  // a word, not a figure
    k.label = label;
    k.value = value;
    k.sub = sub;
    k.bar = bar;
    return k;
}

void kv(Html& h, const std::string& label, const std::string& value) {
    h.open("tr").el("td", label, {{"class", "lf-rep-label"}}).el("td", value).close();
}

}  // namespace

void SuppliersView::buildLieferantenReport(const std::string& name, std::optional<std::size_t> index) {
    auto& s = core_.state;
    const auto sup = lfByName(s, name);
    if (!sup) return core_.frame.toast("Lieferant nicht gefunden");
    const auto& hist = lfAssessments(*sup->store);
    if (hist.empty()) return core_.frame.toast("Kein Assessment vorhanden");
    const std::size_t idx = index && *index < hist.size() ? *index : hist.size() - 1;
    if (!hist[idx].is_object()) return core_.frame.toast("Kein Assessment vorhanden");
    const json::object& a = hist[idx].get_object();
    const int off = core_.ports.clock.utcOffsetMinutes(core_.ports.clock.nowMs());
    const json::value* sc = findKey(a, "score");
    const int score = sc && sc->is_number() ? static_cast<int>(sc->to_number<double>()) : 0;
    const std::string ampel = textOf(findKey(a, "ampel"));
    const bool kurz = textOf(findKey(a, "mode")) == "kurz";
    const LfAnswers ans = lfAnswersOf(findKey(a, "antworten"));
    const std::string datum = textOf(findKey(a, "datum"));

    Html b;
    b.rawTrusted(repSecTitle("Lieferanten-Stammdaten"));
    b.open("table", {{"class", "rep lf-rep-kv"}});
    kv(b, "Name", sup->name);
    kv(b, "Kategorie (AVV-Einstufung)", sup->kategorie);
    const std::pair<std::size_t, const char*> cols[] = {{1, "Ansprechpartner"}, {2, "Bezogene IKT-Produkte/-Dienste"},
                                                        {3, "Kritikalität"},    {4, "SLA/Reaktionszeiten"},
                                                        {6, "NDA/Vertraulichkeit"}, {7, "Meldepflicht bei Vorfällen"},
                                                        {11, "Vertragsende/Exit"}, {12, "Nächste Prüfung"}};
    for (const auto& [c, label] : cols) {
        const std::string v = sup->row ? trim(regCell(*sup->row, c)) : "";
        if (!v.empty()) kv(b, label, v);
    }
    kv(b, "Assessment-Datum", lfDateDE(datum, off));
    b.close();

    b.rawTrusted(repSecTitle(std::string("Gesamtergebnis") + (kurz ? " (Kurzmodus für zertifizierte Lieferanten)" : "")));
    if (kurz) {
        const json::value* zs = findKey(a, "zertifizierungen");
        json::object z = zs && zs->is_object() ? zs->get_object() : json::object();
        lfCompleteZert(z);
        std::string list = lfZertList(z);
        std::string p = "Bewertungsgrundlage: Der Lieferant ist zertifiziert (" + (list.empty() ? std::string("(keine Zertifizierung erfasst)") : list);
        const std::string nr = trim(textOf(findKey(z, "zertNr")));
        if (!nr.empty()) p += ", Zertifikat-Nr. " + nr;
        const std::string bis = trim(textOf(findKey(z, "gueltigBis")));
        if (!bis.empty()) p += ", gültig bis " + bis + (lfZertGueltig(z, today()) == false ? " — abgelaufen" : "");
        else p += ", ohne Gültig-bis-Datum";
        p += "). Die übrigen Maßnahmenbereiche gelten durch das vorgelegte Zertifikat als abgedeckt; bewertet werden nur "
             "die NIS-2-Residualfragen.";
        b.el("p", p);
    }
    std::vector<RepKpi> tiles;
    if (kurz) {
        int offen = 0;
        for (const auto& q : DATA_LF_FRAGEN_NIS2_RESID()) {
            const std::string x = lfAnswerOf(ans, q.id);
            if (q.krit && x != "ja" && x != "n_a") ++offen;
        }
        tiles.push_back(kpiTile("Residual-Erfüllung", std::to_string(score), "% der gewerteten Residualfragen", score));
        tiles.push_back(kpiTile("Ampelbewertung", lfAmpelLabel(ampel), "kritische Residualfragen + Zertifikat"));
        tiles.push_back(kpiTile("Offene kritische Residualfragen", std::to_string(offen), "noch nicht mit „Ja“ bestätigt"));
        tiles.push_back(kpiTile("Residualfragen", std::to_string(DATA_LF_FRAGEN_NIS2_RESID().size()), "NIS-2-spezifisch"));
    } else {
        tiles.push_back(kpiTile("Gesamt-Score", std::to_string(score), "von 100 Punkten", score));
        tiles.push_back(kpiTile("Ampelbewertung", lfAmpelLabel(ampel), "≥85 grün · 60–84 gelb · <60 rot"));
        tiles.push_back(kpiTile("Kritische Befunde", std::to_string(lfCollectCritical(ans).size()), "hohe Gewichtung, <50% erfüllt"));
        tiles.push_back(kpiTile("Fragen gesamt", std::to_string(DATA_LIEFERANTEN_FRAGEN().size()), "Bereiche a–j"));
    }
    b.rawTrusted(repKpiGrid(tiles));

    if (kurz) {
        b.rawTrusted(repSecTitle(LF_RESID_BLOCK));
        b.open("table", {{"class", "rep"}}).open("thead").open("tr").el("th", "Frage").el("th", "Antwort").el("th", "NIS-2").close().close().open("tbody");
        for (const auto& q : DATA_LF_FRAGEN_NIS2_RESID())
            b.open("tr").el("td", std::string(q.text) + (q.krit ? " (kritisch)" : "")).el("td", lfResidAnswerLabel(q, lfAnswerOf(ans, q.id))).el("td", q.nis2).close();
        b.close().close();
    } else {
        b.rawTrusted(repSecTitle("Bewertung je Maßnahmenbereich (NIS-2)"));
        const json::value* bd = findKey(a, "breakdown");
        b.open("table", {{"class", "rep"}}).open("thead").open("tr").el("th", "Maßnahmenbereich").el("th", "Erfüllungsgrad").close().close().open("tbody");
        for (const auto& cat : lfKategorienInOrder()) {
            int pct = 0;
            if (bd && bd->is_object())
                if (const json::value* e = findKey(bd->get_object(), cat); e && e->is_object())
                    if (const json::value* p = findKey(e->get_object(), "pct"); p && p->is_number()) pct = static_cast<int>(p->to_number<double>());
            b.open("tr").el("td", cat).el("td", std::to_string(pct) + " %").close();
        }
        b.close().close();
        const auto crit = lfCollectCritical(ans);
        if (!crit.empty()) {
            b.rawTrusted(repSecTitle("Kritische Befunde"));
            b.open("table", {{"class", "rep"}}).open("thead").open("tr").el("th", "Frage").el("th", "Antwort").el("th", "NIS-2").el("th", "BSI").close().close().open("tbody");
            for (const auto* q : crit) b.open("tr").el("td", q->text).el("td", lfAnswerLabel(*q, lfAnswerOf(ans, q->id))).el("td", q->nis2).el("td", q->bsi).close();
            b.close().close();
        }
        b.rawTrusted(repSecTitle("Antworten im Detail"));
        b.open("table", {{"class", "rep"}}).open("thead").open("tr").el("th", "Frage").el("th", "Antwort").el("th", "Gew.").el("th", "NIS-2").el("th", "BSI").close().close().open("tbody");
        for (const auto& q : DATA_LIEFERANTEN_FRAGEN())
            b.open("tr").el("td", q.text).el("td", lfAnswerLabel(q, lfAnswerOf(ans, q.id))).el("td", std::to_string(q.weight)).el("td", q.nis2).el("td", q.bsi).close();
        b.close().close();
    }

    if (hist.size() > 1) {
        b.rawTrusted(repSecTitle("Score-Verlauf"));
        b.open("table", {{"class", "rep"}}).open("thead").open("tr").el("th", "Datum").el("th", "Score").el("th", "Ampel").close().close().open("tbody");
        for (std::size_t i = hist.size(); i-- > 0;) {
            if (!hist[i].is_object()) continue;
            const auto& e = hist[i].get_object();
            const json::value* es = findKey(e, "score");
            b.open("tr").open("td");
            const std::string d = lfDateDE(textOf(findKey(e, "datum")), off);
            if (i == idx) b.el("b", d + " (dieses Assessment)");
            else b.text(d);
            b.close().el("td", es && es->is_number() ? std::to_string(static_cast<int>(es->to_number<double>())) : "—")
                .el("td", lfAmpelLabel(textOf(findKey(e, "ampel")))).close();
        }
        b.close().close();
    }
    b.rawTrusted(repSecTitle("Hinweise"));
    b.el("p",
         "Diese Bewertung beruht auf einer Selbstauskunft des Lieferanten bzw. den im Tool erfassten Angaben und stellt "
         "eine Momentaufnahme dar. Sie ersetzt keine vollständige Lieferanten-Audit-Prüfung und keine rechtliche oder "
         "zertifizierende Bewertung. Freitext-Antworten fließen qualitativ ein und sollten inhaltlich geprüft werden. "
         "Der gewichtete Score dient der risikoorientierten Steuerung der Lieferkette im Sinne von Art. 21 Abs. 2 lit. d "
         "NIS-2.");

    const std::string subtitle =
        "Selbstbewertung der Informationssicherheit nach Art. 21 Abs. 2 (a–j) NIS-2 – Lieferant: " + sup->name;
    const auto ms = parseIsoTimestamp(datum);
    const std::string day = ms ? isoDate(civilFromEpochMs(*ms)) : isoDate(civilFromEpochMs(core_.ports.clock.nowMs()));
    printReport(core_, "VdS10100_Lieferant_" + lfSlug(sup->name) + "_" + day, reportFrame(core_, subtitle, b.str()));
}

}  // namespace meridal
