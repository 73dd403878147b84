#pragma once
// Metrics of the PDF standard fonts the questionnaire uses, and what they can encode.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace meridal {

struct LfGlyphWidth {
    char32_t cp;
    unsigned short regular, bold;
};
std::span<const LfGlyphWidth> lfHelveticaWidths();

// Width in points of `text` (UTF-8) set in Helvetica (bold) at `size`.
double lfTextWidth(std::string_view text, double size, bool bold);
// The first character the standard fonts cannot encode (line feeds allowed when `multiline`),
// none when the whole text can be set.
std::optional<std::string> lfFirstUnencodable(std::string_view text, bool multiline = false);

}  // namespace meridal
