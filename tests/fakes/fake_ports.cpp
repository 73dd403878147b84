#include "fakes/fake_ports.hpp"

namespace meridal::test {

void FakeTimers::advance(std::int64_t ms) {
    const std::int64_t end = clock.now + ms;
    for (;;) {
        auto next = pending.end();
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->second.due <= end && (next == pending.end() || it->second.due < next->second.due ||
                                          (it->second.due == next->second.due && it->second.seq < next->second.seq)))
                next = it;
        if (next == pending.end()) break;
        clock.now = std::max(clock.now, next->second.due);
        auto fn = std::move(next->second.fn);
        pending.erase(next);
        if (fn) fn();
    }
    clock.now = end;
}

EventResult TestApp::event(const std::string& type, std::vector<EventNode> chain, std::optional<std::string> value) {
    Event e;
    e.type = type;
    e.chain = std::move(chain);
    e.value = std::move(value);
    return core->onEvent(e);
}

EventResult TestApp::key(const std::string& key, bool ctrl, bool shift, bool editable) {
    Event e;
    e.type = "keydown";
    e.key = key;
    e.ctrl = ctrl;
    e.shift = shift;
    e.editable = editable;
    return core->onEvent(e);
}

std::string TestApp::toast() const {
    auto it = dom.text.find("#toast");
    return it == dom.text.end() ? std::string() : it->second;
}

EventNode node(std::string tag, std::map<std::string, std::string, std::less<>> data, std::string id) {
    EventNode n;
    n.tag = std::move(tag);
    n.data = std::move(data);
    n.id = std::move(id);
    return n;
}

}  // namespace meridal::test
