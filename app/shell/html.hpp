#pragma once
// The one HTML builder: every text and attribute value is escaped unless a call says raw.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace meridal {

std::string esc(std::string_view text);
// The same, appended to `out` (rows written straight into one string).
void escInto(std::string& out, std::string_view text);
std::string escAttr(std::string_view text);

class Html {
public:
    using Attrs = std::vector<std::pair<std::string_view, std::string_view>>;

    Html& open(std::string_view tag, const Attrs& attrs = {});
    Html& close();                               // closes the innermost open element
    Html& leaf(std::string_view tag, const Attrs& attrs = {});   // void element (br, input, img)
    Html& text(std::string_view t);
    Html& el(std::string_view tag, std::string_view t, const Attrs& attrs = {});  // open + text + close
    Html& rawTrusted(std::string_view markup);   // only for markup built by this builder
    std::string str();

private:
    void attrs(const Attrs& a);
    std::string out_;
    std::vector<std::string> stack_;
};

}  // namespace meridal
