// WebAssembly entry: the ports implemented on top of the runtime object that the page
// hands to the module as `meridalRuntime`, and the functions the runtime calls back.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <map>
#include <memory>
#include <string>

#include "shell/app.hpp"

using emscripten::val;

namespace meridal {
namespace {

val runtime() { return val::module_property("meridalRuntime"); }

class WasmDom final : public Dom {
public:
    void setHtml(std::string_view id, std::string_view html) override {
        runtime().call<void>("setHtml", std::string(id), std::string(html));
    }
    void setTitle(std::string_view t) override { runtime().call<void>("setTitle", std::string(t)); }
};

class WasmHost final : public Host {
public:
    bool present() const override { return runtime().call<bool>("hostPresent"); }
    void invoke(std::string_view op, std::string_view argsJson, Callback done) override {
        const int id = next_++;
        pending_[id] = std::move(done);
        runtime().call<void>("hostInvoke", id, std::string(op), std::string(argsJson));
    }
    void reply(int id, bool ok, const std::string& value) {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;
        auto cb = std::move(it->second);
        pending_.erase(it);
        if (cb) cb(ok, value);
    }

private:
    int next_ = 1;
    std::map<int, Callback> pending_;
};

class WasmTimers final : public Timers {
public:
    void start(std::string_view name, int ms, std::function<void()> fn) override {
        cancel(name);
        const int id = next_++;
        byName_[std::string(name)] = id;
        fns_[id] = {std::string(name), std::move(fn)};
        runtime().call<void>("setTimer", id, ms);
    }
    void cancel(std::string_view name) override {
        auto it = byName_.find(std::string(name));
        if (it == byName_.end()) return;
        runtime().call<void>("clearTimer", it->second);
        fns_.erase(it->second);
        byName_.erase(it);
    }
    void fired(int id) {
        auto it = fns_.find(id);
        if (it == fns_.end()) return;
        auto fn = std::move(it->second.second);
        byName_.erase(it->second.first);
        fns_.erase(it);
        if (fn) fn();
    }

private:
    int next_ = 1;
    std::map<std::string, int> byName_;
    std::map<int, std::pair<std::string, std::function<void()>>> fns_;
};

class WasmClock final : public Clock {
public:
    std::int64_t nowMs() const override { return static_cast<std::int64_t>(runtime().call<double>("now")); }
    int utcOffsetMinutes(std::int64_t ms) const override {
        return runtime().call<int>("utcOffsetMinutes", static_cast<double>(ms));
    }
};

struct Core {
    WasmDom dom;
    WasmHost host;
    WasmTimers timers;
    WasmClock clock;
    App app{Ports{dom, host, timers, clock}};
};
std::unique_ptr<Core> core;

void start() {
    core = std::make_unique<Core>();
    core->app.start();
}
void dispatchEvent(const std::string& json) {
    if (core) core->app.onEvent(json);
}
void hostReply(int id, bool ok, const std::string& value) {
    if (core) core->host.reply(id, ok, value);
}
void timerFired(int id) {
    if (core) core->timers.fired(id);
}
bool flush() { return core ? core->app.flush() : false; }

}  // namespace
}  // namespace meridal

EMSCRIPTEN_BINDINGS(meridal_core) {
    emscripten::function("start", &meridal::start);
    emscripten::function("dispatchEvent", &meridal::dispatchEvent);
    emscripten::function("hostReply", &meridal::hostReply);
    emscripten::function("timerFired", &meridal::timerFired);
    emscripten::function("flush", &meridal::flush);
}
