#include "reports/norms.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "documents/store.hpp"
#include "registers/catalogue.hpp"
#include "reports/norm_tables.hpp"
#include "reports/shell.hpp"
#include "requirements/assessment.hpp"
#include "requirements/catalogue.hpp"
#include "requirements/itact.hpp"
#include "risk/evaluation.hpp"
#include "risk/links.hpp"
#include "shell/html.hpp"
#include "shell/text.hpp"

namespace meridal {

namespace {

std::vector<std::string> splitList(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i <= s.size()) {
        auto j = s.find(',', i);
        if (j == std::string_view::npos) j = s.size();
        std::string part = trim(s.substr(i, j - i));
        if (!part.empty()) out.push_back(std::move(part));
        i = j + 1;
    }
    return out;
}

std::vector<NormMapping> readMapping(const data::LetterList* rows, std::size_t n, std::string_view prefix = {}) {
    std::vector<NormMapping> out;
    for (std::size_t i = 0; i < n; ++i) {
        NormMapping m{rows[i].letter, {}};
        for (auto& id : splitList(rows[i].ids)) m.ids.push_back(std::string(prefix) + id);
        out.push_back(std::move(m));
    }
    return out;
}

int letterIndex(char l) { return l >= 'a' && l <= 'j' ? l - 'a' : -1; }

bool wordByte(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

}  // namespace

const std::vector<NormMapping>& DATA_NIS2_ISO27001() {
    static const auto m = readMapping(data::NIS2_ISO27001, data::NIS2_ISO27001_COUNT);
    return m;
}
const std::vector<NormMapping>& DATA_NIS2_ISO22301() {
    static const auto m = readMapping(data::NIS2_ISO22301, data::NIS2_ISO22301_COUNT);
    return m;
}
const std::vector<NormMapping>& DATA_ISO_VDS() {
    static const auto m = readMapping(data::ISO_VDS, data::ISO_VDS_COUNT, "VdS10100-");
    return m;
}
const std::vector<std::string>& ISO27001_ALL() {
    static const auto all = [] {
        std::vector<std::string> v;
        for (std::size_t i = 0; i < data::ISO27001_CONTROLS_COUNT; ++i) v.emplace_back(data::ISO27001_CONTROLS[i].id);
        return v;
    }();
    return all;
}

NormText iso27001Text(std::string_view id) {
    for (std::size_t i = 0; i < data::ISO27001_CONTROLS_COUNT; ++i)
        if (id == data::ISO27001_CONTROLS[i].id) return {data::ISO27001_CONTROLS[i].title, data::ISO27001_CONTROLS[i].desc};
    return {};
}
NormText iso22301Text(std::string_view id) {
    for (std::size_t i = 0; i < data::ISO22301_CLAUSES_COUNT; ++i)
        if (id == data::ISO22301_CLAUSES[i].id) return {data::ISO22301_CLAUSES[i].title, data::ISO22301_CLAUSES[i].desc};
    return {};
}

const std::vector<Art21Nachweis>& DATA_ART21_NACHWEIS() {
    static const auto all = [] {
        std::vector<Art21Nachweis> v;
        for (std::size_t i = 0; i < data::ART21_NACHWEIS_COUNT; ++i) {
            const auto& r = data::ART21_NACHWEIS[i];
            Art21Nachweis a{r.letter, {}, {}, r.hint};
            for (const char* d : r.docs)
                if (d) a.docs.emplace_back(d);
            for (const auto& n : splitList(r.regs)) a.regs.push_back(std::stoi(n));
            v.push_back(std::move(a));
        }
        return v;
    }();
    return all;
}

const std::vector<DsgvoTom>& DATA_DSGVO_TOM() {
    static const auto all = [] {
        std::vector<DsgvoTom> v;
        for (std::size_t i = 0; i < data::DSGVO_TOM_COUNT; ++i)
            v.push_back({data::DSGVO_TOM[i].key, data::DSGVO_TOM[i].name, data::DSGVO_TOM[i].letters, data::DSGVO_TOM[i].hint});
        return v;
    }();
    return all;
}

const std::vector<Iso42001Area>& DATA_NIS2_ISO42001() {
    static const auto all = [] {
        std::vector<Iso42001Area> v;
        for (std::size_t i = 0; i < data::NIS2_ISO42001_COUNT; ++i) {
            const auto& r = data::NIS2_ISO42001[i];
            Iso42001Area a{r.key, r.normRef, r.name, r.aiAct, {}, r.risks};
            for (const char* d : r.docs)
                if (d) a.docs.emplace_back(d);
            v.push_back(std::move(a));
        }
        return v;
    }();
    return all;
}

const std::vector<KiDoc>& KI_DOC_KEYS() {
    static const auto all = [] {
        std::vector<KiDoc> v;
        for (std::size_t i = 0; i < data::KI_DOCS_COUNT; ++i) v.push_back({data::KI_DOCS[i].key, data::KI_DOCS[i].name});
        return v;
    }();
    return all;
}

// ---- coverage ---------------------------------------------------------------------------------

void art21Score(Art21Cov& c) {
    c.hasData = c.reqTotal > 0 || c.riskTotal > 0;
    double sum = 0;
    int parts = 0;
    if (c.reqTotal > 0) sum += double(c.reqDone) / c.reqTotal, ++parts;
    if (c.riskTotal > 0) sum += double(c.riskTreated) / c.riskTotal, ++parts;
    c.score = parts ? sum / parts : 0;
    // A small tolerance: 4 of 5 is 0.8 exactly, not just below it.
    c.status = !c.hasData ? "offen" : c.score >= 0.8 - 1e-9 ? "abgedeckt" : c.score > 0 ? "teilweise" : "offen";
}

bool riskTreatedRecord(const RiskRecord& r) {
    for (const auto* f : {&r.behandlungsopt9, &r.massnahme9, &r.massnahme10, &r.status9, &r.status10})
        if (!isBlank(*f)) return true;
    return false;
}

Art21Coverage art21Coverage(State& s) {
    Art21Coverage cov{};
    for (const auto& a : anforderungen()) {
        const std::string letters = reqArt21Letters(a);
        if (letters.empty()) continue;
        const bool done = statusComplete(reportStatus(s, a.id));
        for (char l : letters)
            if (int i = letterIndex(l); i >= 0) {
                ++cov[i].reqTotal;
                cov[i].reqDone += done;
            }
    }
    for (const auto& r : riskUnified(s)) {
        if (isBlank(r.id)) continue;
        const auto letters = effRiskNis2(s, trim(r.id));
        if (letters.empty()) continue;
        const bool treated = riskTreatedRecord(r);
        for (char l : letters)
            if (int i = letterIndex(l); i >= 0) {
                ++cov[i].riskTotal;
                cov[i].riskTreated += treated;
            }
    }
    for (auto& c : cov) art21Score(c);
    return cov;
}

Kundenstand kundenstandFor(std::string_view letters, const Art21Coverage& cov) {
    long total = 0, done = 0;
    for (char l : letters)
        if (int i = letterIndex(l); i >= 0) total += cov[i].reqTotal, done += cov[i].reqDone;
    Kundenstand k;
    if (total == 0) return k;
    k.hasData = true;
    k.score = double(done) / total;
    k.status = k.score >= 0.8 - 1e-9 ? "erfüllt" : k.score > 0 ? "teilweise" : "offen";
    return k;
}

std::array<int, 3> normSortKey(std::string_view id) {
    auto num = [](std::string_view s, std::size_t& i, int& out) {
        const std::size_t start = i;
        out = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) out = out * 10 + (s[i++] - '0');
        return i > start;
    };
    std::size_t i = 0;
    int x = 0, y = 0;
    if (id.rfind("A.", 0) == 0) {
        i = 2;
        if (num(id, i, x) && i < id.size() && id[i] == '.' && (++i, num(id, i, y)) && i == id.size()) return {0, x, y};
        return {1, 0, 0};
    }
    if (num(id, i, x)) {
        if (i == id.size()) return {0, x, 0};
        if (id[i] == '.' && (++i, num(id, i, y)) && i == id.size()) return {0, x, y};
    }
    return {1, 0, 0};
}

std::vector<NormControl> invertNormMap(const std::vector<NormMapping>& mapping) {
    std::vector<NormControl> out;
    std::map<std::string, std::size_t, std::less<>> at;
    for (char l : NIS2_ART21_ORDER)
        for (const auto& m : mapping) {
            if (m.letter != l) continue;
            for (const auto& id : m.ids) {
                auto it = at.find(id);
                if (it == at.end()) {
                    at.emplace(id, out.size());
                    out.push_back({id, std::string(1, l)});
                } else if (out[it->second].letters.find(l) == std::string::npos) {
                    out[it->second].letters += l;
                }
            }
        }
    std::stable_sort(out.begin(), out.end(),
                     [](const NormControl& a, const NormControl& b) { return normSortKey(a.id) < normSortKey(b.id); });
    return out;
}

Artifacts art21NachweisArtifacts(const State& s, std::string_view letters) {
    Artifacts a;
    for (char l : NIS2_ART21_ORDER) {
        if (letters.find(l) == std::string_view::npos) continue;
        for (const auto& n : DATA_ART21_NACHWEIS()) {
            if (n.letter != l) continue;
            for (const auto& d : n.docs) {
                const auto* lib = libraryDocByFile(d);
                if (!lib) continue;
                if (std::none_of(a.docs.begin(), a.docs.end(), [&](const auto& p) { return p.first == d; }))
                    a.docs.emplace_back(d, std::string(lib->title));
            }
            for (int r : n.regs)
                if (registerByNr(r) && std::find(a.regs.begin(), a.regs.end(), r) == a.regs.end()) a.regs.push_back(r);
        }
    }
    (void)s;
    return a;
}

bool controlHasAppArtifact(const State& s, std::string_view letters) { return art21NachweisArtifacts(s, letters).n() > 0; }

std::vector<std::string> isoVdsIdsFor(std::string_view letters) {
    std::vector<std::string> out;
    std::set<std::string_view> seen;
    for (char l : NIS2_ART21_ORDER) {
        if (letters.find(l) == std::string_view::npos) continue;
        for (const auto& m : DATA_ISO_VDS())
            if (m.letter == l)
                for (const auto& id : m.ids)
                    if (seen.insert(id).second) out.push_back(id);
    }
    return out;
}

bool controlHasVdsMapping(std::string_view letters) { return !isoVdsIdsFor(letters).empty(); }

// ---- cells --------------------------------------------------------------------------------------

namespace {
std::string dotWord(std::string_view colour, std::string_view word) {
    Html h;
    h.rawTrusted(repDot(colour)).text(word);
    return h.str();
}
}  // namespace

std::string art21StatusCell(std::string_view st) {
    return dotWord(st == "abgedeckt" ? "#158463" : st == "teilweise" ? "#d69e2e" : "#c53030", st);
}

std::string umsetzungsstandCell(const Kundenstand& k) {
    if (!k.hasData) {
        Html h;
        h.el("span", "—", {{"class", "rep-muted"}});
        return h.str();
    }
    return dotWord(k.status == "erfüllt" ? "#158463" : k.status == "teilweise" ? "#d69e2e" : "#c53030", k.status);
}

std::string normAnfCellHTML(std::string_view id, std::string_view title, std::string_view desc) {
    Html h;
    h.el("strong", id).text(" ").text(title);
    if (!desc.empty()) h.el("div", desc, {{"class", "rep-ctrl-desc"}});
    return h.str();
}

std::string nis2LettersBold(std::string_view letters) {
    std::string t;
    for (char l : letters) t += (t.empty() ? "" : " ") + std::string(1, l) + ")";
    Html h;
    h.el("strong", t);
    return h.str();
}

std::string nis2LettersCell(std::string_view letters) {
    std::string labels;
    for (char l : letters) {
        std::string lab(art21Label(l));
        if (lab.size() > 3 && lab[1] == ')' && lab[2] == ' ') lab = lab.substr(3);
        if (!lab.empty()) labels += (labels.empty() ? "" : "; ") + lab;
    }
    Html h;
    h.rawTrusted(nis2LettersBold(letters));
    if (!labels.empty()) h.el("div", labels, {{"class", "rep-ctrl-desc"}});
    return h.str();
}

std::string registerNameForNr(int nr) {
    const auto* r = registerByNr(nr);
    return r ? std::string(r->name) : std::string();
}

std::string nachweisInlineHTML(const Artifacts& a) {
    Html h;
    if (a.n() == 0) {
        h.el("span", "keine Tool-Zuordnung — bitte fachlich prüfen", {{"class", "rep-nodoc-text"}, {"style", "color:#c53030"}});
        return h.str();
    }
    std::vector<std::string> labels;
    for (const auto& [key, title] : a.docs) labels.push_back(title);
    for (int r : a.regs) {
        const std::string name = registerNameForNr(r);
        labels.push_back(name.empty() ? "Register R" + std::to_string(r) : name + " (R" + std::to_string(r) + ")");
    }
    std::string tip;
    for (const auto& l : labels) tip += (tip.empty() ? "" : " · ") + l;
    h.open("div", {{"class", "rep-nw"}, {"title", tip}});
    for (std::size_t i = 0; i < labels.size() && i < NACHWEIS_MAX; ++i) {
        if (i < a.docs.size())
            h.el("div", labels[i], {{"data-docopen", "beispiel"}, {"data-dockey", a.docs[i].first}});
        else
            h.el("div", labels[i], {{"data-regjump", std::to_string(a.regs[i - a.docs.size()])}});
    }
    h.close();
    return h.str();
}

std::string isoVdsNachweisHTML(const State& s, std::string_view letters) {
    const auto ids = isoVdsIdsFor(letters);
    Html h;
    if (ids.empty()) {
        h.el("span", "—", {{"class", "rep-muted"}});
        return h.str();
    }
    static const auto byId = [] {
        std::unordered_map<std::string_view, const Anforderung*> m;
        for (const auto& x : anforderungen()) m.emplace(x.id, &x);
        return m;
    }();
    auto line = [&](const std::string& id) {
        const auto it = byId.find(id);
        const Anforderung* a = it == byId.end() ? nullptr : it->second;
        const std::string st = textOf(findKey(reportAssess(s, id), "status"));
        const std::string_view mark = st == "Erfüllt" ? "✓" : st == "Teilweise" ? "◑" : "○";
        const std::string_view col = st == "Erfüllt" ? "#0f6b50" : st == "Teilweise" ? "#b7791f" : "#94a3b8";
        h.open("div", {{"class", "rep-vds"}});
        h.el("span", mark, {{"style", "color:" + std::string(col)}, {"title", st.empty() ? "Offen" : st}}).text(" ");
        h.el("strong", id.rfind("VdS10100-", 0) == 0 ? id.substr(9) : id);
        if (a) {
            h.text(" " + cutText(collapseSpaces(a->control), 82, 80));
            if (a->verbindlichkeit != "Pflicht") h.text(" ").el("span", "(opt.)", {{"class", "rep-muted"}});
        }
        h.close();
    };
    for (std::size_t i = 0; i < ids.size() && i < 5; ++i) line(ids[i]);
    if (ids.size() > 5) {
        h.open("details", {{"class", "rep-vds-more"}});
        h.el("summary", "+ " + std::to_string(ids.size() - 5) + " weitere VdS-Anforderungen");
        for (std::size_t i = 5; i < ids.size(); ++i) line(ids[i]);
        h.close();
    }
    return h.str();
}

std::string mappingDisclaimerHTML(std::string_view label) {
    Html h;
    h.open("div", {{"class", "rep-note rep-note-danger"}});
    h.el("strong", "Hinweis zur Zuordnung.");
    h.text(" Das hier gezeigte Mapping von NIS-2 Art. 21 Abs. 2 (a–j) auf " + std::string(label) + " ist eine ");
    h.el("strong", "fachlich zu prüfende Zuordnung, kein Zertifizierungsnachweis");
    h.text(". Die Control-/Klausel-Auswahl ist kuratiert (best effort) und im Einzelfall durch die verantwortliche Stelle "
           "bzw. einen Auditor zu verifizieren und an den konkreten Geltungsbereich anzupassen.");
    h.close();
    return h.str();
}

// ---- AI -------------------------------------------------------------------------------------------

bool isKiText(std::string_view text) {
    const std::string t = lowerDe(text);
    auto startOk = [&](std::size_t p) { return p == 0 || !wordByte(static_cast<unsigned char>(t[p - 1])); };
    auto endOk = [&](std::size_t e) { return e >= t.size() || !wordByte(static_cast<unsigned char>(t[e])); };
    auto any = [&](std::string_view w, bool atStart, bool atEnd) {
        for (auto p = t.find(w); p != std::string::npos; p = t.find(w, p + 1))
            if ((!atStart || startOk(p)) && (!atEnd || endOk(p + w.size()))) return true;
        return false;
    };
    if (any("ki", true, true) || any("llm", true, true) || any("ml-modell", true, false)) return true;
    for (std::string_view w : {"künstlich", "intelligenz", "sprachmodell", "machine learning", "generativ", "prompt"})
        if (t.find(w) != std::string::npos) return true;
    // "ai" at a word end, but the month "Mai" is no AI.
    for (auto p = t.find("ai"); p != std::string::npos; p = t.find("ai", p + 1)) {
        if (!endOk(p + 2)) continue;
        std::size_t b = p;
        while (b > 0 && wordByte(static_cast<unsigned char>(t[b - 1]))) --b;
        if (t.substr(b, p + 2 - b) == "mai") continue;
        return true;
    }
    return false;
}

bool isKiRisk(const RiskRecord& r) {
    std::string all;
    for (const auto* f : {&r.id, &r.bedrohung, &r.bezeichnung, &r.kategorie, &r.schwachstelle, &r.eigentuemer,
                          &r.behandlungsopt9, &r.massnahme9, &r.beschreibung10, &r.massnahme10, &r.verantwortlich})
        all += *f + " ";
    return isKiText(all);
}

std::vector<RiskRecord> kiRisksUnified(State& s) {
    std::vector<RiskRecord> out;
    for (auto& r : riskUnified(s))
        if (isKiRisk(r)) out.push_back(std::move(r));
    return out;
}

bool kiRiskTreated(const RiskRecord& r) { return riskTreatedRecord(r); }

bool kiDocAvailable(std::string_view key) {
    return libraryDocByFile(key) || libraryDocByFile(std::string(key) + ".md");
}

bool kiDocCreated(const State& s, std::string_view key) {
    return getDocWork(s, key) || getDocWork(s, std::string(key) + ".md");
}

KbStatus iso42001KbStatus(const State& s, const Iso42001Area& area, const std::vector<RiskRecord>& kiRisks) {
    KbStatus k;
    k.docsListed = int(area.docs.size());
    for (auto d : area.docs) {
        if (!kiDocAvailable(d)) continue;
        ++k.docsAvailable;
        k.docsCreated += kiDocCreated(s, d);
    }
    k.available = k.docsAvailable > 0;
    double sum = 0;
    int parts = 0;
    if (k.available && k.docsListed > 0) sum += double(k.docsCreated) / k.docsListed, ++parts;
    k.countsRisks = area.risks && !kiRisks.empty();
    if (k.countsRisks) {
        k.risksAll = int(kiRisks.size());
        for (const auto& r : kiRisks) k.risksTreated += kiRiskTreated(r);
        sum += double(k.risksTreated) / k.risksAll, ++parts;
    }
    const double mean = parts ? sum / parts : 0;
    k.umsetzung = parts == 0 ? "offen" : mean >= 0.8 - 1e-9 ? "erfüllt" : mean > 0 ? "teilweise" : "offen";
    return k;
}

std::string euAiActRiskHint(const std::vector<RiskRecord>& kiRisks) {
    if (kiRisks.empty())
        return "Keine KI-Risiken erfasst. Risikoklasse je KI-System über die KI-Einsatz-Checkliste (Triage T1–T10) bestimmen; "
               "bei JA in T1–T3 mögliche verbotene Praktik bzw. Hochrisiko-KI (EU AI Act Art. 5/6/7).";
    int high = 0;
    for (const auto& r : kiRisks) {
        const std::string lvl = lowerDe(std::string(r.stufe()) + " " + r.restrisiko9 + " " + r.risikowert);
        if (lvl.find("hoch") != std::string::npos || lvl.find("high") != std::string::npos ||
            lvl.find("kritisch") != std::string::npos)
            ++high;
    }
    if (high > 0)
        return std::to_string(high) +
               " KI-Risiko(en) der Stufe „hoch\" erfasst — prüfen, ob ein Hochrisiko-KI-System (EU AI Act Art. 6/7) oder eine "
               "verbotene Praktik (Art. 5) vorliegt; ggf. Konformitätsbewertung erforderlich.";
    return "KI-Risiken erfasst, keine der Stufe „hoch\". Risikoklasse je System dennoch über die KI-Einsatz-Checkliste "
           "(Triage) verifizieren (EU AI Act Art. 6/7 vs. begrenztes/minimales Risiko).";
}

// ---- overview -----------------------------------------------------------------------------------

std::array<NormKpi, 4> normUmsetzungKpis(State& s) {
    const auto cov = art21Coverage(s);
    auto normFig = [&](const std::vector<NormMapping>& m) {
        int x = 0, y = 0;
        for (const auto& c : invertNormMap(m)) {
            ++y;
            x += kundenstandFor(c.letters, cov).status == "erfüllt" && kundenstandFor(c.letters, cov).hasData;
        }
        return std::pair{x, y};
    };
    const auto [x27, y27] = normFig(DATA_NIS2_ISO27001());
    const auto [x22, y22] = normFig(DATA_NIS2_ISO22301());
    const auto ki = kiRisksUnified(s);
    int x42 = 0;
    for (const auto& a : DATA_NIS2_ISO42001()) x42 += iso42001KbStatus(s, a, ki).umsetzung == "erfüllt";
    int xt = 0;
    for (const auto& t : DATA_DSGVO_TOM()) xt += kundenstandFor(t.letters, cov).status == "erfüllt";
    return {{{"ISO/IEC 27001", x27, y27},
             {"ISO 22301", x22, y22},
             {"ISO/IEC 42001", x42, int(DATA_NIS2_ISO42001().size())},
             {"DSGVO Art. 32 TOM", xt, int(DATA_DSGVO_TOM().size())}}};
}

}  // namespace meridal
