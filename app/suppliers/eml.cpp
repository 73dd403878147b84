#include "suppliers/eml.hpp"

#include "platform/base64.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {
constexpr const char* CRLF = "\r\n";

// A header value never carries a line break: a stored address with one would add headers.
std::string oneLine(std::string_view v) {
    std::string out;
    for (char c : v)
        if (c != '\r' && c != '\n') out += c;
    return out;
}
}  // namespace

std::string lfBase64Lines(std::string_view bytes) {
    const std::string b = base64Encode(bytes);
    std::string out;
    out.reserve(b.size() + b.size() / 38 + 4);
    for (std::size_t i = 0; i < b.size(); i += 76) {
        const std::size_t n = std::min<std::size_t>(76, b.size() - i);
        out.append(b, i, n);
        if (n == 76) out += CRLF;
    }
    out += CRLF;
    return out;
}

std::string lfEncodeSubject(std::string_view subject) {
    const std::string s = oneLine(subject);
    for (unsigned char c : s)
        if (c >= 0x80) return "=?UTF-8?B?" + base64Encode(s) + "?=";
    return s;
}

std::string lfMailHtml(std::string_view body) {
    std::string p;
    std::size_t start = 0;
    for (;;) {
        const auto nl = body.find('\n', start);
        p += esc(body.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        p += "<br>";
        start = nl + 1;
    }
    return "<html><body style=\"font-family: Arial, Helvetica, sans-serif; font-size: 14px; color: #2d3748; "
           "line-height: 1.55;\"><p>" +
           p + "</p></body></html>";
}

std::string lfEmlBoundary(std::int64_t nowMs, std::uint32_t r1, std::uint32_t r2) {
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string t;
    std::uint64_t v = nowMs < 0 ? 0 : static_cast<std::uint64_t>(nowMs);
    do {
        t.insert(t.begin(), digits[v % 36]);
        v /= 36;
    } while (v);
    std::string r;
    std::uint64_t x = (static_cast<std::uint64_t>(r1) << 32) | r2;
    for (int i = 0; i < 6; ++i) {
        r += digits[x % 36];
        x /= 36;
    }
    return "=_VdS10100_" + t + "_" + r;
}

std::string lfBuildEmlText(const LfEml& m) {
    std::string out = "MIME-Version: 1.0";
    out += CRLF;
    const std::string to = oneLine(m.to);
    if (!to.empty()) out += "To: " + to + CRLF;
    out += "Subject: " + lfEncodeSubject(m.subject) + CRLF;
    out += std::string("X-Unsent: 1") + CRLF;
    if (!m.attachment) {
        out += std::string("Content-Type: text/plain; charset=utf-8") + CRLF;
        out += std::string("Content-Transfer-Encoding: base64") + CRLF + CRLF;
        out += lfBase64Lines(m.body);
        return out;
    }
    const std::string& b = m.boundary;
    const std::string name = oneLine(m.attachment->fileName);
    out += "Content-Type: multipart/mixed; boundary=\"" + b + "\"" + CRLF + CRLF;
    out += "--" + b + CRLF;
    out += std::string("Content-Type: text/html; charset=utf-8") + CRLF;
    out += std::string("Content-Transfer-Encoding: base64") + CRLF + CRLF;
    out += lfBase64Lines(lfMailHtml(m.body));
    out += CRLF;
    out += "--" + b + CRLF;
    out += "Content-Type: application/pdf; name=\"" + name + "\"" + CRLF;
    out += std::string("Content-Transfer-Encoding: base64") + CRLF;
    out += "Content-Disposition: attachment; filename=\"" + name + "\"" + CRLF + CRLF;
    out += lfBase64Lines(m.attachment->bytes);
    out += "--" + b + "--" + CRLF;
    return out;
}

}  // namespace meridal
