#pragma once
// DOM events as the runtime reports them, and the one place that maps them to handlers.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace meridal {

struct EventNode {
    std::string tag;
    std::string id;
    std::map<std::string, std::string, std::less<>> data;  // dataset names: data-kpi-jump → "kpiJump"

    const std::string* get(std::string_view name) const {
        auto it = data.find(name);
        return it == data.end() ? nullptr : &it->second;
    }
};

struct Event {
    std::string type;
    std::vector<EventNode> chain;  // innermost first; only elements with an id or data attributes
    std::optional<std::string> value;
    std::optional<bool> checked;
    std::string key;
    bool ctrl = false, shift = false, alt = false, meta = false;
    bool editable = false;         // the target is a text field, a text area or editable content
    bool prevented = false;        // the default action was already taken (the host's link rule)
    bool canceled = false;         // ptrend: the drag ended without a release (window lost the pointer)
    // Client position; for the drag events ptrstart / ptrmove / ptrend in the pressed element's
    // CSS px (divided by the page zoom). Editable areas report their HTML in `value` on
    // input, focusin and blur.
    double x = 0, y = 0;
    // ptrstart: the width of the pressed element's track (`data-dragtrack`), in the same px; 0 without.
    double trackWidth = 0;
    std::vector<std::string> files;  // data URLs of pasted or dropped images
    std::vector<std::string> fileNames;

    const EventNode* withData(std::string_view name) const;
    const EventNode* withId(std::string_view id) const;
    const std::string* data(std::string_view name) const;
};

std::optional<Event> parseEvent(std::string_view json);

struct EventResult {
    bool preventDefault = false;
    bool handled = false;  // a route took the event
};

// Routes are checked in the order they were added, first match wins; features add theirs
// from one place (registerRoutes in routes.cpp) so the order is fixed and visible.
class Router {
public:
    using Handler = std::function<void(const Event&, const EventNode&, EventResult&)>;
    using Matcher = std::function<bool(const Event&, EventResult&)>;

    // The innermost element carrying data attribute `name`.
    void onData(std::string type, std::string name, Handler h);
    // The innermost element with this id.
    void onId(std::string type, std::string id, Handler h);
    // Anything else (keyboard shortcuts, clicks outside a menu); returns true when handled.
    void onAny(std::string type, Matcher m);

    EventResult dispatch(const Event& e) const;

private:
    struct Route {
        std::string type;
        enum class Kind { Data, Id, Any } kind;
        std::string name;
        Handler handler;
        Matcher matcher;
    };
    std::vector<Route> routes_;
};

}  // namespace meridal
