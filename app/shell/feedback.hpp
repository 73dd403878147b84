#pragma once
// The feedback form: a report or wish to the maker's feedback service, sent only on
// "Absenden" and at most once per click; a mail draft when the service does not confirm.
#include <string>
#include <vector>

#include "shell/help.hpp"

namespace meridal {

class Core;
class Router;

inline constexpr int kMaxScreenshots = 3;

// Characters (code points) of a UTF-8 text, not bytes.
std::size_t charCount(const std::string& utf8);
// One or more non-blank characters other than "@", "@", and a part holding a full stop with
// such characters on both sides.
bool plausibleEmail(const std::string& email);
// A page address as a report names it: a local file by its name only (its path names the
// user's home folder), any other address without query and fragment.
std::string reportedPageUrl(const std::string& url);
// Percent-encoding of everything but the unreserved characters (a blank is %20).
std::string percentEncode(const std::string& s);

class Feedback {
public:
    explicit Feedback(Core& core) : core_(core) {}
    void frOpen();
    void frClose();
    void frSend();
    bool isOpen() const { return open_; }
    std::size_t screenshotCount() const { return shots_.size(); }
    // The mail link of the fallback, for the current form.
    std::string mailtoUrl() const;
    void registerRoutes(Router& r);

private:
    std::string organisation() const;
    std::string payloadJson(const std::string& idempotencyKey) const;
    void addImages(const std::vector<std::string>& dataUrls);
    void renderShots();
    void frToast(const std::string& msg, bool ok);
    void sendFailed();
    Core& core_;
    bool open_ = false;
    bool sending_ = false;
    int compressing_ = 0;
    int generation_ = 0;  // screenshots still compressing for a closed form are dropped
    std::string type_ = "bug", email_, message_;
    std::vector<std::string> shots_;
};

}  // namespace meridal
