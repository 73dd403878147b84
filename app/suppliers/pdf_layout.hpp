#pragma once
// The questionnaire PDF laid out by the core: every text line, rule and form field with its
// page and position (points, origin bottom left), so the runtime's PDF port only draws and
// the native tests see the page breaks and field rectangles.
#include <optional>
#include <string>
#include <vector>

#include "shell/dates.hpp"
#include "state/state.hpp"

namespace meridal {

inline constexpr const char* LF_PDF_META_APP = "VDS10100-LF";
inline constexpr double LF_PDF_W = 595.28, LF_PDF_H = 841.89, LF_PDF_MARGIN = 48, LF_PDF_TOP = 56,
                        LF_PDF_BOTTOM = 60;

struct LfPdfText {
    int page;
    double x, y, size;
    bool bold;
    std::string color;  // "text" | "muted" | "head"
    std::string text;
};
struct LfPdfLine {
    int page;
    double x1, y1, x2, y2, width;
};
struct LfPdfField {
    std::string kind;  // "radio" | "dropdown" | "text"
    std::string name;
    int page;
    double x, y, w, h;
    std::string value;                 // text content or the selected option ("" none)
    std::vector<std::string> options;  // dropdown entries, radio export values
    std::vector<double> optionX;       // radio: x of each button (same y, w, h)
    bool multiline = false, readOnly = false, border = true;
    double fontSize = 9;
};
struct LfPdfLayout {
    int pages = 1;
    std::vector<LfPdfText> texts;
    std::vector<LfPdfLine> lines;
    std::vector<LfPdfField> fields;
    std::string mode;
};

struct LfPdfResult {
    std::optional<LfPdfLayout> layout;
    std::string error;  // German reason when there is no layout
};
// The supplier's questionnaire in its current mode, pre-filled from the last assessment.
LfPdfResult lfLayoutPdf(State& s, const std::string& name, const CivilDate& today, const std::string& createdUtc);
// The layout as the runtime's PDF port reads it.
std::string lfPdfLayoutJson(const LfPdfLayout& l);
// Lines of `text` wrapped to `width` in Helvetica (bold) at `size`.
std::vector<std::string> lfWrap(const std::string& text, double size, bool bold, double width);

}  // namespace meridal
