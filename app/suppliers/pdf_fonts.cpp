#include "suppliers/pdf_fonts.hpp"

#include <algorithm>

namespace meridal {
namespace {

// One code point from UTF-8; a broken sequence reads as U+FFFD (which no standard font has).
char32_t nextCp(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += len;
    return cp;
}

const LfGlyphWidth* glyph(char32_t cp) {
    const auto w = lfHelveticaWidths();
    auto it = std::lower_bound(w.begin(), w.end(), cp, [](const LfGlyphWidth& g, char32_t c) { return g.cp < c; });
    return it != w.end() && it->cp == cp ? &*it : nullptr;
}

}  // namespace

double lfTextWidth(std::string_view text, double size, bool bold) {
    long units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const LfGlyphWidth* g = glyph(nextCp(text, i));
        units += g ? (bold ? g->bold : g->regular) : 0;
    }
    return units * size / 1000.0;
}

std::optional<std::string> lfFirstUnencodable(std::string_view text, bool multiline) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCp(text, i);
        if (multiline && (cp == '\n' || cp == '\r')) continue;
        if (!glyph(cp)) return std::string(text.substr(start, i - start));
    }
    return std::nullopt;
}

}  // namespace meridal
