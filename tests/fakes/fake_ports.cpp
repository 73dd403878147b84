#include "fakes/fake_ports.hpp"

#include <algorithm>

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
        FakeEntry entry;
        if (fn) fn();
    }
    clock.now = end;
}

void FakeTimers::flushFrames() {
    std::vector<std::pair<std::uint64_t, std::string>> due;
    for (const auto& [name, p] : pending)
        if (p.frame) due.emplace_back(p.seq, name);
    std::sort(due.begin(), due.end());
    for (const auto& [seq, name] : due) {
        auto it = pending.find(name);
        if (it == pending.end() || it->second.seq != seq) continue;
        auto fn = std::move(it->second.fn);
        pending.erase(it);
        FakeEntry entry;
        if (fn) fn();
    }
}

void FakeHost::Call::answer(bool ok, const std::string& value) const {
    // The answer may start the next call, which can move this one in the list: work on copies.
    const auto d = done;
    const auto t = textDone;
    FakeEntry entry;
    if (d) d(ok, value);
    if (t) {
        if (!ok) return t(false, std::nullopt, value);
        t(true, replyText(value), std::string());
    }
}

void FakeHost::invokeWithText(std::string_view op, std::string_view args, std::string_view key, const SharedText& text,
                              Callback done) {
    json::object o = json::parse(args).as_object();
    o[key] = *text;
    record({std::string(op), json::serialize(o), std::move(done), nullptr, text});
}

EventResult TestApp::event(const std::string& type, std::vector<EventNode> chain, std::optional<std::string> value) {
    Event e;
    e.type = type;
    e.chain = std::move(chain);
    e.value = std::move(value);
    const EventResult r = core->onEvent(e);
    if (framesAfterEvents) timers.flushFrames();
    return r;
}

EventResult TestApp::key(const std::string& key, bool ctrl, bool shift, bool editable) {
    Event e;
    e.type = "keydown";
    e.key = key;
    e.ctrl = ctrl;
    e.shift = shift;
    e.editable = editable;
    const EventResult r = core->onEvent(e);
    if (framesAfterEvents) timers.flushFrames();
    return r;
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
