#pragma once
// The update check: one GET of the maker's version file, started only by the user, one at a
// time. The result line is kept, so a rebuilt help view shows it again.
#include <string>

namespace meridal {

class Core;
class Router;

// Versions "x.y.z" compared part by part as decimal integers of any length (a part that is no
// number counts as 0, a missing part as 0).
int semverCmp(const std::string& a, const std::string& b);

// The help view's "Datenschutz-Hinweis": everything stays local, except the two contacts the
// user starts — the update check and the feedback form.
std::string privacyNoticeHtml();

class UpdateCheck {
public:
    explicit UpdateCheck(Core& core) : core_(core) {}
    // The help view's update block: the button and the status box (`#updStatus`).
    std::string sectionHtml() const;
    void checkForUpdate();
    bool running() const { return running_; }
    const std::string& statusHtml() const { return status_; }
    void registerRoutes(Router& r);

private:
    void show(std::string html);
    void answer(int status, const std::string& body);
    void failed();
    Core& core_;
    bool running_ = false;
    std::string status_;
};

}  // namespace meridal
