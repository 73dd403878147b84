// Any Markdown: the converter never crashes and emits only its own tags; every '<' of the
// input arrives escaped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doc_builder/markdown.hpp"

namespace {

constexpr std::string_view kTags[] = {
    "p>", "p class=\"", "h1>", "h2>", "h3>", "h4>", "h5>", "h6>", "strong>", "em>", "code>", "br>", "hr>",
    "ul>", "ol>", "li>", "blockquote>", "table>", "table class=\"", "thead>", "tbody>", "tr>", "th>", "td>",
};

void requireOwnTags(const std::string& html) {
    for (std::size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
        std::string_view rest(html);
        rest.remove_prefix(i + 1);
        if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        bool known = false;
        for (std::string_view t : kTags) known = known || rest.substr(0, t.size()) == t;
        if (!known) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view md(reinterpret_cast<const char*>(data), size);
    requireOwnTags(meridal::docs::markdownToHtml(md));
    requireOwnTags(meridal::docs::inlineToHtml(md));
    return 0;
}
