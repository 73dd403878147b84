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

std::optional<std::vector<std::vector<std::string>>> parseCSV(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false, pending = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') cell += c;
            else if (i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else quoted = false;
            continue;
        }
        switch (c) {
            case '"': quoted = pending = true; break;
            case ';':
                row.push_back(std::move(cell));
                cell.clear();
                pending = true;
                break;
            case '\n':
                row.push_back(std::move(cell));
                cell.clear();
                rows.push_back(std::move(row));
                row.clear();
                pending = false;
                break;
            case '\r': break;
            default:
                cell += c;
                pending = true;
        }
    }
    if (quoted) return std::nullopt;
    if (pending || !row.empty()) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace meridal
