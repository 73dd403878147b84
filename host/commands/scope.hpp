#pragma once
// Which addresses the host may open or fetch on the page's behalf.
#include <string>
#include <string_view>
#include <vector>

namespace meridal::host {

// The program's own origin; the page is served from it and only it may use the bridge.
inline constexpr const char* kAppOrigin = "app://meridal";

// True for a URL of exactly that origin (as the web view reports it: lower-case scheme and
// host): no other host, port or user info, nothing after the host but a path, query or anchor.
bool isOwnOrigin(std::string_view url);

// mailto, tel, http and https only (case-insensitive scheme).
bool isOpenableUrl(std::string_view url);

// True when `url` is "https://" + one of `hosts` + "/" + anything: no user info, no port,
// nothing that a URL parser could read as a different host.
bool isInHttpScope(std::string_view url, const std::vector<std::string>& hosts);

// The two scope hosts of this build (public web site, feedback service).
const std::vector<std::string>& httpScopeHosts();

}  // namespace meridal::host
