#include "risk/links.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "registers/catalogue.hpp"
#include "risk/tables.hpp"

namespace meridal {
namespace {

const json::value* overrideValue(const State& s, const char* field, std::string_view id) {
    const json::value* all = findKey(s.root, field);
    return all && all->is_object() ? findKey(all->get_object(), id) : nullptr;
}

json::object& fieldObject(State& s, const char* field) {
    auto& v = s.root[field];
    if (!v.is_object()) v = json::object();
    return v.as_object();
}

std::optional<int> regNumber(const json::value& v) {
    double d = 0;
    if (v.is_number()) d = v.to_number<double>();
    else if (v.is_string()) {
        const std::string t = trim(std::string_view(v.get_string()));
        char* end = nullptr;
        d = std::strtod(t.c_str(), &end);
        if (t.empty() || *end) return std::nullopt;
    } else
        return std::nullopt;
    if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
    return int(d);
}

RiskControls readControls(const json::value& v) {
    RiskControls c;
    if (!v.is_object()) return c;
    const auto& o = v.get_object();
    if (const auto* docs = findKey(o, "docs"); docs && docs->is_array())
        for (const auto& d : docs->get_array())
            if (d.is_string()) c.docs.emplace_back(d.get_string());
    if (const auto* regs = findKey(o, "regs"); regs && regs->is_array())
        for (const auto& r : regs->get_array())
            if (auto n = regNumber(r)) c.regs.push_back(*n);
    return c;
}

void writeControls(State& s, std::string_view id, const RiskControls& c) {
    json::array docs, regs;
    for (const auto& d : c.docs) docs.emplace_back(d);
    for (int r : c.regs) regs.emplace_back(r);
    fieldObject(s, "riskControls")[id] = json::object{{"docs", std::move(docs)}, {"regs", std::move(regs)}};
}

void writeLetters(State& s, std::string_view id, const std::vector<char>& letters) {
    json::array a;
    for (char l : letters) a.emplace_back(std::string(1, l));
    fieldObject(s, "riskNis2")[id] = std::move(a);
}

std::string withoutMd(std::string_view file) {
    std::string f = trim(file);
    if (f.size() >= 3 && f.compare(f.size() - 3, 3, ".md") == 0) f.resize(f.size() - 3);
    return f;
}

// One letter a–j from a text, else 0.
char letterOf(std::string_view text) {
    const std::string t = lowerDe(trim(text));
    return t.size() == 1 && t[0] >= 'a' && t[0] <= 'j' ? t[0] : 0;
}

}  // namespace

RiskControls defaultRiskControls(std::string_view id) {
    RiskControls c;
    for (std::size_t i = 0; i < data::DATA_RISK_CONTROLS_COUNT; ++i) {
        const auto& row = data::DATA_RISK_CONTROLS[i];
        if (id != row.id) continue;
        for (const char* d : row.docs)
            if (d) c.docs.emplace_back(d);
        for (int r : row.regs)
            if (r) c.regs.push_back(r);
        break;
    }
    return c;
}

std::vector<char> defaultRiskNis2(std::string_view id) {
    for (std::size_t i = 0; i < data::DATA_RISK_NIS2_COUNT; ++i)
        if (id == data::DATA_RISK_NIS2[i].id) return std::vector<char>(data::DATA_RISK_NIS2[i].letters, data::DATA_RISK_NIS2[i].letters + std::strlen(data::DATA_RISK_NIS2[i].letters));
    return {};
}

RiskControls effRiskControls(const State& s, std::string_view id) {
    if (const json::value* o = overrideValue(s, "riskControls", id)) return readControls(*o);
    return defaultRiskControls(id);
}

bool rcHasOverride(const State& s, std::string_view id) { return overrideValue(s, "riskControls", id) != nullptr; }

bool rcAddDoc(State& s, std::string_view id, std::string_view file) {
    const std::string f = withoutMd(file);
    RiskControls c = effRiskControls(s, id);
    if (f.empty() || std::find(c.docs.begin(), c.docs.end(), f) != c.docs.end()) return false;
    c.docs.push_back(f);
    writeControls(s, id, c);
    return true;
}

bool rcRemoveDoc(State& s, std::string_view id, std::size_t index) {
    RiskControls c = effRiskControls(s, id);
    if (index >= c.docs.size()) return false;
    c.docs.erase(c.docs.begin() + std::ptrdiff_t(index));
    writeControls(s, id, c);
    return true;
}

bool rcAddReg(State& s, std::string_view id, int nr) {
    RiskControls c = effRiskControls(s, id);
    if (!registerByNr(nr) || std::find(c.regs.begin(), c.regs.end(), nr) != c.regs.end()) return false;
    c.regs.push_back(nr);
    writeControls(s, id, c);
    return true;
}

bool rcRemoveReg(State& s, std::string_view id, std::size_t index) {
    RiskControls c = effRiskControls(s, id);
    if (index >= c.regs.size()) return false;
    c.regs.erase(c.regs.begin() + std::ptrdiff_t(index));
    writeControls(s, id, c);
    return true;
}

bool rcResetRow(State& s, std::string_view id) {
    if (!rcHasOverride(s, id)) return false;
    fieldObject(s, "riskControls").erase(id);
    return true;
}

std::vector<char> rnNormLetters(const std::vector<std::string>& letters) {
    std::vector<char> out;
    for (char l : NIS2_ART21_ORDER)
        if (std::any_of(letters.begin(), letters.end(), [l](const std::string& t) { return letterOf(t) == l; })) out.push_back(l);
    return out;
}

std::vector<char> effRiskNis2(const State& s, std::string_view id) {
    const json::value* o = overrideValue(s, "riskNis2", id);
    if (!o) return defaultRiskNis2(id);
    std::vector<std::string> letters;
    if (o->is_array())
        for (const auto& v : o->get_array())
            if (v.is_string()) letters.emplace_back(v.get_string());
    return rnNormLetters(letters);
}

bool rnHasOverride(const State& s, std::string_view id) { return overrideValue(s, "riskNis2", id) != nullptr; }

bool rnAdd(State& s, std::string_view id, std::string_view letter) {
    const char l = letterOf(letter);
    std::vector<char> cur = effRiskNis2(s, id);
    if (!l || std::find(cur.begin(), cur.end(), l) != cur.end()) return false;
    cur.push_back(l);
    std::sort(cur.begin(), cur.end());
    writeLetters(s, id, cur);
    return true;
}

bool rnRemove(State& s, std::string_view id, std::string_view letter) {
    const char l = letterOf(letter);
    std::vector<char> cur = effRiskNis2(s, id);
    auto it = std::find(cur.begin(), cur.end(), l);
    if (!l || it == cur.end()) return false;
    cur.erase(it);
    writeLetters(s, id, cur);
    return true;
}

bool rnReset(State& s, std::string_view id) {
    if (!rnHasOverride(s, id)) return false;
    fieldObject(s, "riskNis2").erase(id);
    return true;
}

std::string_view art21Label(char letter) {
    for (std::size_t i = 0; i < data::NIS2_ART21_COUNT; ++i)
        if (data::NIS2_ART21[i].letter == letter) return data::NIS2_ART21[i].label;
    return {};
}

}  // namespace meridal
