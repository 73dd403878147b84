#include "markdown.hpp"

#include <vector>

namespace meridal::docs {
namespace {

std::string escapeText(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&': r += "&amp;"; break;
            case '<': r += "&lt;"; break;
            case '>': r += "&gt;"; break;
            case '"': r += "&quot;"; break;
            default: r += c;
        }
    }
    return r;
}

std::string_view trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// "1. text" → position of the text, else npos.
std::size_t orderedItem(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == 0 || i + 1 >= line.size() || line[i] != '.' || line[i + 1] != ' ') return std::string_view::npos;
    return i + 2;
}

bool isSeparatorRow(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != '|') return false;
    bool dash = false;
    for (char c : line) {
        if (c == '-') dash = true;
        else if (c != '|' && c != ':' && c != ' ') return false;
    }
    return dash;
}

std::vector<std::string_view> cells(std::string_view line) {
    line = trim(line);
    if (!line.empty() && line.front() == '|') line.remove_prefix(1);
    if (!line.empty() && line.back() == '|') line.remove_suffix(1);
    std::vector<std::string_view> out;
    std::size_t start = 0;
    bool inCode = false;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] == '`') inCode = !inCode;
        if (i == line.size() || (line[i] == '|' && !inCode)) {
            out.push_back(trim(line.substr(start, i - start)));
            start = i + 1;
        }
    }
    return out;
}

bool isTableRow(std::string_view line) { return startsWith(trim(line), "|"); }

// Text of a paragraph-like run: lines joined by blanks, a double-space line end becomes <br>.
std::string joinLines(const std::vector<std::string_view>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view l = lines[i];
        const bool hardBreak = l.size() >= 2 && l.substr(l.size() - 2) == "  ";
        out += inlineToHtml(trim(l));
        if (i + 1 < lines.size()) out += hardBreak ? "<br>" : " ";
    }
    return out;
}

}  // namespace

std::string inlineToHtml(std::string_view t) {
    std::string out;
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '`') {
            const auto end = t.find('`', i + 1);
            if (end != std::string_view::npos) {
                out += "<code>" + escapeText(t.substr(i + 1, end - i - 1)) + "</code>";
                i = end + 1;
                continue;
            }
        } else if (c == '*' && i + 1 < t.size() && t[i + 1] == '*') {
            const auto end = t.find("**", i + 2);
            if (end != std::string_view::npos && end > i + 2) {
                out += "<strong>" + inlineToHtml(t.substr(i + 2, end - i - 2)) + "</strong>";
                i = end + 2;
                continue;
            }
        } else if (c == '*') {
            // The closing star is a single one (not the start of "**").
            std::size_t end = i + 1;
            while ((end = t.find('*', end)) != std::string_view::npos) {
                if (end + 1 < t.size() && t[end + 1] == '*') {
                    end += 2;
                    continue;
                }
                break;
            }
            if (end != std::string_view::npos && end > i + 1 && t[i + 1] != ' ') {
                out += "<em>" + inlineToHtml(t.substr(i + 1, end - i - 1)) + "</em>";
                i = end + 1;
                continue;
            }
        }
        out += escapeText(t.substr(i, 1));
        ++i;
    }
    return out;
}

std::string markdownToHtml(std::string_view md) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= md.size();) {
        auto nl = md.find('\n', start);
        if (nl == std::string_view::npos) nl = md.size();
        std::string_view l = md.substr(start, nl - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        start = nl + 1;
    }
    std::string out;
    std::size_t i = 0;
    auto blank = [&](std::size_t k) { return trim(lines[k]).empty(); };
    while (i < lines.size()) {
        std::string_view line = lines[i];
        std::string_view t = trim(line);
        if (t.empty()) {
            ++i;
            continue;
        }
        if (startsWith(t, "### ") || startsWith(t, "## ") || startsWith(t, "# ")) {
            const std::size_t level = t.find(' ');
            out += "<h" + std::to_string(level) + ">" + inlineToHtml(trim(t.substr(level + 1))) + "</h" +
                   std::to_string(level) + ">";
            ++i;
            continue;
        }
        if (t == "---") {
            out += "<hr>";
            ++i;
            continue;
        }
        if (isTableRow(t) && i + 1 < lines.size() && isSeparatorRow(lines[i + 1])) {
            out += "<table class=\"doctbl\"><thead><tr>";
            for (auto c : cells(t)) out += "<th>" + inlineToHtml(c) + "</th>";
            out += "</tr></thead><tbody>";
            i += 2;
            while (i < lines.size() && isTableRow(lines[i])) {
                out += "<tr>";
                for (auto c : cells(lines[i])) out += "<td>" + inlineToHtml(c) + "</td>";
                out += "</tr>";
                ++i;
            }
            out += "</tbody></table>";
            continue;
        }
        if (startsWith(t, "- ")) {
            out += "<ul>";
            while (i < lines.size() && startsWith(trim(lines[i]), "- ")) {
                out += "<li>" + inlineToHtml(trim(trim(lines[i]).substr(2))) + "</li>";
                ++i;
            }
            out += "</ul>";
            continue;
        }
        if (orderedItem(t) != std::string_view::npos) {
            out += "<ol>";
            while (i < lines.size()) {
                const std::string_view l = trim(lines[i]);
                const std::size_t at = orderedItem(l);
                if (at == std::string_view::npos) break;
                out += "<li>" + inlineToHtml(trim(l.substr(at))) + "</li>";
                ++i;
            }
            out += "</ol>";
            continue;
        }
        if (startsWith(t, ">")) {
            // One quote; a bare ">" line separates its paragraphs.
            out += "<blockquote>";
            std::vector<std::string_view> para;
            auto flush = [&] {
                if (!para.empty()) out += "<p>" + joinLines(para) + "</p>";
                para.clear();
            };
            while (i < lines.size() && startsWith(trim(lines[i]), ">")) {
                std::string_view q = trim(lines[i]).substr(1);
                if (!q.empty() && q.front() == ' ') q.remove_prefix(1);
                if (trim(q).empty()) flush();
                else para.push_back(q);
                ++i;
            }
            flush();
            out += "</blockquote>";
            continue;
        }
        std::vector<std::string_view> para;
        while (i < lines.size() && !blank(i)) {
            const std::string_view l = trim(lines[i]);
            if (!para.empty() && (startsWith(l, "#") || l == "---" || startsWith(l, "- ") || startsWith(l, ">") ||
                                  orderedItem(l) != std::string_view::npos || isTableRow(l)))
                break;
            para.push_back(lines[i]);
            ++i;
        }
        constexpr std::string_view kFoot = " {.doc-foot}";
        std::string_view& last = para.back();
        std::string_view lastTrim = trim(last);
        if (lastTrim.size() >= kFoot.size() && lastTrim.substr(lastTrim.size() - kFoot.size()) == kFoot) {
            last = lastTrim.substr(0, lastTrim.size() - kFoot.size());
            out += "<p class=\"doc-foot\">" + joinLines(para) + "</p>";
        } else {
            out += "<p>" + joinLines(para) + "</p>";
        }
    }
    return out;
}

}  // namespace meridal::docs
