#include "requirements/names.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "documents/template_files.hpp"

namespace meridal {
namespace {

constexpr std::string_view STOP_WORDS[] = {
    "der", "die", "das", "und", "zur", "zum", "fuer", "von", "je",
    "des", "an", "im", "mit", "is", "it", "richtlinie", "vorlage", "md",
};

// Decodes one UTF-8 sequence at s[i]; malformed bytes come back one at a time as U+FFFD.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += len;
    return cp;
}

bool istStoppwort(std::string_view t) {
    return std::find(std::begin(STOP_WORDS), std::end(STOP_WORDS), t) != std::end(STOP_WORDS);
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i]) return false;
    }
    return true;
}

struct TemplateEintrag {
    std::string file;
    std::string base;                  // normalised base name
    std::vector<std::string> tokens;
};

// "06_Richtlinie zur Datensicherung.md" → "Richtlinie zur Datensicherung";
// "Vorlage_Netzwerkplan.md" → "Netzwerkplan".
std::string_view templateBase(std::string_view file) {
    constexpr std::string_view ext = ".md";
    if (file.size() >= ext.size() && file.substr(file.size() - ext.size()) == ext) file.remove_suffix(ext.size());
    std::size_t digits = 0;
    while (digits < file.size() && file[digits] >= '0' && file[digits] <= '9') ++digits;
    if (digits > 0 && digits < file.size() && file[digits] == '_') file.remove_prefix(digits + 1);
    if (startsWithNoCase(file, "vorlage_")) file.remove_prefix(8);
    return file;
}

const std::vector<TemplateEintrag>& templateIndex() {
    static const std::vector<TemplateEintrag> index = [] {
        std::vector<TemplateEintrag> out;
        out.reserve(TEMPLATE_FILES.size());
        for (std::string_view file : TEMPLATE_FILES) {
            const std::string_view base = templateBase(file);
            out.push_back({std::string(file), normName(base), tokens(base)});
        }
        return out;
    }();
    return index;
}

}  // namespace

std::string normName(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool luecke = false;  // a run of other characters is pending
    const auto emit = [&](std::string_view part) {
        if (luecke && !out.empty()) out += ' ';
        luecke = false;
        out += part;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const char32_t cp = decodeUtf8(s, i);
        if ((cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9')) {
            const char c = static_cast<char>(cp);
            emit(std::string_view(&c, 1));
        } else if (cp >= 'A' && cp <= 'Z') {
            const char c = static_cast<char>(cp - 'A' + 'a');
            emit(std::string_view(&c, 1));
        } else if (cp == U'ä' || cp == U'Ä') {
            emit("ae");
        } else if (cp == U'ö' || cp == U'Ö') {
            emit("oe");
        } else if (cp == U'ü' || cp == U'Ü') {
            emit("ue");
        } else if (cp == U'ß' || cp == U'\u1E9E') {  // capital sharp s lower-cases to ß
            emit("ss");
        } else if (cp == U'\u212A') {  // Kelvin sign lower-cases to k
            emit("k");
        } else if (cp == U'\u0130') {  // İ lower-cases to i plus a combining dot
            emit("i");
            luecke = true;
        } else {
            luecke = true;
        }
    }
    return out;
}

std::vector<std::string> tokens(std::string_view s) {
    const std::string norm = normName(s);
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < norm.size()) {
        std::size_t end = norm.find(' ', start);
        if (end == std::string::npos) end = norm.size();
        const std::string_view t(norm.data() + start, end - start);
        if (t.size() > 2 && !istStoppwort(t)) out.emplace_back(t);
        start = end + 1;
    }
    return out;
}

int kapOrder(std::string_view kapitel) {
    if (kapitel.empty()) return 999;
    std::string_view zahl = kapitel;
    while (!zahl.empty() && (zahl.front() == ' ' || zahl.front() == '\t')) zahl.remove_prefix(1);
    while (!zahl.empty() && (zahl.back() == ' ' || zahl.back() == '\t')) zahl.remove_suffix(1);
    if (!zahl.empty() && std::all_of(zahl.begin(), zahl.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        long long n = 0;
        for (char c : zahl) {
            n = n * 10 + (c - '0');
            if (n > INT_MAX) return INT_MAX;
        }
        return static_cast<int>(n);
    }
    std::size_t i = 0;
    char32_t cp = decodeUtf8(kapitel, i);
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) cp -= 32;
    else if (cp == 0xFF) cp = 0x178;
    else if (cp == 0xDF) cp = 'S';  // ß upper-cases to "SS"
    // The sort position uses the UTF-16 code unit, so characters beyond the BMP count
    // by their high surrogate.
    if (cp > 0xFFFF) cp = 0xD800 + ((cp - 0x10000) >> 10);
    return 900 + static_cast<int>(cp);
}

std::string nachweisSuggestion(const Nachweis& n) {
    std::vector<std::string> zeilen;
    const auto join = [](const std::vector<std::string>& teile, std::string_view sep) {
        std::string out;
        for (std::size_t i = 0; i < teile.size(); ++i) {
            if (i > 0) out += sep;
            out += teile[i];
        }
        return out;
    };
    if (!n.dokumente.empty()) zeilen.push_back("Dokumente: " + join(n.dokumente, ", "));
    if (!n.register_.empty()) {
        std::vector<std::string> refs;
        for (const RegisterRef& r : n.register_)
            refs.push_back(r.nr > 0 ? std::to_string(r.nr) + " " + r.name : r.name);
        zeilen.push_back("Register: " + join(refs, ", "));
    }
    if (!n.evidenz.empty()) zeilen.push_back("Typische Evidenz: " + join(n.evidenz, "; "));
    return join(zeilen, "\n");
}

std::string nachweisSuggestion(std::string_view id) {
    const Nachweis* n = nachweisById(id);
    return n ? nachweisSuggestion(*n) : std::string();
}

std::optional<std::string> matchTemplate(std::string_view docName) {
    const std::vector<std::string> doc = tokens(docName);
    if (doc.empty()) return std::nullopt;
    const TemplateEintrag* best = nullptr;
    double bestScore = -1.0;
    for (const TemplateEintrag& t : templateIndex()) {
        if (t.file == "00_Anleitung.md") continue;
        int punkte = 0;
        for (const std::string& d : doc) {
            for (const std::string& tt : t.tokens) {
                if (d == tt) {
                    punkte += 2;
                    break;
                }
                if (d.size() >= 4 && (d.find(tt) != std::string::npos || tt.find(d) != std::string::npos)) {
                    punkte += 1;
                    break;
                }
            }
        }
        const double score = static_cast<double>(punkte) / static_cast<double>(doc.size() + t.tokens.size());
        if (score > bestScore) {  // strict: the earlier template wins a tie
            bestScore = score;
            best = &t;
        }
    }
    if (best == nullptr || bestScore < 0.34) return std::nullopt;
    return best->file;
}

}  // namespace meridal
