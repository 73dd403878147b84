#include "bia/bia.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "registers/rows.hpp"
#include "shell/csv.hpp"
#include "shell/dates.hpp"
#include "shell/text.hpp"

namespace meridal {
namespace {

constexpr const char* kImpactDims[] = {"finanz", "recht", "reputation", "betrieb"};

json::object& biaMap(State& s) {
    json::value& v = s.root["bia"];
    if (!v.is_object()) v = json::object();
    return v.as_object();
}

const json::object* biaRecord(const State& s, const std::string& id) {
    const auto* all = findKey(s.root, "bia");
    if (!all || !all->is_object()) return nullptr;
    const auto* rec = findKey(all->get_object(), id);
    return rec && rec->is_object() ? &rec->get_object() : nullptr;
}

void ensureText(json::object& o, std::string_view key) {
    auto it = o.find(key);
    if (it == o.end() || !it->value().is_string()) o[key] = "";
}

std::string numberText(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(std::int64_t(d));
    char b[32];
    std::snprintf(b, sizeof b, "%.15g", d);
    return b;
}

// First column whose lower-case heading contains one of the words, else the fallback.
std::size_t colFor(const RegisterDef& reg, std::initializer_list<std::string_view> words, std::size_t fallback) {
    for (std::size_t i = 0; i < reg.spalten.size(); ++i) {
        const std::string h = lowerDe(reg.spalten[i]);
        for (auto w : words)
            if (h.find(w) != std::string::npos) return i;
    }
    return fallback;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWord(char c) { return isLetter(c) || isDigit(c) || (c >= 'A' && c <= 'Z'); }

// The words of a lower-case text: runs of letters that start the text, follow a character
// that is no word character, or follow a digit ("30min", "2d").
std::vector<std::string_view> wordsOf(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        if (isLetter(s[i]) && (i == 0 || !isWord(s[i - 1]) || isDigit(s[i - 1]))) {
            std::size_t j = i;
            while (j < s.size() && isLetter(s[j])) ++j;
            const bool alone = j == s.size() || !isWord(s[j]);
            out.push_back(alone ? s.substr(i, j - i) : s.substr(i, j - i + 1));  // a glued tail marks "not alone"
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace

json::object& ensureBia(State& s, const std::string& procId) {
    auto& all = biaMap(s);
    auto& v = all[procId];
    if (!v.is_object()) v = json::object();
    auto& r = v.as_object();
    ensureText(r, "rto");
    ensureText(r, "rpo");
    auto& imp = r["impact"];
    if (!imp.is_object()) imp = json::object();
    for (const char* d : kImpactDims) {
        auto& x = imp.as_object()[d];
        const std::string t = x.is_string() ? std::string(x.get_string()) : std::string();
        x = (t == "niedrig" || t == "mittel" || t == "hoch") ? t : "";
    }
    auto& res = r["ressourcen"];
    if (!res.is_array()) res = json::array();
    auto& prio = r["prio"];
    if (prio.is_number()) prio = numberText(prio.to_number<double>());
    else if (prio.is_bool()) prio = prio.get_bool() ? "true" : "false";
    else if (!prio.is_string()) prio = "";
    ensureText(r, "review");
    ensureText(r, "notiz");
    if (auto it = r.find("manuell"); it != r.end() && !it->value().is_bool()) it->value() = false;
    for (const char* k : {"name", "verantwortlich"})
        if (auto it = r.find(k); it != r.end() && !it->value().is_string()) it->value() = "";
    return r;
}

std::vector<BiaProcess> biaProcessList(State& s) {
    std::vector<BiaProcess> out;
    std::set<std::string> seen;
    if (const RegisterDef* r5 = registerByNr(5)) {
        const std::size_t cId = colFor(*r5, {"prozess-id", "prozessid"}, 0);
        const std::size_t cName = colFor(*r5, {"prozessbezeichnung", "bezeichnung"}, 1);
        const std::size_t cEin = colFor(*r5, {"einstufung"}, 3);
        const std::size_t cVer = colFor(*r5, {"verantwortlich"}, 5);
        const std::size_t cMta = colFor(*r5, {"mta", "ausfallzeit", "mtpd"}, 6);
        const std::size_t cDep = colFor(*r5, {"abhängige", "abhaengige", "it-ressourcen", "ressourcen"}, 7);
        const auto& rows = getRegRows(s, *r5);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& row = rows[i];
            BiaProcess p;
            p.id = trim(regCell(row, cId));
            p.name = trim(regCell(row, cName));
            if (p.id.empty() && p.name.empty()) continue;
            if (p.id.empty()) p.id = "__row" + std::to_string(i);
            if (!seen.insert(p.id).second) continue;
            p.einstufung = trim(regCell(row, cEin));
            p.verantwortlich = trim(regCell(row, cVer));
            p.mta = trim(regCell(row, cMta));
            p.depText = trim(regCell(row, cDep));
            out.push_back(std::move(p));
        }
    }
    const auto* all = findKey(s.root, "bia");
    if (all && all->is_object())
        for (const auto& kv : all->get_object()) {
            const std::string key(kv.key());
            if (seen.count(key) || !kv.value().is_object()) continue;
            const auto& rec = kv.value().get_object();
            const auto* m = findKey(rec, "manuell");
            if (!m || !m->is_bool() || !m->get_bool()) continue;
            seen.insert(key);
            BiaProcess p;
            p.id = key;
            p.name = textOf(findKey(rec, "name"));
            p.verantwortlich = textOf(findKey(rec, "verantwortlich"));
            p.manuell = true;
            out.push_back(std::move(p));
        }
    return out;
}

double biaHours(std::string_view text) {
    std::string t = lowerDe(text);
    if (auto c = t.find(','); c != std::string::npos) t[c] = '.';
    std::size_t i = 0;
    while (i < t.size() && !isDigit(t[i])) ++i;
    if (i == t.size()) return std::numeric_limits<double>::infinity();
    std::size_t j = i;
    while (j < t.size() && isDigit(t[j])) ++j;
    if (j + 1 < t.size() && t[j] == '.' && isDigit(t[j + 1])) {
        ++j;
        while (j < t.size() && isDigit(t[j])) ++j;
    }
    const double n = std::strtod(t.substr(i, j - i).c_str(), nullptr);
    const auto words = wordsOf(t);
    auto anyWord = [&](auto pred) { return std::any_of(words.begin(), words.end(), pred); };
    auto alone = [&](std::initializer_list<std::string_view> ws) {
        return anyWord([&](std::string_view w) { return std::find(ws.begin(), ws.end(), w) != ws.end(); });
    };
    // "mindestens 4 h" is four hours: a word beginning "mind" is no unit.
    if (anyWord([](std::string_view w) { return w.rfind("min", 0) == 0 && w.rfind("mind", 0) != 0; }) ||
        t.find("minute") != std::string::npos)
        return n / 60;
    if (t.find("tag") != std::string::npos || alone({"t", "tage", "d", "day"})) return n * 24;
    if (anyWord([](std::string_view w) { return w.rfind("woche", 0) == 0; }) || t.find("week") != std::string::npos ||
        alone({"w"}))
        return n * 168;
    return n;
}

bool biaIsZentral(std::string_view einstufung) { return lowerDe(einstufung).find("zentral") != std::string::npos; }

bool biaIsHoch(std::string_view einstufung) {
    const std::string l = lowerDe(einstufung);
    return l.find("hoh") != std::string::npos || l.find("schaden") != std::string::npos;
}

std::vector<BiaResource> biaResources(const json::object& rec) {
    std::vector<BiaResource> out;
    const auto* res = findKey(rec, "ressourcen");
    if (!res || !res->is_array()) return out;
    for (const auto& v : res->get_array()) {
        if (!v.is_object()) continue;
        const auto& o = v.get_object();
        BiaResource r;
        if (const auto* reg = findKey(o, "reg")) {
            // A register number, 1–32; anything else in the file is free text.
            const double n = reg->is_number() ? reg->to_number<double>()
                             : reg->is_string() ? std::strtod(std::string(reg->get_string()).c_str(), nullptr)
                                                : 0;
            if (n >= 1 && n <= 99) r.reg = int(n);
        }
        r.id = textOf(findKey(o, "id"));
        r.name = textOf(findKey(o, "name"));
        out.push_back(std::move(r));
    }
    return out;
}

std::string biaResourceLabel(const BiaResource& r) {
    const std::string id = trim(r.id), name = trim(r.name);
    if (!id.empty() && !name.empty()) return id + " – " + name;
    if (!id.empty()) return id;
    if (!name.empty()) return name;
    return "(Ressource)";
}

bool biaIncomplete(const json::object& rec, const BiaProcess& p) {
    if (isBlank(textOf(findKey(rec, "rto"))) || isBlank(textOf(findKey(rec, "rpo")))) return true;
    return biaResources(rec).empty() && isBlank(p.depText);
}

BiaFigures biaFigures(State& s, const std::vector<BiaProcess>& list) {
    BiaFigures f;
    f.gesamt = int(list.size());
    for (const auto& p : list) {
        const auto& rec = ensureBia(s, p.id);
        if (biaIsZentral(p.einstufung)) ++f.zentral;
        if (biaIsHoch(p.einstufung)) ++f.hoch;
        if (!isBlank(textOf(findKey(rec, "rto"))) && !isBlank(textOf(findKey(rec, "rpo")))) ++f.rtoRpo;
        if (!biaResources(rec).empty()) ++f.mitRessourcen;
    }
    return f;
}

std::vector<std::size_t> biaRestartOrder(State& s, const std::vector<BiaProcess>& list) {
    std::vector<std::pair<bool, double>> key(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto* rec = biaRecord(s, list[i].id);
        const std::string rto = rec ? trim(textOf(findKey(*rec, "rto"))) : std::string();
        key[i] = {!biaIsZentral(list[i].einstufung), biaHours(rto.empty() ? list[i].mta : rto)};
    }
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key[a] < key[b]; });
    return order;
}

std::string biaNextManualId(const State& s) {
    const auto* all = findKey(s.root, "bia");
    for (int n = 1;; ++n) {
        const std::string id = "P-M" + std::string(n < 10 ? "0" : "") + std::to_string(n);
        if (!all || !all->is_object() || !findKey(all->get_object(), id)) return id;
    }
}

std::vector<std::vector<std::string>> biaCsvRows(State& s) {
    std::vector<std::vector<std::string>> lines;
    lines.push_back({"Prozess-ID", "Prozessbezeichnung", "Einstufung", "MTA (R5)", "RTO", "RPO", "Schaden finanziell",
                     "Schaden rechtlich", "Schaden Reputation", "Schaden Betrieb", "Benötigte Ressourcen/Systeme",
                     "Wiederanlauf-Rang", "Verantwortlich", "Nächste Prüfung"});
    for (const auto& p : biaProcessList(s)) {
        const auto& rec = ensureBia(s, p.id);
        const auto& imp = rec.at("impact").get_object();
        std::string res;
        for (const auto& r : biaResources(rec)) {
            std::string part = r.reg ? "R" + std::to_string(r.reg) : std::string();
            for (const std::string& x : {trim(r.id), trim(r.name)})
                if (!x.empty()) part += (part.empty() ? "" : " ") + x;
            if (part.empty()) continue;
            res += (res.empty() ? "" : " | ") + part;
        }
        lines.push_back({p.id, p.name, p.einstufung, p.mta, textOf(findKey(rec, "rto")), textOf(findKey(rec, "rpo")),
                         textOf(findKey(imp, "finanz")), textOf(findKey(imp, "recht")), textOf(findKey(imp, "reputation")),
                         textOf(findKey(imp, "betrieb")), res, textOf(findKey(rec, "prio")),
                         p.manuell ? textOf(findKey(rec, "verantwortlich")) : p.verantwortlich, textOf(findKey(rec, "review"))});
    }
    return lines;
}

std::string biaCsvName(std::int64_t nowMs) { return "VdS10100_BIA_" + isoDate(civilFromEpochMs(nowMs)) + ".csv"; }

}  // namespace meridal
