#include "shell/csv.hpp"

namespace meridal {

std::string csvField(std::string_view s, CsvQuoting q) {
    const bool needs = q == CsvQuoting::Always || s.find_first_of(";\"\r\n") != std::string_view::npos;
    if (!needs) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string csvDocument(const std::vector<std::vector<std::string>>& rows, CsvQuoting q) {
    std::string out = "\xEF\xBB\xBF";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c) out += ';';
            out += csvField(rows[r][c], q);
        }
        if (r + 1 < rows.size()) out += "\r\n";
    }
    return out;
}

}  // namespace meridal
