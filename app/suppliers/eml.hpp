#pragma once
// Mail drafts as .eml files (RFC 822 / MIME): the questionnaire with the PDF attached, or a
// plain letter. Every line ends in CR LF; Base64 blocks break after each run of 76 characters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace meridal {

struct LfEmlAttachment {
    std::string fileName;
    std::string bytes;
};
struct LfEml {
    std::string to;  // empty: no "To" line
    std::string subject;
    std::string body;  // plain text (line feeds)
    std::string boundary;
    std::optional<LfEmlAttachment> attachment;  // with it, the body goes as HTML
};

std::string lfBuildEmlText(const LfEml& m);
// "=_VdS10100_" + time in base 36 + "_" + six random base-36 characters.
std::string lfEmlBoundary(std::int64_t nowMs, std::uint32_t r1, std::uint32_t r2);
// The subject as a header value: plain ASCII as it is, else one RFC 2047 encoded word.
std::string lfEncodeSubject(std::string_view subject);
std::string lfMailHtml(std::string_view body);
std::string lfBase64Lines(std::string_view bytes);

}  // namespace meridal
