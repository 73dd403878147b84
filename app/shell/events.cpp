#include "shell/events.hpp"

#include <boost/json.hpp>

namespace meridal {

const EventNode* Event::withData(std::string_view name) const {
    for (const auto& n : chain)
        if (n.get(name)) return &n;
    return nullptr;
}

const EventNode* Event::withId(std::string_view id) const {
    for (const auto& n : chain)
        if (n.id == id) return &n;
    return nullptr;
}

const std::string* Event::data(std::string_view name) const {
    const EventNode* n = withData(name);
    return n ? n->get(name) : nullptr;
}

std::optional<Event> parseEvent(std::string_view text) {
    namespace json = boost::json;
    json::error_code ec;
    const json::value v = json::parse(text, ec);
    if (ec || !v.is_object()) return std::nullopt;
    const auto& o = v.get_object();
    Event e;
    auto str = [&](const json::object& obj, std::string_view k) -> std::string {
        auto it = obj.find(k);
        return it != obj.end() && it->value().is_string() ? std::string(it->value().get_string()) : std::string();
    };
    auto flag = [&](std::string_view k) {
        auto it = o.find(k);
        return it != o.end() && it->value().is_bool() && it->value().get_bool();
    };
    auto num = [&](std::string_view k) {
        auto it = o.find(k);
        return it != o.end() && it->value().is_number() ? it->value().to_number<double>() : 0.0;
    };
    e.type = str(o, "type");
    if (e.type.empty()) return std::nullopt;
    if (auto it = o.find("chain"); it != o.end() && it->value().is_array()) {
        for (const auto& n : it->value().get_array()) {
            if (!n.is_object()) continue;
            EventNode node;
            node.tag = str(n.get_object(), "tag");
            node.id = str(n.get_object(), "id");
            if (auto d = n.get_object().find("data"); d != n.get_object().end() && d->value().is_object())
                for (const auto& [k, val] : d->value().get_object())
                    if (val.is_string()) node.data[std::string(k)] = std::string(val.get_string());
            e.chain.push_back(std::move(node));
        }
    }
    if (auto it = o.find("value"); it != o.end() && it->value().is_string()) e.value = std::string(it->value().get_string());
    if (auto it = o.find("checked"); it != o.end() && it->value().is_bool()) e.checked = it->value().get_bool();
    if (auto it = o.find("files"); it != o.end() && it->value().is_array())
        for (const auto& f : it->value().get_array())
            if (f.is_string()) e.files.emplace_back(f.get_string());
    if (auto it = o.find("names"); it != o.end() && it->value().is_array())
        for (const auto& f : it->value().get_array())
            if (f.is_string()) e.fileNames.emplace_back(f.get_string());
    e.key = str(o, "key");
    e.ctrl = flag("ctrl");
    e.shift = flag("shift");
    e.alt = flag("alt");
    e.meta = flag("meta");
    e.editable = flag("editable");
    e.prevented = flag("prevented");
    e.canceled = flag("canceled");
    e.x = num("x");
    e.y = num("y");
    e.trackWidth = num("trackW");
    return e;
}

void Router::onData(std::string type, std::string name, Handler h) {
    routes_.push_back({std::move(type), Route::Kind::Data, std::move(name), std::move(h), {}});
}

void Router::onId(std::string type, std::string id, Handler h) {
    routes_.push_back({std::move(type), Route::Kind::Id, std::move(id), std::move(h), {}});
}

void Router::onAny(std::string type, Matcher m) {
    routes_.push_back({std::move(type), Route::Kind::Any, {}, {}, std::move(m)});
}

EventResult Router::dispatch(const Event& e) const {
    EventResult r;
    for (const auto& route : routes_) {
        if (route.type != e.type) continue;
        switch (route.kind) {
            case Route::Kind::Data:
                if (const EventNode* n = e.withData(route.name)) {
                    r.handled = true;
                    route.handler(e, *n, r);
                    return r;
                }
                break;
            case Route::Kind::Id:
                if (const EventNode* n = e.withId(route.name)) {
                    r.handled = true;
                    route.handler(e, *n, r);
                    return r;
                }
                break;
            case Route::Kind::Any:
                if (route.matcher(e, r)) {
                    r.handled = true;
                    return r;
                }
                break;
        }
    }
    return r;
}

}  // namespace meridal
