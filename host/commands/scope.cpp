#include "commands/scope.hpp"

#include "shell/text.hpp"

namespace meridal::host {
namespace {
using meridal::lowerDe;
bool hasControlOrSpace(std::string_view s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F) return true;
    return false;
}
}  // namespace

bool isOwnOrigin(std::string_view url) {
    const std::string_view origin = kAppOrigin;
    if (url.substr(0, origin.size()) != origin) return false;
    if (url.size() == origin.size()) return true;
    const char next = url[origin.size()];
    return next == '/' || next == '?' || next == '#';
}

bool isOpenableUrl(std::string_view url) {
    if (hasControlOrSpace(url)) return false;
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = lowerDe(url.substr(0, colon));
    return scheme == "mailto" || scheme == "tel" || scheme == "http" || scheme == "https";
}

bool isInHttpScope(std::string_view url, const std::vector<std::string>& hosts) {
    if (hasControlOrSpace(url) || url.find('\\') != std::string_view::npos) return false;
    constexpr std::string_view prefix = "https://";
    if (url.size() <= prefix.size() || lowerDe(url.substr(0, prefix.size())) != prefix) return false;
    const std::string_view rest = url.substr(prefix.size());
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return false;  // the pattern is host + "/*"
    const std::string authority = lowerDe(rest.substr(0, slash));
    for (const auto& h : hosts)
        if (!h.empty() && authority == lowerDe(h)) return true;
    return false;
}

const std::vector<std::string>& httpScopeHosts() {
    static const std::vector<std::string> hosts = {MERIDAL_UPDATE_HOST, MERIDAL_FEEDBACK_HOST};
    return hosts;
}

}  // namespace meridal::host
