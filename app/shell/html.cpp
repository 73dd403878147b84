#include "shell/html.hpp"

namespace meridal {

void escInto(std::string& r, std::string_view t) {
    for (char c : t) {
        switch (c) {
            case '&': r += "&amp;"; break;
            case '<': r += "&lt;"; break;
            case '>': r += "&gt;"; break;
            case '"': r += "&quot;"; break;
            case '\'': r += "&#39;"; break;
            default: r += c;
        }
    }
}

std::string esc(std::string_view t) {
    std::string r;
    r.reserve(t.size() + t.size() / 8);
    escInto(r, t);
    return r;
}

std::string escAttr(std::string_view t) { return esc(t); }

void Html::attrs(const Attrs& a) {
    for (const auto& [k, v] : a) {
        out_ += ' ';
        out_ += k;
        out_ += "=\"";
        out_ += escAttr(v);
        out_ += '"';
    }
}

Html& Html::open(std::string_view tag, const Attrs& a) {
    out_ += '<';
    out_ += tag;
    attrs(a);
    out_ += '>';
    stack_.emplace_back(tag);
    return *this;
}

Html& Html::close() {
    if (stack_.empty()) return *this;
    out_ += "</";
    out_ += stack_.back();
    out_ += '>';
    stack_.pop_back();
    return *this;
}

Html& Html::leaf(std::string_view tag, const Attrs& a) {
    out_ += '<';
    out_ += tag;
    attrs(a);
    out_ += '>';
    return *this;
}

Html& Html::text(std::string_view t) {
    out_ += esc(t);
    return *this;
}

Html& Html::el(std::string_view tag, std::string_view t, const Attrs& a) { return open(tag, a).text(t).close(); }

Html& Html::rawTrusted(std::string_view m) {
    out_ += m;
    return *this;
}

std::string Html::str() {
    while (!stack_.empty()) close();
    return std::move(out_);
}

}  // namespace meridal
