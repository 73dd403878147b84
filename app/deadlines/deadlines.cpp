#include "deadlines/deadlines.hpp"

#include "documents/store.hpp"

#include <algorithm>
#include <set>

#include "bia/bia.hpp"
#include "documents/library.hpp"
#include "documents/store.hpp"
#include "registers/rows.hpp"
#include "requirements/catalogue.hpp"
#include "requirements/evidence.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

// Lower case, "ä"/"ö"/"ü" as "ae"/"oe"/"ue", every run of white space one blank: the form
// headings and patterns are compared in.
std::string foldHeading(std::string_view s) {
    const std::string l = lowerDe(s);
    std::string out;
    bool space = false;
    for (std::size_t i = 0; i < l.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(l[i]);
        const bool nbsp = c == 0xC2 && i + 1 < l.size() && static_cast<unsigned char>(l[i + 1]) == 0xA0;
        if (c == ' ' || (c >= '\t' && c <= '\r') || nbsp) {
            if (nbsp) ++i;
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        if (c == 0xC3 && i + 1 < l.size()) {
            const unsigned char d = static_cast<unsigned char>(l[i + 1]);
            const char* rep = d == 0xA4 ? "ae" : d == 0xB6 ? "oe" : d == 0xBC ? "ue" : nullptr;
            if (rep) {
                out += rep;
                ++i;
                continue;
            }
        }
        out += char(c);
    }
    return out;
}

bool containsAny(const std::string& h, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (h.find(foldHeading(w)) != std::string::npos) return true;
    return false;
}

}  // namespace

bool isFristCol(std::string_view heading, bool showAll) {
    const std::string h = foldHeading(heading);
    if (containsAny(h, {"ausgabe", "inbetriebnahme", "letzte änderung", "beschaffung", "erstellt", "eingang",
                        "meldedatum", "datum der meldung"}))
        return false;
    if (containsAny(h, {"letzte prüfung", "nächste prüfung", "nächste fällige", "fälligkeit", "gültig bis", "review",
                        "turnus", "termin", "frist", "nächster test", "wiederholung", "abschluss"}))
        return true;
    return showAll && containsAny(h, {"datum", "review", "prüf", "termin", "gültig", "frist", "nächste", "turnus",
                                      "erneuerung", "abschluss", "fällig"});
}

FristStatus fristStatus(const CivilDate& date, const CivilDate& today) {
    FristStatus st;
    st.days = daysBetween(today, date);
    if (st.days < 0) {
        st.key = "overdue";
        st.label = "überfällig";
    } else if (st.days <= 30) {
        st.key = "soon";
        st.label = st.days == 0 ? "heute fällig" : st.days == 1 ? "in 1 Tag" : "in " + std::to_string(st.days) + " Tagen";
    } else {
        st.key = "later";
        st.label = "später";
    }
    return st;
}

bool fristShowAll(const State& s) {
    const auto* v = findKey(s.settings(), "fristShowAll");
    return v && v->is_bool() && v->get_bool();
}

std::vector<FristDoc> fristDocList(const State& s) {
    // The documents the register lists, in its order, with their display titles.
    std::vector<FristDoc> out;
    for (const auto& e : docEntriesGefuehrt(s)) out.push_back({e.file, docMetaTitle(s, e.file)});
    return out;
}

namespace {
std::string_view cellView(const json::value& row, std::size_t col) {
    if (!row.is_array() || col >= row.get_array().size()) return {};
    const auto& v = row.get_array()[col];
    return v.is_string() ? std::string_view(v.get_string()) : std::string_view();
}
std::string_view trimView(std::string_view t) {
    constexpr std::string_view ws = " \t\r\n\f\v";
    const auto b = t.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return t.substr(b, t.find_last_not_of(ws) - b + 1);
}
}  // namespace

std::vector<FristItem> collectFristen(State& s, const CivilDate& today) {
    std::vector<FristItem> items;
    const bool all = fristShowAll(s);
    for (const auto& reg : registerCatalogue()) {
        if (isMergedAwayRegNr(reg.nr)) continue;
        std::vector<std::size_t> cols;
        for (std::size_t c = 0; c < reg.spalten.size(); ++c)
            if (isFristCol(reg.spalten[c], all)) cols.push_back(c);
        if (cols.empty()) continue;
        const auto& rows = getRegRows(s, reg);
        items.reserve(items.size() + rows.size() * cols.size());
        const std::string nrText = std::to_string(reg.nr);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::string eintrag, bezeichnung;  // the row's, once it has a date
            bool rowRead = false;
            for (std::size_t c : cols) {
                // Cells are text; a number or other value in a cell holds no date either.
                const std::string_view raw = trimView(cellView(rows[r], c));
                if (raw.empty()) continue;
                const auto d = parseFristDate(raw);
                if (!d) continue;
                if (!rowRead) {
                    rowRead = true;
                    if (rows[r].is_array())
                        for (const auto& cell : rows[r].get_array())
                            if (const std::string t = trim(textOf(&cell)); !t.empty()) {
                                eintrag = t;
                                break;
                            }
                    if (eintrag.empty()) eintrag = "Zeile " + std::to_string(r + 1);
                    bezeichnung = trim(regCell(rows[r], 1));
                }
                FristItem it;
                it.regNr = nrText;
                it.regNum = reg.nr;
                it.regName = std::string(reg.name);
                it.rowIdx = int(r);
                it.col = int(c);
                it.eintrag = eintrag;
                it.bezeichnung = bezeichnung;
                it.fristArt = std::string(reg.spalten[c]);
                it.raw = std::string(raw);
                it.date = *d;
                it.st = fristStatus(*d, today);
                items.push_back(std::move(it));
            }
        }
    }
    const auto* bia = findKey(s.root, "bia");
    for (const auto& p : biaProcessList(s)) {
        const auto* rec = bia && bia->is_object() ? findKey(bia->get_object(), p.id) : nullptr;
        if (!rec || !rec->is_object()) continue;
        const std::string raw = trim(textOf(findKey(rec->get_object(), "review")));
        const auto d = parseFristDate(raw);
        if (!d) continue;
        FristItem it;
        it.regNr = "BIA";
        it.regName = "BIA (Business Impact Analyse)";
        it.procId = p.id;
        const std::string id = p.id.rfind("__row", 0) == 0 ? std::string() : p.id;
        it.eintrag = id.empty() ? p.name : p.name.empty() ? id : id + " " + p.name;
        it.bezeichnung = p.name;
        it.fristArt = "Nächste Prüfung (BIA)";
        it.raw = raw;
        it.date = *d;
        it.st = fristStatus(*d, today);
        items.push_back(std::move(it));
    }
    const auto* meta = findKey(s.root, "docMeta");
    for (const auto& doc : fristDocList(s)) {
        const auto* m = meta && meta->is_object() ? findKey(meta->get_object(), doc.key) : nullptr;
        if (!m || !m->is_object()) continue;
        const std::string raw = trim(textOf(findKey(m->get_object(), "naechstePruefung")));
        const auto d = parseFristDate(raw);
        if (!d) continue;
        FristItem it;
        it.regNr = "DOC";
        it.regName = "Dokumentenregister";
        it.docFile = doc.key;
        it.eintrag = "Dokument: " + doc.title;
        it.bezeichnung = doc.title;
        it.fristArt = "Nächste Prüfung (Dokument)";
        it.raw = raw;
        it.date = *d;
        it.st = fristStatus(*d, today);
        items.push_back(std::move(it));
    }
    // Evidence that runs out: one deadline per requirement with a readable date.
    if (const auto* as = findKey(s.root, "assessments"); as && as->is_object() && !as->get_object().empty()) {
        for (const auto& a : anforderungen()) {
            const auto v = evidenceValidity(s, a.id, today);
            if (!v.date) continue;
            FristItem it;
            it.regNr = "ANF";
            it.regName = "Anforderung";
            it.reqId = a.id;
            it.eintrag = std::string(anzeigeNummer(a.id)) + " " + a.abschnitt_titel;
            it.bezeichnung = cutTextAtWord(a.control, 120, 118);
            it.fristArt = "Nachweis gültig bis";
            it.raw = v.text;
            it.date = *v.date;
            it.st = fristStatus(*v.date, today);
            items.push_back(std::move(it));
        }
    }
    // Sorted as indices: moving the items themselves would copy a dozen texts per step.
    std::vector<std::pair<std::int64_t, std::size_t>> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) order[i] = {daysFromCivilDate(items[i].date), i};
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FristItem> sorted;
    sorted.reserve(items.size());
    for (const auto& o : order) sorted.push_back(std::move(items[o.second]));
    return sorted;
}

}  // namespace meridal
