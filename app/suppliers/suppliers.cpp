#include "suppliers/suppliers.hpp"

#include <algorithm>
#include <cmath>

#include "registers/catalogue.hpp"
#include "registers/rows.hpp"

namespace meridal {
namespace {

constexpr const char* kZertFlags[] = {"iso27001", "iso22301", "bsi", "tisax"};
constexpr const char* kZertLabels[] = {"ISO/IEC 27001", "ISO/IEC 27001 + 22301 (BCM)", "BSI IT-Grundschutz", "TISAX"};
constexpr const char* kZertTexts[] = {"andere", "zertNr", "gueltigBis"};

json::object& fieldObject(State& s, std::string_view key) {
    auto& v = s.root[key];
    if (!v.is_object()) v = json::object();
    return v.as_object();
}

bool truthy(const json::value* v) { return v && v->is_bool() && v->get_bool(); }

}  // namespace

json::array& lfAssessments(json::object& store) {
    auto& a = store["assessments"];
    if (!a.is_array()) a = json::array();
    return a.as_array();
}

const json::object* lfLastAssessment(const json::object& store) {
    const json::value* a = findKey(store, "assessments");
    if (!a || !a->is_array() || a->get_array().empty()) return nullptr;
    const auto& last = a->get_array().back();
    return last.is_object() ? &last.get_object() : nullptr;
}

json::object& lfStore(State& s, std::string_view name) {
    const std::string key = lfKey(name);
    if (key.empty()) {
        static json::object scratch;
        scratch = json::object{{"assessments", json::array()}};
        return scratch;
    }
    auto& all = fieldObject(s, "lieferantenAssessments");
    auto& v = all[key];
    if (!v.is_object()) v = json::object();
    lfAssessments(v.as_object());
    return v.as_object();
}

std::string lfKategorieOf(const json::object& store) {
    const std::string k = textOf(findKey(store, "kategorie"));
    for (const char* c : LF_KATEGORIEN)
        if (k == c) return k;
    return LF_KATEGORIEN[0];
}

std::vector<LfSupplier> lfSuppliers(State& s) {
    std::vector<LfSupplier> out;
    const RegisterDef* reg = registerByNr(LF_REG_NR);
    if (!reg) return out;
    auto& rows = getRegRows(s, *reg);
    // Create every store first: adding a key may move the others.
    for (const auto& row : rows) {
        const std::string name = trim(regCell(row, LfCol::name));
        if (!name.empty()) lfStore(s, name);
    }
    auto& all = fieldObject(s, "lieferantenAssessments");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string name = trim(regCell(rows[i], LfCol::name));
        if (name.empty()) continue;
        LfSupplier e;
        e.name = name;
        e.key = lfKey(name);
        e.rowIndex = i;
        e.row = rows[i].is_array() ? &rows[i].as_array() : nullptr;
        e.store = &all[e.key].as_object();
        e.kategorie = lfKategorieOf(*e.store);
        e.last = lfLastAssessment(*e.store);
        out.push_back(std::move(e));
    }
    return out;
}

std::optional<LfSupplier> lfByName(State& s, std::string_view nameOrKey) {
    const std::string key = lfKey(nameOrKey);
    if (key.empty()) return std::nullopt;
    for (auto& e : lfSuppliers(s))
        if (e.key == key) return e;
    return std::nullopt;
}

std::optional<LfLatest> lfLatest(const LfSupplier& sup) {
    if (!sup.last) return std::nullopt;
    LfLatest l;
    const json::value* sc = findKey(*sup.last, "score");
    if (sc && sc->is_number()) l.score = static_cast<int>(std::lround(sc->to_number<double>()));
    l.ampel = textOf(findKey(*sup.last, "ampel"));
    l.datum = textOf(findKey(*sup.last, "datum"));
    l.mode = textOf(findKey(*sup.last, "mode")) == "kurz" ? "kurz" : "voll";
    return l;
}

void lfCompleteZert(json::object& z) {
    for (const char* f : kZertFlags)
        if (!z[f].is_bool()) z[f] = false;
    for (const char* f : kZertTexts)
        if (!z[f].is_string()) z[f] = "";
}

json::object& lfGetZert(State& s, std::string_view name) {
    auto& store = lfStore(s, name);
    auto& z = store["zertifizierungen"];
    if (!z.is_object()) z = json::object();
    lfCompleteZert(z.as_object());
    return z.as_object();
}

bool lfKurzAktiv(const json::object& z) { return truthy(findKey(z, "iso27001")) || truthy(findKey(z, "iso22301")); }

bool lfForceVoll(State& s, std::string_view name) { return truthy(findKey(lfStore(s, name), "forceVollFragebogen")); }

std::string lfModeFor(State& s, std::string_view name) {
    return lfKurzAktiv(lfGetZert(s, name)) && !lfForceVoll(s, name) ? "kurz" : "voll";
}

std::string lfZertList(const json::object& z) {
    std::string out;
    for (std::size_t i = 0; i < std::size(kZertFlags); ++i)
        if (truthy(findKey(z, kZertFlags[i]))) out += (out.empty() ? "" : ", ") + std::string(kZertLabels[i]);
    const std::string andere = trim(textOf(findKey(z, "andere")));
    if (!andere.empty()) out += (out.empty() ? "" : ", ") + andere;
    return out;
}

std::optional<bool> lfZertGueltig(const json::object& z, const CivilDate& today) {
    const std::string t = trim(textOf(findKey(z, "gueltigBis")));
    if (t.empty()) return std::nullopt;
    const auto d = parseFristDate(t);
    if (!d) return std::nullopt;
    return daysBetween(today, *d) >= 0;
}

std::string lfGetEmail(State& s, std::string_view name) { return trim(textOf(findKey(lfStore(s, name), "email"))); }

LfAnswers lfAnswersOf(const json::value* v) {
    LfAnswers a;
    if (!v || !v->is_object()) return a;
    for (const auto& kv : v->get_object())
        if (kv.value().is_string()) a[std::string(kv.key())] = std::string(kv.value().get_string());
    return a;
}

json::object lfAnswersJson(const LfAnswers& a) {
    json::object o;
    for (const auto& [k, v] : a) o[k] = v;
    return o;
}

std::string lfAnswerOf(const LfAnswers& a, std::string_view id) {
    auto it = a.find(id);
    return it == a.end() ? std::string() : it->second;
}

namespace {
std::string valueText(double v) {
    if (v == 1.0) return "1";
    if (v == 0.0) return "0";
    if (v == 0.5) return "0.5";
    return std::to_string(v);
}
}  // namespace

const LfOption* lfMatchOption(const LfFrage& q, std::string_view answer) {
    if (answer.empty()) return nullptr;
    for (const auto& o : q.options) {
        if (o.val && valueText(*o.val) == answer) return &o;
        if (o.label == answer) return &o;
        if (!o.val && answer == "n_a") return &o;
    }
    return nullptr;
}

std::optional<int> lfNormalize(const LfFrage& q, std::string_view answer) {
    if (q.format == "yes_no") {
        if (answer == "ja") return 4;
        if (answer == "n_a") return std::nullopt;
        return 0;
    }
    if (q.format == "scale_1_5") {
        const std::string t = trim(answer);
        if (t.size() != 1 || t[0] < '1' || t[0] > '5') return 0;
        return t[0] - '1';
    }
    if (q.format == "select") {
        const LfOption* o = lfMatchOption(q, answer);
        if (!o) return 0;
        if (!o->val) return std::nullopt;
        return static_cast<int>(std::lround(*o->val * 4));
    }
    return isBlank(answer) ? 0 : 2;  // free text counts half: it needs a review
}

int lfRoundPct(long long part, long long whole) {
    if (whole <= 0) return 0;
    return static_cast<int>((200 * part + whole) / (2 * whole));
}

std::string lfAmpelFromScore(std::optional<int> score) {
    if (!score) return "grau";
    if (*score >= 85) return "gruen";
    if (*score >= 60) return "gelb";
    return "rot";
}

std::string lfAmpelLabel(std::string_view a) {
    if (a == "gruen") return "Grün";
    if (a == "gelb") return "Gelb";
    if (a == "rot") return "Rot";
    return "—";
}

LfScore computeLieferantenScore(const LfAnswers& a) {
    LfScore r;
    struct Acc {
        long long sumQ = 0, maxQ = 0;
    };
    std::vector<std::pair<std::string, Acc>> cats;
    long long sumQ = 0, maxQ = 0;
    for (const auto& q : DATA_LIEFERANTEN_FRAGEN()) {
        auto it = std::find_if(cats.begin(), cats.end(), [&](const auto& c) { return c.first == q.kategorie; });
        if (it == cats.end()) {
            cats.emplace_back(std::string(q.kategorie), Acc{});
            it = cats.end() - 1;
        }
        const auto n = lfNormalize(q, lfAnswerOf(a, q.id));
        if (!n) continue;
        const int w = q.weight > 0 ? q.weight : 1;
        it->second.sumQ += *n * w;
        it->second.maxQ += 4 * w;
        sumQ += *n * w;
        maxQ += 4 * w;
    }
    for (const auto& [name, acc] : cats)
        r.breakdown.push_back({name, acc.sumQ / 4.0, acc.maxQ / 4.0, lfRoundPct(acc.sumQ, acc.maxQ)});
    r.score = lfRoundPct(sumQ, maxQ);
    r.ampel = lfAmpelFromScore(r.score);
    return r;
}

LfScore computeLieferantenScoreKurz(const LfAnswers& a, const json::object& zert, const CivilDate& today) {
    LfScore r;
    r.mode = "kurz";
    bool critNo = false;
    for (const auto& q : DATA_LF_FRAGEN_NIS2_RESID()) {
        const std::string ans = lfAnswerOf(a, q.id);
        if (q.krit) ++r.kritischGesamt;
        if (ans == "n_a") continue;
        ++r.gewertet;
        const bool ok = q.format == "yes_no" ? ans == "ja" : !isBlank(ans);
        if (ok) ++r.erfuellt;
        if (q.krit && ok) ++r.kritischErfuellt;
        if (q.krit && q.format == "yes_no" && ans == "nein") critNo = true;
    }
    r.score = lfRoundPct(r.erfuellt, r.gewertet);
    r.zertGueltig = lfZertGueltig(zert, today);
    if (r.kritischGesamt > 0 && r.kritischErfuellt == r.kritischGesamt && r.zertGueltig == true) r.ampel = "gruen";
    else if (r.kritischErfuellt == 0 || critNo) r.ampel = "rot";
    else r.ampel = "gelb";
    r.breakdown.push_back({LF_RESID_BLOCK, double(r.erfuellt), double(r.gewertet), r.score});
    return r;
}

bool lfIsCriticalAnswer(const LfFrage& q, std::string_view answer) {
    if (q.weight < 4) return false;
    const auto n = lfNormalize(q, answer);
    return n && *n < 2;
}

std::vector<const LfFrage*> lfCollectCritical(const LfAnswers& a) {
    std::vector<const LfFrage*> out;
    for (const auto& q : DATA_LIEFERANTEN_FRAGEN())
        if (lfIsCriticalAnswer(q, lfAnswerOf(a, q.id))) out.push_back(&q);
    return out;
}

std::vector<std::string> lfKategorienInOrder() {
    std::vector<std::string> out;
    for (const auto& q : DATA_LIEFERANTEN_FRAGEN())
        if (std::find(out.begin(), out.end(), q.kategorie) == out.end()) out.emplace_back(q.kategorie);
    return out;
}

namespace {
constexpr const char* kUnanswered = "— (unbeantwortet)";
std::string yesNoLabel(std::string_view a) {
    if (a == "ja") return "Ja";
    if (a == "nein") return "Nein";
    if (a == "n_a") return "Nicht zutreffend";
    return kUnanswered;
}
}  // namespace

std::string lfAnswerLabel(const LfFrage& q, std::string_view answer) {
    if (answer.empty()) return kUnanswered;
    if (q.format == "yes_no") return yesNoLabel(answer);
    if (q.format == "scale_1_5") {
        const std::string t = trim(answer);
        if (t.size() != 1 || t[0] < '1' || t[0] > '5') return kUnanswered;
        return t + " / 5";
    }
    if (q.format == "select") {
        if (const LfOption* o = lfMatchOption(q, answer)) return std::string(o->label);
        return std::string(answer);
    }
    const std::string t = trim(answer);
    return t.empty() ? kUnanswered : t;
}

std::string lfResidAnswerLabel(const LfResidFrage& q, std::string_view answer) {
    if (answer.empty()) return kUnanswered;
    if (q.format == "yes_no") return yesNoLabel(answer);
    const std::string t = trim(answer);
    return t.empty() ? kUnanswered : t;
}

const LfFrage* lfFrageById(std::string_view id) {
    for (const auto& q : DATA_LIEFERANTEN_FRAGEN())
        if (q.id == id) return &q;
    return nullptr;
}
const LfResidFrage* lfResidById(std::string_view id) {
    for (const auto& q : DATA_LF_FRAGEN_NIS2_RESID())
        if (q.id == id) return &q;
    return nullptr;
}

std::string lfQsetFingerprint(std::string_view mode) {
    std::string out;
    if (mode == "kurz") {
        for (const auto& q : DATA_LF_FRAGEN_NIS2_RESID()) out += (out.empty() ? "" : ",") + std::string(q.id);
    } else {
        for (const auto& q : DATA_LIEFERANTEN_FRAGEN()) out += (out.empty() ? "" : ",") + std::string(q.id);
    }
    return out;
}

std::string lfSlug(std::string_view text) {
    const std::string lower = lowerDe(text);
    std::string out;
    bool dash = false;
    for (std::size_t i = 0; i < lower.size();) {
        const unsigned char c = static_cast<unsigned char>(lower[i]);
        std::string_view rep;
        std::size_t len = 1;
        if (c == 0xC3 && i + 1 < lower.size()) {
            const unsigned char d = static_cast<unsigned char>(lower[i + 1]);
            len = 2;
            if (d == 0xA4) rep = "ae";
            else if (d == 0xB6) rep = "oe";
            else if (d == 0xBC) rep = "ue";
            else if (d == 0x9F) rep = "ss";
        } else if (c >= 0x80) {
            len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        }
        std::string piece;
        if (!rep.empty()) piece = rep;
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) piece = std::string(1, static_cast<char>(c));
        if (piece.empty()) dash = true;
        else {
            if (dash && !out.empty()) out += '-';
            dash = false;
            out += piece;
        }
        i += len;
    }
    return out.empty() ? "lieferant" : out;
}

std::string lfAuditCellText(int score, std::string_view ampel, const CivilDate& day, bool kurz) {
    return "Score " + std::to_string(score) + "/100 (" + lfAmpelLabel(ampel) + ", " + fmtDateDE(day) +
           (kurz ? ", Kurzmodus/zertifiziert" : "") + ")";
}

namespace {
json::object breakdownJson(const LfScore& r) {
    json::object b;
    for (const auto& blk : r.breakdown) b[blk.name] = json::object{{"sum", blk.sum}, {"max", blk.max}, {"pct", blk.pct}};
    return b;
}
}  // namespace

LfScore lfRecordAssessment(State& s, const LfSupplier& sup, const LfRecordInput& in, std::int64_t nowMs,
                           const CivilDate& today) {
    const bool kurz = in.mode == "kurz";
    LfScore r = kurz ? computeLieferantenScoreKurz(in.antworten, lfGetZert(s, sup.name), today)
                     : computeLieferantenScore(in.antworten);
    json::object snap;
    snap["datum"] = isoTimestamp(nowMs);
    snap["antworten"] = lfAnswersJson(in.antworten);
    snap["score"] = r.score;
    snap["ampel"] = r.ampel;
    snap["breakdown"] = breakdownJson(r);
    snap["mode"] = kurz ? "kurz" : "voll";
    if (kurz) snap["zertifizierungen"] = lfGetZert(s, sup.name);
    if (in.pdfImport) snap["quelle"] = "pdf-import";
    if (!in.kommentare.empty()) {
        json::object k;
        for (const auto& [id, t] : in.kommentare) k[id] = t;
        snap["kommentare"] = std::move(k);
    }
    lfAssessments(lfStore(s, sup.name)).push_back(std::move(snap));
    // Write the short result back into the supplier's R27 row.
    if (const RegisterDef* reg = registerByNr(LF_REG_NR)) {
        auto& rows = getRegRows(s, *reg);
        if (sup.rowIndex < rows.size() && rows[sup.rowIndex].is_array()) {
            auto& row = rows[sup.rowIndex].as_array();
            while (row.size() < std::max<std::size_t>(reg->spalten.size(), LfCol::audit + 1)) row.emplace_back("");
            row[LfCol::audit] = lfAuditCellText(r.score, r.ampel, today, kurz);
        }
    }
    return r;
}

}  // namespace meridal
