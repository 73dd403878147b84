// The supplier detail: master data, classification, certifications, the offline PDF panel,
// the last result, history and answers.
#include <algorithm>

#include "documents/library.hpp"
#include "documents/view.hpp"
#include "registers/rows.hpp"
#include "shell/core.hpp"
#include "shell/html.hpp"
#include "suppliers/view.hpp"
#include "suppliers/view_parts.hpp"

namespace meridal {

std::optional<std::string> lfFindAvvDoc() {
    auto find = [](std::initializer_list<std::string_view> needles) -> std::optional<std::string> {
        for (const auto& d : DATA_DOCS()) {
            const std::string f = lowerDe(d.file);
            for (auto n : needles)
                if (f.find(lowerDe(n)) != std::string::npos) return std::string(d.file);
        }
        return std::nullopt;
    };
    if (auto f = find({"AVV", "Auftragsverarbeitung"})) return f;
    return find({"Lieferanten-Sicherheitsvereinbarung", "Sicherheitsvereinbarung"});
}

void SuppliersView::kategorieSelect(Html& h, const LfSupplier& sup, const char* label) {
    h.open("div", {{"class", "lf-kat"}}).open("label").el("span", label, {{"class", "lf-label"}});
    h.open("select", {{"data-lfkat", sup.key}});
    for (const char* k : LF_KATEGORIEN) {
        if (sup.kategorie == k) h.el("option", k, {{"value", k}, {"selected", "selected"}});
        else h.el("option", k, {{"value", k}});
    }
    h.close().close();
    if (sup.kategorie == LF_KATEGORIEN[1]) {
        h.open("p", {{"class", "lf-avv"}}).text("Auftragsverarbeiter: Auftragsverarbeitungsvertrag (AVV, Art. 28 DSGVO) erforderlich. ");
        if (lfFindAvvDoc()) h.el("button", "Zur AVV-/Sicherheitsvereinbarungs-Vorlage", {{"type", "button"}, {"class", "linklike"}, {"data-lfavv", "1"}});
        else h.text("AVV-Vorlage im Tab „Dokumente“ hinterlegen.");
        h.close();
    }
    h.close();
}

void SuppliersView::jumpToAvvDoc() {
    const auto file = lfFindAvvDoc();
    if (!file) return;
    core_.frame.switchTab("dokumente");
    const std::string f = *file;
    core_.ports.timers.start("lfAvvJump", 90, [this, f] {
        for (const std::string& k : {f, f + ".md"}) core_.ports.dom.scrollIntoView(docKeySelector("doccard", k), ScrollAlign::Center, true);
    });
}

void SuppliersView::certBlock(Html& h, const LfSupplier& sup) {
    auto& z = lfGetZert(core_.state, sup.name);
    h.open("section", {{"class", "lf-box lf-cert"}}).el("h3", "Zertifizierungen");
    h.el("p",
         "Ist eine Zertifizierung nach ISO/IEC 27001 (oder ISO 22301) hinterlegt, beschränkt sich die Selbstbewertung "
         "auf die NIS-2-Residualfragen (Kurzmodus).",
         {{"class", "lf-hint"}});
    h.open("div", {{"class", "lf-cert-flags"}});
    const std::pair<const char*, const char*> flags[] = {
        {"iso27001", "ISO/IEC 27001"}, {"iso22301", "ISO/IEC 27001 + 22301 (BCM)"}, {"bsi", "BSI IT-Grundschutz"}, {"tisax", "TISAX"}};
    for (const auto& [f, label] : flags) {
        const json::value* v = findKey(z, f);
        h.open("label");
        if (v && v->is_bool() && v->get_bool())
            h.leaf("input", {{"type", "checkbox"}, {"data-lfzert", f}, {"data-lfkey", sup.key}, {"checked", "checked"}});
        else h.leaf("input", {{"type", "checkbox"}, {"data-lfzert", f}, {"data-lfkey", sup.key}});
        h.text(" ").text(label).close();
    }
    h.close();
    h.open("div", {{"class", "lf-cert-fields"}});
    auto textField = [&](const char* f, const char* label, const char* ph) {
        h.open("label").el("span", label, {{"class", "lf-label"}})
            .leaf("input", {{"type", "text"}, {"data-lfzerttext", f}, {"data-lfkey", sup.key}, {"value", textOf(findKey(z, f))}, {"placeholder", ph}})
            .close();
    };
    textField("andere", "Andere", "z. B. SOC 2, ISO 27017");
    textField("zertNr", "Zertifikat-Nr.", "Zertifikatsnummer");
    const std::string bis = textOf(findKey(z, "gueltigBis"));
    h.open("label").el("span", "Gültig bis", {{"class", "lf-label"}})
        .leaf("input", {{"type", "date"}, {"data-lfzertdate", "gueltigBis"}, {"data-lfkey", sup.key}, {"value", bis}});
    if (!trim(bis).empty()) {
        const auto g = lfZertGueltig(z, today());
        if (g) h.el("span", *g ? "gültig" : "abgelaufen", {{"class", *g ? "lf-valid" : "lf-expired"}});
    }
    h.close().close().close();
}

void SuppliersView::offlinePanel(Html& h, const LfSupplier& sup) {
    h.open("section", {{"class", "lf-box lf-offline"}}).el("h3", "Offline-Fragebogen (PDF) & Versand");
    h.el("p",
         "Erzeugen Sie ein ausfüllbares Fragebogen-PDF, senden Sie es dem Lieferanten und importieren Sie die "
         "ausgefüllte Datei. Die Auswertung erfolgt automatisch; alles geschieht offline auf diesem Rechner.",
         {{"class", "lf-hint"}});
    h.open("label", {{"class", "lf-mail"}}).el("span", "E-Mail des Lieferanten", {{"class", "lf-label"}})
        .leaf("input", {{"type", "email"}, {"data-lfemail", sup.key}, {"value", lfGetEmail(core_.state, sup.name)},
                        {"placeholder", "informationssicherheit@lieferant.de"}})
        .el("span", "wird für den Mailentwurf verwendet (lokal gespeichert)", {{"class", "lf-hint"}})
        .close();
    h.open("div", {{"class", "lf-buttons"}})
        .el("button", "Fragebogen-PDF erzeugen", {{"type", "button"}, {"class", "btn"}, {"data-lfpdf", sup.key}})
        .el("button", "Mail mit Fragebogen öffnen", {{"type", "button"}, {"class", "btn"}, {"data-lfmail", sup.key}})
        .el("button", "Antwort-PDF importieren", {{"type", "button"}, {"class", "btn"}, {"data-lfimport", sup.name}})
        .close();
    h.el("p",
         "Die Antworten werden im PDF selbst gespeichert (Formularfelder). Der Lieferant muss die Datei nach dem "
         "Ausfüllen speichern — ein Ausdruck genügt nicht.",
         {{"class", "lf-hint"}});
    h.el("div", lastMessage, {{"id", "lfMsg"}, {"class", "lf-msg"}, {"role", "status"}});
    h.close();
}

std::string SuppliersView::renderDetail(const LfSupplier& sup) {
    auto& s = core_.state;
    const int off = core_.ports.clock.utcOffsetMinutes(core_.ports.clock.nowMs());
    Html h;
    h.el("button", "← Zurück zur Liste", {{"type", "button"}, {"class", "btn btn-small"}, {"data-lfback", "1"}});
    h.open("div", {{"class", "lf-head"}})
        .el("h2", sup.name)
        .el("button", "NIS-2-Selbstbewertung", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-lfstart", sup.key}})
        .rawTrusted(core_.kiInline.kiInlineButtonHTML("lieferant", sup.name))
        .close();
    h.rawTrusted(core_.kiInline.kiInlineHostHTML("lieferant", sup.name));

    h.open("section", {{"class", "lf-box"}}).open("dl", {{"class", "lf-master"}});
    h.el("dt", "Kategorie (AVV-Einstufung)").el("dd", sup.kategorie);
    const std::pair<std::size_t, const char*> cols[] = {
        {1, "Ansprechpartner"}, {2, "Bezogene IKT-Produkte/-Dienste"}, {3, "Kritikalität"}, {4, "SLA/Reaktionszeiten"},
        {5, "Sicherheitsanforderungen vereinbart"}, {6, "NDA/Vertraulichkeit"}, {7, "Meldepflicht bei Vorfällen"},
        {8, "Versorgungszeitraum/Support"}, {11, "Vertragsende/Exit"}, {12, "Nächste Prüfung"}};
    for (const auto& [c, label] : cols) {
        const std::string v = sup.row ? trim(regCell(*sup.row, c)) : "";
        if (!v.empty()) h.el("dt", label).el("dd", v);
    }
    h.close().el("p", "Stammdaten pflegen Sie im R27-Register der Listenansicht.", {{"class", "lf-hint"}}).close();

    kategorieSelect(h, sup, "AVV-Einstufung wählen");
    certBlock(h, sup);
    if (lfKurzAktiv(lfGetZert(s, sup.name))) {
        h.open("p", {{"class", "lf-kurz"}}).text("Kurzmodus aktiv: Durch die hinterlegte ISO-Zertifizierung beschränkt sich die NIS-2-Selbstbewertung auf die Residualfragen. ");
        if (lfForceVoll(s, sup.name))
            h.el("button", "Kurzmodus wieder aktivieren", {{"type", "button"}, {"class", "btn btn-small"}, {"data-lfforce", "0"}, {"data-lfkey", sup.key}})
                .el("span", " (aktuell auf Voll-Fragebogen erzwungen)", {{"class", "lf-hint"}});
        else h.el("button", "Voll-Fragebogen (37 Fragen) erzwingen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-lfforce", "1"}, {"data-lfkey", sup.key}});
        h.close();
    }
    offlinePanel(h, sup);

    if (!sup.last) {
        h.el("p",
             "Für diesen Lieferanten liegt noch kein Assessment vor. Starten Sie mit „NIS-2-Selbstbewertung“ den "
             "Selbstbewertungsbogen — oder erzeugen Sie oben ein Fragebogen-PDF zum Versand an den Lieferanten und "
             "importieren Sie die ausgefüllte Datei.",
             {{"class", "lf-empty"}});
        return h.str();
    }
    const json::object& last = *sup.last;
    const auto latest = lfLatest(sup);
    const bool kurz = latest->mode == "kurz";
    const LfAnswers ans = lfAnswersOf(findKey(last, "antworten"));

    h.open("section", {{"class", "lf-box lf-result"}});
    h.open("div", {{"class", "lf-score"}, {"style", "color:" + lfAmpelColor(latest->ampel)}})
        .el("b", std::to_string(latest->score))
        .el("span", kurz ? "% Residual-Erfüllung" : "von 100 Punkten")
        .close();
    h.open("div").el("div", "Ampel: " + lfAmpelLabel(latest->ampel), {{"class", "lf-ampel-line"}})
        .el("div", "Stand: " + lfDateDE(latest->datum, off) + (kurz ? " · Kurzmodus (zertifiziert)" : ""), {{"class", "lf-hint"}})
        .close();
    h.el("button", "Audit-PDF exportieren", {{"type", "button"}, {"class", "btn"}, {"data-lfreport", sup.key}});
    h.close();

    if (kurz) {
        const json::value* zs = findKey(last, "zertifizierungen");
        json::object z = zs && zs->is_object() ? zs->get_object() : lfGetZert(s, sup.name);
        lfCompleteZert(z);
        std::string basis = lfZertList(z);
        if (basis.empty()) basis = lfZertList(lfGetZert(s, sup.name));
        if (basis.empty()) basis = "(keine Zertifizierung erfasst)";
        const std::string nr = trim(textOf(findKey(z, "zertNr")));
        if (!nr.empty()) basis += " · Nr. " + nr;
        const std::string bis = trim(textOf(findKey(z, "gueltigBis")));
        if (!bis.empty()) basis += " · gültig bis " + bis + (lfZertGueltig(z, today()) == false ? " (abgelaufen)" : "");
        else basis += " · ohne Gültig-bis-Datum";
        h.el("p", "Bewertungsgrundlage: " + basis, {{"class", "lf-hint"}});
        h.el("h3", LF_RESID_BLOCK);
        h.open("table", {{"class", "lf-table"}}).open("thead").open("tr").el("th", "Frage").el("th", "Antwort").el("th", "NIS-2").close().close().open("tbody");
        for (const auto& q : DATA_LF_FRAGEN_NIS2_RESID()) {
            const std::string a = lfAnswerOf(ans, q.id);
            const bool open = q.krit && a != "ja" && a != "n_a";
            h.open("tr", open ? Html::Attrs{{"class", "lf-crit"}} : Html::Attrs{}).open("td").text(q.text);
            if (q.krit) h.el("span", "kritisch", {{"class", "lf-flag"}});
            h.close().el("td", lfResidAnswerLabel(q, a)).el("td", q.nis2).close();
        }
        h.close().close();
    } else {
        h.el("h3", "Bewertung je Maßnahmenbereich");
        const json::value* bd = findKey(last, "breakdown");
        h.open("div", {{"class", "lf-bars"}});
        for (const auto& cat : lfKategorienInOrder()) {
            int pct = 0;
            if (bd && bd->is_object())
                if (const json::value* b = findKey(bd->get_object(), cat); b && b->is_object())
                    if (const json::value* p = findKey(b->get_object(), "pct"); p && p->is_number()) pct = static_cast<int>(p->to_number<double>());
            h.open("div", {{"class", "lf-bar-row"}}).el("span", cat, {{"class", "lf-bar-label"}})
                .open("span", {{"class", "lf-bar"}})
                .el("span", "", {{"style", "width:" + std::to_string(std::clamp(pct, 0, 100)) + "%;background:" + lfAmpelColor(lfAmpelFromScore(pct))}})
                .close().el("span", std::to_string(pct) + " %", {{"class", "lf-bar-pct"}}).close();
        }
        h.close();
        const auto crit = lfCollectCritical(ans);
        if (!crit.empty()) {
            h.el("h3", "Kritische Befunde (" + std::to_string(crit.size()) + ")");
            h.open("table", {{"class", "lf-table"}}).open("tbody");
            for (const auto* q : crit)
                h.open("tr", {{"class", "lf-crit"}}).el("td", q->text).el("td", lfAnswerLabel(*q, lfAnswerOf(ans, q->id)))
                    .el("td", std::string(q->nis2) + " · " + std::string(q->bsi)).close();
            h.close().close();
        }
    }

    // History, newest first.
    const auto& hist = lfAssessments(*sup.store);
    const std::size_t n = hist.size();
    h.el("h3", "Verlauf (" + std::to_string(n) + " Assessment" + (n == 1 ? "" : "s") + ")");
    h.open("div", {{"class", "lf-history"}});
    for (std::size_t i = n; i-- > 0;) {
        if (!hist[i].is_object()) continue;
        const auto& a = hist[i].get_object();
        const json::value* sc = findKey(a, "score");
        const int score = sc && sc->is_number() ? static_cast<int>(sc->to_number<double>()) : 0;
        const std::string amp = textOf(findKey(a, "ampel"));
        h.open("div", {{"class", "lf-hist-row"}});
        lfAmpelDot(h, amp, "");
        h.el("span", lfDateDE(textOf(findKey(a, "datum")), off), {{"class", "lf-hist-date"}})
            .el("span", lfBar20(score), {{"class", "lf-bar20"}, {"title", "Score " + std::to_string(score)}})
            .el("span", std::to_string(score) + " / 100 · " + lfAmpelLabel(amp))
            .el("button", "PDF", {{"type", "button"}, {"class", "btn btn-small"}, {"data-lfreport", sup.key}, {"data-lfidx", std::to_string(i)}})
            .close();
    }
    h.close();

    if (!kurz) {
        h.el("h3", "Antworten (letztes Assessment)");
        h.open("table", {{"class", "lf-table lf-answers"}}).open("tbody");
        for (const auto& cat : lfKategorienInOrder()) {
            h.open("tr", {{"class", "lf-cat-row"}}).el("th", cat, {{"colspan", "4"}}).close();
            for (const auto& q : DATA_LIEFERANTEN_FRAGEN()) {
                if (q.kategorie != cat) continue;
                const std::string a = lfAnswerOf(ans, q.id);
                const bool crit = lfIsCriticalAnswer(q, a);
                h.open("tr", crit ? Html::Attrs{{"class", "lf-crit"}} : Html::Attrs{}).open("td").text(q.text);
                if (crit) h.el("span", "kritisch", {{"class", "lf-flag"}});
                h.close().el("td", lfAnswerLabel(q, a)).el("td", "Gew. " + std::to_string(q.weight))
                    .el("td", std::string(q.nis2) + " · " + std::string(q.bsi)).close();
            }
        }
        h.close().close();
    }
    return h.str();
}

}  // namespace meridal
