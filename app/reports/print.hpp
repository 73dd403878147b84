#pragma once
// Printing: the hidden print root, the print title and the web view's print function. Every
// printed report and document goes through printReport.
#include <string>
#include <string_view>

namespace meridal {

class Core;

// The product logo of report heads and document prints (280 × 50 units).
extern const std::string_view KORVANT_LOGO_SVG;

inline constexpr int PRINT_OPEN_DELAY_MS = 60;
inline constexpr int PRINT_TITLE_RESTORE_MS = 1500;

// Puts `bodyHtml` (markup from the HTML builder; document bodies sanitised before) into the
// print root, proposes `title` as the PDF name and opens the print function.
void printReport(Core& core, std::string_view title, std::string_view bodyHtml);

}  // namespace meridal
