#pragma once
// The two supplier question sets: the full questionnaire along Art. 21 (2) a–j and the
// residual questions that remain for suppliers certified to ISO/IEC 27001 or ISO 22301.
#include <optional>
#include <span>
#include <string_view>

namespace meridal {

struct LfOption {
    std::string_view label;
    std::optional<double> val;  // none: "not applicable", the answer leaves the rating
};

struct LfFrage {
    std::string_view id;
    std::string_view kategorie;
    std::string_view text;
    std::string_view help;
    std::string_view format;  // "yes_no", "select", "scale_1_5", "text"
    std::span<const LfOption> options;
    int weight;
    std::string_view nis2;
    std::string_view bsi;
};

struct LfResidFrage {
    std::string_view id;
    std::string_view text;
    std::string_view help;
    std::string_view nis2;
    std::string_view format;
    bool krit;
};

std::span<const LfFrage> DATA_LIEFERANTEN_FRAGEN();
std::span<const LfResidFrage> DATA_LF_FRAGEN_NIS2_RESID();

}  // namespace meridal
