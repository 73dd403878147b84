#pragma once
// Browser file mode: in a plain browser on a secure origin the record also lives in
// "vds10100-data.json" of a folder the user connects; the banner invites to connect it.
#include <string>

namespace meridal {

class Core;
class Router;

class FileMode {
public:
    explicit FileMode(Core& core) : core_(core) {}
    bool available() const;
    bool active() const { return active_; }
    // At start: reconnects a remembered folder whose permission still holds.
    void fsaTryRestore();
    void fsaConnect();
    void registerRoutes(Router& r);

private:
    void attach(const std::string& name);
    // Reads the folder's file into the record; `then(loaded)` afterwards.
    void fsaHydrateAndRender(bool saveAfter);
    void showBanner(bool reconfirm);
    void hideBanner();
    Core& core_;
    bool active_ = false;
};

}  // namespace meridal
