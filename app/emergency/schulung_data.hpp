#pragma once
// The NIS-2 training series for the management: twelve modules with purpose, guiding
// sentence, five key statements and the checkpoints the management demands from the ISB.
#include <array>
#include <string_view>
#include <vector>

namespace meridal {

inline constexpr std::string_view SCHULUNG_PDF_NAME = "NIS2-Schulung-GF.pdf";

struct SchulungLink {
    std::string_view kind;    // "tab", "reg", "report", "doc"; empty: no link
    std::string_view target;
    std::string_view label;
};

struct SchulungCheck {
    std::string_view was, vonWem, wieOft;
    SchulungLink link;
    std::string_view lmsHint;  // empty: none
};

struct SchulungSlide {
    std::string_view k, t;
};

struct SchulungModul {
    std::string_view nr, titel, zweck, lehrsatz;
    std::array<SchulungSlide, 5> slidesNarr;
    std::vector<SchulungCheck> checks;
};

// In display order.
const std::vector<SchulungModul>& DATA_SCHULUNG();

}  // namespace meridal
