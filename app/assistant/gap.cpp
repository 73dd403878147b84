#include "assistant/gap.hpp"

#include <cmath>
#include <functional>
#include <optional>

#include "bia/bia.hpp"
#include "deadlines/deadlines.hpp"
#include "documents/library.hpp"
#include "documents/store.hpp"
#include "registers/rows.hpp"
#include "reports/shell.hpp"
#include "risk/evaluation.hpp"
#include "suppliers/key.hpp"
#include "suppliers/suppliers.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace {

constexpr const char* kItem = "  • ";
constexpr const char* kSubItem = "    • ";

std::string n(std::size_t v) { return std::to_string(v); }
std::string n(int v) { return std::to_string(v); }

bool has(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// One part of the snapshot. `data`: the part reports something the user recorded; a snapshot
// without any such part is the empty state.
struct Section {
    std::vector<std::string> lines;
    std::vector<KiSource> sources;
    bool data = false;
};

// The open-item registers R10, R19, R20: a field per heading by "contains".
template <std::size_t N>
std::array<std::size_t, N> containsCols(const RegisterDef& reg, std::array<std::size_t, N> defaults,
                                        const std::vector<std::vector<std::string_view>>& needles) {
    return kiColumnsByHeading<N>(reg.spalten, defaults, [&](const std::string& h) {
        for (std::size_t f = 0; f < needles.size(); ++f)
            for (auto w : needles[f])
                if (has(h, w)) return int(f);
        return -1;
    });
}

std::string cell(const json::value& row, std::size_t col) { return trim(regCell(row, col)); }

bool containsAny(std::string_view lowered, std::initializer_list<std::string_view> words) {
    for (auto w : words)
        if (has(lowered, w)) return true;
    return false;
}

bool doneStatus(std::string_view status) {
    return containsAny(lowerDe(status), {"erledigt", "abgeschlossen", "umgesetzt", "geschlossen", "done", "closed"});
}

bool measureMissing(std::string_view measure) {
    const std::string m = trim(measure);
    if (m.empty() || m == "-" || m == "—") return true;
    const std::string l = lowerDe(m);
    return has(l, "[maßnahme]") || has(l, "[massnahme]");
}

// The rows of a register; a register missing from the catalogue has none.
const json::array* rowsOf(State& s, int nr, const RegisterDef** def) {
    const RegisterDef* reg = registerByNr(nr);
    if (def) *def = reg;
    return reg ? &getRegRows(s, *reg) : nullptr;
}

std::string joinList(const std::vector<std::string>& items, std::size_t max, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < max; ++i) out += (i ? std::string(sep) : std::string()) + items[i];
    return out;
}

Section compliance(State& s) {
    Section sec;
    const auto st = computeReportStats(s);
    sec.data = st.bearbeitet > 0;
    sec.lines.push_back("ERFÜLLUNGSGRAD: " + n(st.compl_) + "% (" + n(st.done) + " von " + n(st.total) +
                        " Anforderungen erfüllt/N.A.).");
    sec.lines.push_back("  Status-Verteilung: erfüllt " + n(st.count("Erfüllt")) + " · teilweise " + n(st.count("Teilweise")) +
                        " · in Arbeit " + n(st.count("In Arbeit")) + " · nicht erfüllt " + n(st.count("Nicht erfüllt")) +
                        " · offen " + n(st.count("Offen")) + " · N.A. " + n(st.count("N.A.")) + ".");
    sec.sources.push_back({"Übersicht / Compliance-Report", "tab", "uebersicht"});
    return sec;
}

std::optional<Section> residualRisks(State& s) {
    const auto r = computeRiskStats(s);
    if (!r.hasReg) return std::nullopt;
    Section sec;
    sec.data = r.total > 0;
    std::string l = "RESTRISIKEN (Risikoregister R9): " + n(r.hoch) + " hoch, " + n(r.mittel) + " mittel, " + n(r.niedrig) + " niedrig";
    if (r.unbewertet > 0) l += ", " + n(r.unbewertet) + " ohne eindeutige Bewertung";
    sec.lines.push_back(l + " (gesamt " + n(r.total) + ").");
    sec.sources.push_back({"Risikoregister R9", "reg", "9"});
    return sec;
}

std::optional<Section> highRisksWithoutMeasure(State& s) {
    const RegisterDef* reg = nullptr;
    const json::array* rows = rowsOf(s, 9, &reg);
    if (!rows) return std::nullopt;
    const KiGapR9Cols c = kiGapR9Cols(reg->spalten);
    std::vector<std::string> items;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& row = (*rows)[i];
        if (regRowEmpty(row)) continue;
        if (riskLevelFromWA(riskScale(regCell(row, c.likelihood)), riskScale(regCell(row, c.impact))) != RiskBand::Hoch) continue;
        if (!measureMissing(regCell(row, c.measure))) continue;
        const std::string id = cell(row, c.id), threat = cell(row, c.threat), asset = cell(row, c.asset), st = cell(row, c.status);
        std::string item = !threat.empty() ? (id.empty() ? "" : id + " ") + threat
                           : !asset.empty() ? (id.empty() ? "" : id + " ") + asset
                           : !id.empty()    ? id
                                            : "Zeile " + n(i + 1);
        if (!st.empty()) item += " [Status: " + st + "]";
        items.push_back(std::move(item));
    }
    if (items.empty()) return std::nullopt;
    Section sec;
    sec.data = true;
    sec.lines.push_back("HOHE RISIKEN OHNE hinterlegte Maßnahme (" + n(items.size()) + ") — vorrangig behandeln:");
    for (std::size_t i = 0; i < items.size() && i < 8; ++i) sec.lines.push_back(kItem + items[i]);
    if (items.size() > 8) sec.lines.push_back(std::string(kItem) + "… (" + n(items.size() - 8) + " weitere)");
    sec.sources.push_back({"Risikoregister R9 (offene hohe Risiken)", "reg", "9"});
    return sec;
}

std::optional<Section> openMeasures(State& s) {
    const RegisterDef* reg = nullptr;
    const json::array* rows = rowsOf(s, 10, &reg);
    if (!rows) return std::nullopt;
    enum { Id, Measure, Owner, Due, Status };
    const auto c = containsCols<5>(*reg, {0, 2, 3, 4, 5},
                                   {{"risiko-id"}, {"maßnahme", "massnahme"}, {"verantwort"}, {"fällig", "faellig"}, {"status"}});
    std::vector<std::string> items;
    bool any = false;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& row = (*rows)[i];
        if (regRowEmpty(row)) continue;
        any = true;
        const std::string st = cell(row, c[Status]);
        if (doneStatus(st)) continue;
        const std::string m = cell(row, c[Measure]), id = cell(row, c[Id]), owner = cell(row, c[Owner]), due = cell(row, c[Due]);
        std::string item = !m.empty() ? m : !id.empty() ? id : "Zeile " + n(i + 1);
        if (!st.empty()) item += " [" + st + "]";
        if (!owner.empty()) item += " · " + owner;
        const std::string dl = lowerDe(due);
        if (!due.empty() && !containsAny(dl, {"[fällig", "[faellig", "[datum"})) item += " · fällig " + due;
        items.push_back(std::move(item));
    }
    if (!any) return std::nullopt;
    Section sec;
    sec.data = true;
    sec.lines.push_back("OFFENE MASSNAHMEN (Behandlungsplan R10): " + n(items.size()) + ".");
    for (std::size_t i = 0; i < items.size() && i < 6; ++i) sec.lines.push_back(kItem + items[i]);
    sec.sources.push_back({"Risikobehandlungsplan R10", "reg", "10"});
    return sec;
}

std::string fristSource(const FristItem& f) {
    if (f.regNum > 0) return "R" + f.regNr;
    if (f.regNr == "BIA") return "BIA";
    return f.regName.empty() ? f.regNr : f.regName;
}

std::optional<Section> deadlines(State& s, const CivilDate& today) {
    const auto items = collectFristen(s, today);
    if (items.empty()) return std::nullopt;
    std::vector<std::string> overdue, soon;
    for (const auto& f : items) {
        if (f.st.key != "overdue" && f.st.key != "soon") continue;
        (f.st.key == "overdue" ? overdue : soon)
            .push_back(fristSource(f) + ": " + f.eintrag + " — " + f.fristArt + " (" + fmtFristDate(f.date) + ")");
    }
    Section sec;
    sec.data = true;
    sec.lines.push_back("FRISTEN: " + n(items.size()) + " erfasst — " + n(overdue.size()) + " überfällig, " + n(soon.size()) +
                        " bald fällig (≤ 30 Tage).");
    if (!overdue.empty()) {
        sec.lines.push_back("  ÜBERFÄLLIG:");
        for (std::size_t i = 0; i < overdue.size() && i < 6; ++i) sec.lines.push_back(kSubItem + overdue[i]);
    }
    if (!soon.empty()) {
        sec.lines.push_back("  BALD FÄLLIG:");
        for (std::size_t i = 0; i < soon.size() && i < 5; ++i) sec.lines.push_back(kSubItem + soon[i]);
    }
    if (!overdue.empty() || !soon.empty()) sec.sources.push_back({"Fristen & Reminder", "tab", "fristen"});
    return sec;
}

std::optional<Section> suppliers(State& s) {
    const auto f = kiSupplierFigures(s);
    if (f.count == 0) return std::nullopt;
    const auto& without = f.without;
    const auto& red = f.red;
    Section sec;
    sec.data = true;
    sec.lines.push_back("LIEFERANTEN (R27): " + n(f.count) + " erfasst — " + n(without.size()) + " ohne Assessment, " + n(red.size()) +
                        " mit roter Ampel.");
    if (!without.empty()) {
        std::string l = "  Ohne Assessment: " + joinList(without, 8, ", ");
        if (without.size() > 8) l += " … (+" + n(without.size() - 8) + ")";
        sec.lines.push_back(l);
    }
    if (!red.empty()) sec.lines.push_back("  Rote Ampel (kritisch): " + joinList(red, 8, ", "));
    sec.sources.push_back({"Lieferantenmanagement", "tab", "lieferanten"});
    return sec;
}

std::optional<Section> bia(State& s) {
    const auto f = kiBiaFigures(s);
    if (f.count == 0) return std::nullopt;
    const auto& gaps = f.gaps;
    const auto& over = f.over;
    Section sec;
    sec.data = true;
    std::string head = "BIA: " + n(f.count) + " Prozesse — " + n(gaps.size()) + " ohne vollständige RTO/RPO";
    if (!over.empty()) head += ", " + n(over.size()) + " mit RTO > MTPD";
    sec.lines.push_back(head);
    if (!gaps.empty()) sec.lines.push_back("  Ohne RTO/RPO: " + joinList(gaps, 8, ", "));
    if (!over.empty()) {
        sec.lines.push_back("  RTO über tolerierbarer Ausfallzeit (MTPD):");
        for (std::size_t i = 0; i < over.size() && i < 5; ++i) sec.lines.push_back(kSubItem + over[i]);
    }
    sec.sources.push_back({"Business Impact Analyse (BIA)", "tab", "bia"});
    return sec;
}

std::optional<Section> incidents(State& s) {
    const RegisterDef* reg = nullptr;
    const json::array* rows = rowsOf(s, 19, &reg);
    if (!rows) return std::nullopt;
    enum { Id, Desc, Class, Status };
    const auto c = containsCols<4>(*reg, {0, 3, 4, 13}, {{"vorfall-id"}, {"beschreibung"}, {"einstufung"}, {"status"}});
    std::vector<std::string> items;
    bool any = false;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& row = (*rows)[i];
        if (regRowEmpty(row)) continue;
        any = true;
        const std::string st = cell(row, c[Status]);
        if (doneStatus(st)) continue;
        const std::string id = cell(row, c[Id]), desc = cell(row, c[Desc]), cls = cell(row, c[Class]);
        std::string item = !id.empty() ? id : "Zeile " + n(i + 1);
        if (!desc.empty()) item += " — " + desc;
        if (!cls.empty()) item += " (" + cls + ")";
        if (!st.empty()) item += " [" + st + "]";
        items.push_back(std::move(item));
    }
    if (!any) return std::nullopt;
    Section sec;
    sec.data = true;
    sec.lines.push_back("OFFENE SICHERHEITSVORFÄLLE (R19): " + n(items.size()) + ".");
    for (std::size_t i = 0; i < items.size() && i < 5; ++i) sec.lines.push_back(kItem + items[i]);
    sec.sources.push_back({"Vorfallsregister R19", "reg", "19"});
    return sec;
}

std::optional<Section> reports(State& s) {
    const RegisterDef* reg = nullptr;
    const json::array* rows = rowsOf(s, 20, &reg);
    if (!rows) return std::nullopt;
    enum { Id, Type, Due, Status };
    const auto c = containsCols<4>(*reg, {0, 1, 2, 7}, {{"vorfall-id"}, {"meldungstyp"}, {"frist"}, {"status"}});
    std::vector<std::string> items;
    bool any = false;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& row = (*rows)[i];
        if (regRowEmpty(row)) continue;
        any = true;
        const std::string st = cell(row, c[Status]);
        if (containsAny(lowerDe(st), {"abgesendet", "abgeschlossen", "erledigt", "gesendet"})) continue;
        const std::string id = cell(row, c[Id]), type = cell(row, c[Type]), due = cell(row, c[Due]);
        std::string item = (!id.empty() ? id : "Zeile " + n(i + 1)) + " — " + (!type.empty() ? type : std::string("BSI-Meldung"));
        if (!due.empty()) item += " (Frist " + due + ")";
        if (!st.empty()) item += " [" + st + "]";
        items.push_back(std::move(item));
    }
    if (!any) return std::nullopt;
    Section sec;
    sec.data = true;
    sec.lines.push_back("OFFENE BSI-MELDUNGEN (R20): " + n(items.size()) + ".");
    for (std::size_t i = 0; i < items.size() && i < 5; ++i) sec.lines.push_back(kItem + items[i]);
    sec.sources.push_back({"BSI-Meldungsregister R20", "reg", "20"});
    return sec;
}

Section documents(const State& s) {
    std::vector<std::string> missing;
    std::size_t total = 0;
    for (const auto& d : DATA_DOCS()) {
        ++total;
        if (!getDocWork(s, d.file)) missing.emplace_back(d.title.empty() ? d.file : d.title);
    }
    Section sec;
    sec.data = missing.size() < total;
    sec.lines.push_back("PFLICHTDOKUMENTE / VORLAGEN: " + n(total - missing.size()) + " von " + n(total) + " erstellt — " +
                        n(missing.size()) + " noch nicht erstellt.");
    if (!missing.empty()) {
        std::string l = "  Nicht erstellt (Auswahl): " + joinList(missing, 10, "; ");
        if (missing.size() > 10) l += "; … (+" + n(missing.size() - 10) + " weitere)";
        sec.lines.push_back(l);
    }
    sec.sources.push_back({"Dokumente & Vorlagen", "tab", "dokumente"});
    return sec;
}

}  // namespace

KiSupplierFigures kiSupplierFigures(State& s) {
    KiSupplierFigures f;
    const json::array* rows = rowsOf(s, LF_REG_NR, nullptr);
    if (!rows) return f;
    const json::value* allV = findKey(s.root, "lieferantenAssessments");
    const json::object* all = allV && allV->is_object() ? &allV->get_object() : nullptr;
    for (const auto& row : *rows) {
        const std::string name = trim(regCell(row, LfCol::name));
        if (name.empty()) continue;
        ++f.count;
        LfSupplier sup;
        sup.name = name;
        if (const json::value* st = all ? findKey(*all, lfKey(name)) : nullptr; st && st->is_object())
            sup.last = lfLastAssessment(st->get_object());
        const auto latest = lfLatest(sup);
        if (!latest) f.without.push_back(name);
        else if (latest->score < 60) f.red.push_back(name + " (Score " + n(latest->score) + "/100)");
    }
    return f;
}

KiBiaFigures kiBiaFigures(State& s) {
    KiBiaFigures f;
    const auto list = biaProcessList(s);
    f.count = list.size();
    const json::value* allV = findKey(s.root, "bia");
    const json::object* all = allV && allV->is_object() ? &allV->get_object() : nullptr;
    for (const auto& p : list) {
        const json::value* rv = all ? findKey(*all, p.id) : nullptr;
        const json::object* rec = rv && rv->is_object() ? &rv->get_object() : nullptr;
        const std::string rto = rec ? trim(textOf(findKey(*rec, "rto"))) : std::string();
        const std::string rpo = rec ? trim(textOf(findKey(*rec, "rpo"))) : std::string();
        const std::string label = p.id.rfind("__row", 0) == 0 ? p.name : p.name.empty() ? p.id : p.id + " " + p.name;
        if (rto.empty() || rpo.empty()) f.gaps.push_back(label);
        const double hr = biaHours(rto), hm = biaHours(p.mta);
        if (std::isfinite(hr) && std::isfinite(hm) && hr > hm) f.over.push_back(label + " (RTO " + rto + " > MTPD " + p.mta + ")");
    }
    return f;
}

KiGapR9Cols kiGapR9Cols(const std::vector<std::string_view>& headings) {
    enum { Id, Asset, Threat, Likelihood, Impact, Measure, Status };
    const KiGapR9Cols d;
    const auto c = kiColumnsByHeading<7>(headings, {d.id, d.asset, d.threat, d.likelihood, d.impact, d.measure, d.status},
                                  [](const std::string& h) {
                                      if (has(h, "risiko-id")) return int(Id);
                                      if (has(h, "asset") || has(h, "prozess")) return int(Asset);
                                      if (has(h, "bedrohung")) return int(Threat);
                                      if (has(h, "eintrittswahrscheinlichkeit")) return int(Likelihood);
                                      if (has(h, "auswirkung") || has(h, "schadensh") || has(h, "schadenh")) return int(Impact);
                                      if (h == "maßnahmen" || h == "massnahmen" || (has(h, "maßnahme") && !has(h, "plan")) ||
                                          has(h, "massnahme"))
                                          return int(Measure);
                                      if (h == "status") return int(Status);
                                      return -1;
                                  });
    return {c[Id], c[Asset], c[Threat], c[Likelihood], c[Impact], c[Measure], c[Status]};
}

KiGapSnapshot kiGapSnapshot(State& s, const CivilDate& today) {
    std::vector<Section> parts;
    const auto add = [&](const std::function<std::optional<Section>()>& part) {
        try {
            if (auto p = part()) parts.push_back(std::move(*p));
        } catch (...) {
            // a section that cannot be read is left out
        }
    };
    add([&] { return std::optional<Section>(compliance(s)); });
    add([&] { return residualRisks(s); });
    add([&] { return highRisksWithoutMeasure(s); });
    add([&] { return openMeasures(s); });
    add([&] { return deadlines(s, today); });
    add([&] { return suppliers(s); });
    add([&] { return bia(s); });
    add([&] { return incidents(s); });
    add([&] { return reports(s); });
    add([&] { return std::optional<Section>(documents(s)); });

    KiGapSnapshot out;
    bool any = false;
    for (const auto& p : parts) any = any || p.data;
    if (!any) {
        out.text =
            "Es liegen noch keine erfassten Stand-Daten vor (Anforderungen, Risiken, Fristen, Lieferanten, BIA und Dokumente sind "
            "leer oder unbearbeitet). Empfehlung: zuerst die Anforderungen bewerten, das Risikoregister (R9) füllen, kritische "
            "Prozesse in der BIA erfassen und die Pflichtdokumente erstellen.";
        return out;
    }
    std::string text;
    for (auto& p : parts) {
        for (const auto& l : p.lines) text += (text.empty() ? "" : "\n") + l;
        for (auto& src : p.sources) out.sources.push_back(std::move(src));
    }
    out.text = kiCutContext(text);
    return out;
}

std::string kiGapQuestion(std::string_view snapshot) {
    return "Standortbestimmung („Wo stehe ich?“) auf Basis des folgenden, automatisch aus der Anwendung erzeugten "
           "Compliance-Stands.\n\nAKTUELLER STAND (Auszug aus den Registern und Auswertungen):\n" +
           std::string(snapshot) +
           "\n\nAUFGABE: Erstelle eine kurze, geschäftsführungstaugliche Standortbestimmung (2–4 Sätze Gesamtbild) und daraus "
           "priorisierte nächste Schritte (Top 5–10), gruppiert nach Dringlichkeit (sofort / kurzfristig / mittelfristig). "
           "Nenne zu jedem Schritt konkrete Bezüge (z. B. Register R9/R10, einzelne Risiken, überfällige Frist, betroffener "
           "Lieferant, BIA-Prozess, fehlendes Pflichtdokument). Markiere ausdrücklich, dass es sich um Entwürfe/Hinweise "
           "handelt, die fachlich zu prüfen sind. Erfinde keine Zahlen oder Fakten, die nicht im Stand enthalten sind.";
}

}  // namespace meridal
