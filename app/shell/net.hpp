#pragma once
// One HTTP call to the maker's services: through the desktop host's bridge (the web view
// cannot reach them there), else through the page. Every answer arrives exactly once.
#include <functional>
#include <string>
#include <vector>

#include "platform/ports.hpp"

namespace meridal {

inline constexpr std::size_t kMaxHttpBody = 256 * 1024;

struct HttpAnswer {
    bool ok = false;  // an HTTP answer arrived (any status)
    int status = 0;
    std::string body;
    std::string error;
    bool success() const { return ok && status >= 200 && status < 300; }
};

struct HttpCall {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int timeoutMs = 8000;
};

std::string updateJsonUrl();
std::string updateFallbackUrl();
std::string feedbackEndpoint();

// `done` runs once: with the answer, or with a failure after `timeoutMs` (plus a short grace for
// the transport's own time-out) when no answer came. `timerName` names the guard timer.
void httpCall(Ports& ports, const std::string& timerName, HttpCall call, std::function<void(HttpAnswer)> done);

}  // namespace meridal
