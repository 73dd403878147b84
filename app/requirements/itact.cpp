#include "requirements/itact.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "requirements/catalogue_tables.hpp"

namespace meridal {

namespace {

constexpr std::string_view kSection = "\xC2\xA7";  // "§" in UTF-8

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t skipSpaces(std::string_view s, std::size_t i) {
    while (i < s.size() && isSpace(s[i])) ++i;
    return i;
}

// ASCII case-insensitive match of `word` at position i.
bool matchesAt(std::string_view s, std::size_t i, std::string_view word) {
    if (i + word.size() > s.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (lower(s[i + k]) != lower(word[k])) return false;
    return true;
}

// Reads a run of digits at i; empty when there is none.
std::string_view digitsAt(std::string_view s, std::size_t i) {
    std::size_t j = i;
    while (j < s.size() && isDigit(s[j])) ++j;
    return s.substr(i, j - i);
}

// First occurrence of: marker [ "." ] spaces* digits+ — the digits, or empty.
std::string_view numberAfter(std::string_view s, std::string_view marker, bool optionalDot) {
    for (std::size_t i = 0; i + marker.size() <= s.size(); ++i) {
        if (!matchesAt(s, i, marker)) continue;
        std::size_t j = i + marker.size();
        if (optionalDot && j < s.size() && s[j] == '.') ++j;
        j = skipSpaces(s, j);
        std::string_view d = digitsAt(s, j);
        if (!d.empty()) return d;
    }
    return {};
}

// First "(" digits+ ")" anywhere.
std::string_view parenthesisedNumber(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '(') continue;
        std::string_view d = digitsAt(s, i + 1);
        if (!d.empty() && i + 1 + d.size() < s.size() && s[i + 1 + d.size()] == ')') return d;
    }
    return {};
}

// Letter after "lit", "lit.", "Buchst", "Buchst." or "litera": 1 for a … 26 for z, else 0.
int letterNumber(std::string_view s) {
    // Longest marker first, so "litera b" reads b and not the "e" of "era".
    static constexpr std::string_view markers[] = {"litera", "lit.", "lit", "buchst.", "buchst"};
    for (std::size_t i = 0; i < s.size(); ++i) {
        for (std::string_view m : markers) {
            if (!matchesAt(s, i, m)) continue;
            std::size_t j = skipSpaces(s, i + m.size());
            if (j < s.size()) {
                char c = lower(s[j]);
                if (c >= 'a' && c <= 'z') return c - 'a' + 1;
            }
        }
    }
    return 0;
}

std::string pad4(std::string_view digits) {
    std::size_t first = digits.find_first_not_of('0');
    std::string_view d = first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
    std::string out;
    if (d.size() < 4) out.assign(4 - d.size(), '0');
    out.append(d);
    return out;
}

std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

ItactQuelle quelleOf(std::string_view q) {
    if (q == "BSIG") return ItactQuelle::Bsig;
    if (q == "DVO") return ItactQuelle::Durchfuehrungsverordnung;
    return ItactQuelle::StandDerTechnik;
}

struct Index {
    std::vector<ItactEntry> entries;
    std::unordered_map<std::string_view, const ItactEntry*> byNr;
    std::vector<ItactCategory> categories;
};

const Index& index() {
    static const Index idx = [] {
        Index x;
        x.entries.reserve(data::DATA_ITACT_COUNT);
        for (std::size_t i = 0; i < data::DATA_ITACT_COUNT; ++i) {
            const data::ItactRow& r = data::DATA_ITACT[i];
            x.entries.push_back({r.nr, r.kategorie, r.paragraph, r.text, r.prio, r.status, r.kommentar,
                                 quelleOf(r.quelle), r.fundstelle});
        }
        // Built after the vector is complete: the views point into its strings.
        for (const ItactEntry& e : x.entries) {
            x.byNr.emplace(e.nr, &e);
            bool known = std::any_of(x.categories.begin(), x.categories.end(),
                                     [&](const ItactCategory& c) { return c.name == e.kategorie; });
            if (!known) x.categories.push_back({e.kategorie, e.paragraph});
        }
        return x;
    }();
    return idx;
}

template <class T>
void pushUnique(std::vector<T>& v, const T& value) {
    if (std::find(v.begin(), v.end(), value) == v.end()) v.push_back(value);
}

}  // namespace

const std::vector<ItactEntry>& itactCatalogue() { return index().entries; }

std::string itactHerkunft(const ItactEntry& e) {
    switch (e.quelle) {
        case ItactQuelle::Bsig: return "Gesetz: " + e.fundstelle;
        case ItactQuelle::Durchfuehrungsverordnung: return "Konkretisierung: DVO (EU) 2024/2690, " + e.fundstelle;
        case ItactQuelle::StandDerTechnik: break;
    }
    return "Stand der Technik: " + e.fundstelle;
}

const ItactEntry* itactByNr(std::string_view nr) {
    const auto& m = index().byNr;
    auto it = m.find(nr);
    return it == m.end() ? nullptr : it->second;
}

const std::vector<ItactCategory>& itactCategories() { return index().categories; }

std::vector<std::string> itactNrs(std::string_view mapItact) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= mapItact.size()) {
        std::size_t comma = mapItact.find(',', start);
        std::size_t end = comma == std::string_view::npos ? mapItact.size() : comma;
        std::string_view part = trim(mapItact.substr(start, end - start));
        if (!part.empty()) out.emplace_back(part);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

std::vector<std::string> itactNrs(const Anforderung& a) { return itactNrs(a.map_itact); }

std::vector<const ItactEntry*> itactEntries(std::string_view mapItact) {
    std::vector<const ItactEntry*> out;
    for (const std::string& nr : itactNrs(mapItact))
        if (const ItactEntry* e = itactByNr(nr)) out.push_back(e);
    return out;
}

std::vector<const ItactEntry*> itactEntries(const Anforderung& a) { return itactEntries(a.map_itact); }

std::vector<std::string> nis2Categories(const Anforderung& a) {
    std::vector<std::string> out;
    for (const ItactEntry* e : itactEntries(a)) pushUnique(out, e->kategorie);
    return out;
}

std::string nis2PrimaryGroup(const Anforderung& a) {
    for (const ItactEntry* e : itactEntries(a)) return e->kategorie;
    return std::string(NIS2_GROUP_NONE);
}

std::vector<std::string> nis2ShortLabels(const Anforderung& a) {
    std::vector<std::string> out;
    for (const ItactEntry* e : itactEntries(a))
        if (!e->paragraph.empty()) pushUnique(out, e->paragraph);
    return out;
}

std::string nis2ParseRefKey(std::string_view ref) {
    std::string_view paragraph = numberAfter(ref, kSection, false);
    if (paragraph.empty()) paragraph = numberAfter(ref, "art", true);
    std::string_view subsection = parenthesisedNumber(ref);
    if (subsection.empty()) subsection = numberAfter(ref, "abs", true);
    std::string_view number = numberAfter(ref, "nr", true);
    std::string_view sentence = numberAfter(ref, "satz", false);
    int letter = letterNumber(ref);

    std::string key = pad4(paragraph);
    key += '.';
    key += pad4(subsection);
    key += '.';
    key += pad4(number);
    key += '.';
    key += pad4(std::to_string(letter));
    key += '.';
    key += pad4(sentence);
    return key;
}

std::string nis2SortKey(const Anforderung& a) {
    std::string best;
    for (const std::string& label : nis2ShortLabels(a)) {
        std::string k = nis2ParseRefKey(label);
        if (best.empty() || k < best) best = std::move(k);
    }
    return best.empty() ? std::string(NIS2_SORT_NONE) : best;
}

std::vector<const Anforderung*> sortRequirementsByNis2(const std::vector<const Anforderung*>& list) {
    std::vector<std::pair<std::string, const Anforderung*>> keyed;
    keyed.reserve(list.size());
    for (const Anforderung* a : list) keyed.emplace_back(nis2SortKey(*a), a);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<const Anforderung*> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
}

std::vector<const Anforderung*> sortRequirementsByNis2(const std::vector<Anforderung>& list) {
    std::vector<const Anforderung*> ptrs;
    ptrs.reserve(list.size());
    for (const Anforderung& a : list) ptrs.push_back(&a);
    return sortRequirementsByNis2(ptrs);
}

char art21LetterOf(std::string_view s) {
    // § 30 ( 2 ) Nr[.] N — spaces optional between the parts, any case.
    for (std::size_t i = s.find(kSection); i != std::string_view::npos; i = s.find(kSection, i + 1)) {
        std::size_t j = skipSpaces(s, i + kSection.size());
        if (!matchesAt(s, j, "30")) continue;
        j = skipSpaces(s, j + 2);
        if (j >= s.size() || s[j] != '(') continue;
        j = skipSpaces(s, j + 1);
        if (j >= s.size() || s[j] != '2') continue;
        j = skipSpaces(s, j + 1);
        if (j >= s.size() || s[j] != ')') continue;
        j = skipSpaces(s, j + 1);
        if (!matchesAt(s, j, "nr")) continue;
        j += 2;
        if (j < s.size() && s[j] == '.') ++j;
        j = skipSpaces(s, j);
        std::string_view d = digitsAt(s, j);
        if (d.empty()) continue;
        std::size_t nz = d.find_first_not_of('0');
        d = nz == std::string_view::npos ? std::string_view() : d.substr(nz);
        if (d.empty() || d.size() > 2) return 0;
        int n = std::stoi(std::string(d));
        return (n >= 1 && n <= 10) ? static_cast<char>('a' + n - 1) : 0;
    }
    return 0;
}

std::string reqArt21Letters(std::string_view mapItact, std::string_view mapBsig) {
    std::string out;
    auto add = [&](char c) {
        if (c && out.find(c) == std::string::npos) out.push_back(c);
    };
    for (std::string_view text : {mapItact, mapBsig}) {
        for (std::size_t i = 0; i + 2 < text.size(); ++i)
            if (text[i] == '(' && text[i + 1] >= 'a' && text[i + 1] <= 'j' && text[i + 2] == ')') add(text[i + 1]);
    }
    for (const ItactEntry* e : itactEntries(mapItact))
        add(art21LetterOf(e->paragraph.empty() ? e->nr : e->paragraph));
    return out;
}

std::string reqArt21Letters(const Anforderung& a) { return reqArt21Letters(a.map_itact, a.map_bsig); }

}  // namespace meridal
