// The questionnaire: the draft lives in memory only; every input stores its answer at once
// and updates the live result line without drawing the form again.
#include "shell/core.hpp"
#include "shell/html.hpp"
#include "suppliers/view.hpp"
#include "suppliers/view_parts.hpp"

namespace meridal {

void SuppliersView::startAssessment(const std::string& name) {
    const auto sup = lfByName(core_.state, name);
    if (!sup) {
        core_.frame.toast("Lieferant nicht gefunden — bitte zuerst im R27-Register als Zeile anlegen");
        return;
    }
    LfDraft d;
    d.key = sup->key;
    d.name = sup->name;
    if (sup->last) d.answers = lfAnswersOf(findKey(*sup->last, "antworten"));
    d.mode = lfModeFor(core_.state, sup->name);
    draft = std::move(d);
    mode = "assess";
    openKey = sup->key;
    redraw();
    core_.ports.dom.scrollToTop();
}

void SuppliersView::setAnswer(const std::string& id, const std::string& value) {
    if (!draft) return;
    core_.texts.pure();  // the draft lives outside the record
    if (value.empty()) draft->answers.erase(id);
    else draft->answers[id] = value;
    updateLiveScore();
    core_.persist.debounceSave();
}

std::string SuppliersView::liveLine() {
    if (!draft) return {};
    const LfScore r = draft->mode == "kurz"
                          ? computeLieferantenScoreKurz(draft->answers, lfGetZert(core_.state, draft->name), today())
                          : computeLieferantenScore(draft->answers);
    Html h;
    h.text(draft->mode == "kurz" ? "Vorläufige Erfüllung der Residualfragen" : "Vorläufiger Score")
        .text(": ")
        .el("b", std::to_string(r.score))
        .text(" / 100 · Ampel: ")
        .el("b", lfAmpelLabel(r.ampel));
    return h.str();
}

void SuppliersView::updateLiveScore() { core_.ports.dom.setInnerHtml("[data-lflive]", liveLine()); }

void SuppliersView::setScopeForce(bool forceVoll) {
    if (!draft) return;
    setForceVoll(draft->name, forceVoll);
    draft->mode = forceVoll ? "voll" : lfModeFor(core_.state, draft->name);
    redraw();
}

void SuppliersView::finishAssessment() {
    if (!draft) return;
    const auto sup = lfByName(core_.state, draft->key);
    if (!sup) {
        core_.frame.toast("Lieferant nicht gefunden");
        return;
    }
    core_.undo.pushUndo("register", regKey(LF_REG_NR));
    LfRecordInput in{draft->mode, draft->answers, false, {}};
    const LfScore r = lfRecordAssessment(core_.state, *sup, in, core_.ports.clock.nowMs(), today());
    const bool kurz = draft->mode == "kurz";
    core_.audit.audit("Lieferanten", "Assessment gespeichert",
                      sup->name + " · Score " + std::to_string(r.score) + "/100 (" + lfAmpelLabel(r.ampel) +
                          (kurz ? ", Kurzmodus" : "") + ")");
    draft.reset();
    mode = "detail";
    openKey = sup->key;
    core_.persist.saveState();
    core_.registers.refreshRegTable(LF_REG_NR);
    redraw();
    core_.frame.toast("Assessment abgeschlossen — Score " + std::to_string(r.score) + " (" + lfAmpelLabel(r.ampel) + ")" +
                      (kurz ? " (Kurzmodus, zertifiziert)" : ""));
}

void SuppliersView::cancelAssessment() {
    const std::string key = draft ? draft->key : openKey;
    draft.reset();
    mode = lfByName(core_.state, key) ? "detail" : "list";
    openKey = key;
    redraw();
}

namespace {

void radios(Html& h, const std::string& id, const std::string& cur, std::initializer_list<std::pair<const char*, const char*>> opts) {
    h.open("div", {{"class", "lf-radios"}});
    for (const auto& [v, label] : opts) {
        h.open("label");
        const std::string group = "lfq_" + id;  // the attributes only view their texts
        Html::Attrs a{{"type", "radio"}, {"name", group}, {"value", v}, {"data-lfans", id}};
        if (cur == v) a.emplace_back("checked", "checked");
        h.leaf("input", a).text(" ").text(label).close();
    }
    h.close();
}

std::string optionValue(const LfOption& o) {
    if (!o.val) return "n_a";
    if (*o.val == 1.0) return "1";
    if (*o.val == 0.5) return "0.5";
    return "0";
}

void input(Html& h, std::string_view id, std::string_view format, std::span<const LfOption> options, const std::string& cur,
           const LfFrage* q) {
    const std::string sid(id);
    if (format == "yes_no") {
        radios(h, sid, cur, {{"ja", "Ja"}, {"nein", "Nein"}, {"n_a", "Nicht zutreffend"}});
    } else if (format == "scale_1_5") {
        radios(h, sid, trim(cur), {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}});
    } else if (format == "select") {
        const LfOption* match = q ? lfMatchOption(*q, cur) : nullptr;
        h.open("select", {{"data-lfans", sid}}).el("option", "— bitte wählen —", {{"value", ""}});
        for (const auto& o : options) {
            const std::string value = optionValue(o);  // the attributes only view their texts
            Html::Attrs a{{"value", value}};
            if (match == &o) a.emplace_back("selected", "selected");
            h.el("option", o.label, a);
        }
        h.close();
    } else {
        h.el("textarea", cur, {{"data-lfans", sid}, {"rows", "3"}, {"placeholder", "Bitte beschreiben …"}});
    }
}

}  // namespace

std::string SuppliersView::renderAssess(const LfSupplier& sup) {
    auto& s = core_.state;
    LfDraft& d = *draft;
    const bool kurz = d.mode == "kurz";
    const auto& z = lfGetZert(s, sup.name);
    Html h;
    h.el("button", "← Abbrechen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-lfcancel", "1"}});
    h.open("div", {{"class", "lf-head"}}).el("h2", "NIS-2-Selbstbewertung: " + sup.name);
    if (kurz) h.el("span", "Kurzmodus", {{"class", "lf-badge"}});
    h.close();
    if (kurz) {
        const json::value* i22 = findKey(z, "iso22301");
        h.el("p",
             std::string("Kurzmodus für zertifizierte Lieferanten — die übrigen Maßnahmenbereiche gelten durch das "
                         "vorgelegte Zertifikat (ISO/IEC 27001") +
                 (i22 && i22->is_bool() && i22->get_bool() ? " / ISO 22301" : "") +
                 ") als abgedeckt. Bitte beantworten Sie nur die folgenden NIS-2-Residualfragen und fügen Sie das "
                 "Zertifikat bei.",
             {{"class", "lf-banner"}});
    } else {
        h.el("p",
             "Die Antworten werden beim Abschließen gespeichert. Der Fragebogen folgt den zehn Maßnahmenbereichen nach "
             "Art. 21 Abs. 2 a–j NIS-2. Markieren Sie Fragen, die nicht zutreffen, als „Nicht zutreffend“ — sie werden "
             "aus der Bewertung herausgenommen.",
             {{"class", "lf-intro"}});
    }
    kategorieSelect(h, sup, "Einstufung (Datenzugriff):");
    if (lfKurzAktiv(z)) {
        h.open("p", {{"class", "lf-scope"}});
        if (kurz)
            h.text("Bewertungsumfang: Kurzmodus (nur NIS-2-Residualfragen). ")
                .el("button", "Trotzdem vollen Fragebogen (37 Fragen) ausfüllen", {{"type", "button"}, {"class", "btn btn-small"}, {"data-lfscope", "voll"}});
        else
            h.text("Bewertungsumfang: Voll-Fragebogen (37 Fragen). ")
                .el("button", "Auf Kurzmodus für zertifizierte Lieferanten wechseln", {{"type", "button"}, {"class", "btn btn-small"}, {"data-lfscope", "kurz"}});
        h.close();
    }

    if (kurz) {
        certBlock(h, sup);
        const auto set = DATA_LF_FRAGEN_NIS2_RESID();
        h.open("section", {{"class", "lf-box"}}).el("h3", "NIS-2-Residualfragen (" + std::to_string(set.size()) + ")");
        for (const auto& q : set) {
            h.open("div", {{"class", "lf-q"}}).open("div", {{"class", "lf-q-text"}}).text(q.text);
            if (q.krit) h.el("span", "kritisch", {{"class", "lf-flag"}});
            h.close().el("div", q.nis2, {{"class", "lf-ref"}}).el("div", q.help, {{"class", "lf-help"}});
            input(h, q.id, q.format, {}, lfAnswerOf(d.answers, q.id), nullptr);
            h.close();
        }
        h.close();
    } else {
        for (const auto& cat : lfKategorienInOrder()) {
            h.open("section", {{"class", "lf-box"}}).el("h3", cat);
            for (const auto& q : DATA_LIEFERANTEN_FRAGEN()) {
                if (q.kategorie != cat) continue;
                const std::string cur = lfAnswerOf(d.answers, q.id);
                h.open("div", {{"class", "lf-q"}}).open("div", {{"class", "lf-q-text"}}).text(q.text);
                if (lfIsCriticalAnswer(q, cur)) h.el("span", "kritisch", {{"class", "lf-flag"}});
                h.el("span", "Gewicht " + std::to_string(q.weight), {{"class", "lf-weight"}});
                h.close()
                    .el("div", std::string(q.nis2) + " · " + std::string(q.bsi), {{"class", "lf-ref"}})
                    .el("div", q.help, {{"class", "lf-help"}});
                input(h, q.id, q.format, q.options, cur, &q);
                h.close();
            }
            h.close();
        }
    }

    h.open("div", {{"class", "lf-footer"}})
        .el("button", "Auswerten & abschließen", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-lffinish", "1"}})
        .el("button", "Abbrechen", {{"type", "button"}, {"class", "btn"}, {"data-lfcancel", "1"}})
        .open("span", {{"class", "lf-live"}, {"data-lflive", "1"}})
        .rawTrusted(liveLine())
        .close()
        .close();
    h.el("p",
         kurz ? "Die Ampel wird grün, wenn alle kritischen Residualfragen mit „Ja“ beantwortet sind und das Zertifikat "
                "gültig ist; gelb bei teilweiser Erfüllung oder abgelaufenem bzw. fehlendem Gültig-bis-Datum; rot, wenn "
                "keine kritische Residualfrage erfüllt ist. Bitte fügen Sie dem Nachweis das Zertifikat bei."
              : "Freitext-Antworten zählen mit der Hälfte der Punkte, sobald sie ausgefüllt sind, und sollten inhaltlich "
                "geprüft werden.",
         {{"class", "lf-hint"}});
    return h.str();
}

}  // namespace meridal
