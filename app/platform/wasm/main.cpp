// WebAssembly entry: the ports implemented on top of the runtime object that the page
// hands to the module as `meridalRuntime`, and the functions the runtime calls back.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/core.hpp"

using emscripten::val;

namespace meridal {
namespace {

val runtime() { return val::module_property("meridalRuntime"); }

std::string s(std::string_view v) { return std::string(v); }

// Answers of asynchronous runtime calls (host commands, images) arrive by call id.
class AsyncCalls {
public:
    using Done = std::function<void(bool, const std::string&)>;
    int add(Done d) {
        const int id = next_++;
        pending_[id] = std::move(d);
        return id;
    }
    void reply(int id, bool ok, const std::string& payload) {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;
        auto d = std::move(it->second);
        pending_.erase(it);
        if (d) d(ok, payload);
    }

private:
    int next_ = 1;
    std::map<int, Done> pending_;
};
AsyncCalls asyncCalls;

class WasmDom final : public Dom {
public:
    void setHtml(std::string_view id, std::string_view html) override { runtime().call<void>("setHtml", s(id), s(html)); }
    void setTitle(std::string_view t) override { runtime().call<void>("setTitle", s(t)); }
    void setInnerHtml(std::string_view sel, std::string_view html) override {
        runtime().call<void>("setInnerHtml", s(sel), s(html));
    }
    void setText(std::string_view sel, std::string_view t) override { runtime().call<void>("setText", s(sel), s(t)); }
    void setAttr(std::string_view sel, std::string_view n, std::string_view v) override {
        runtime().call<void>("setAttr", s(sel), s(n), s(v));
    }
    void removeAttr(std::string_view sel, std::string_view n) override { runtime().call<void>("removeAttr", s(sel), s(n)); }
    void setClass(std::string_view sel, std::string_view c, bool on) override { runtime().call<void>("setClass", s(sel), s(c), on); }
    void setValue(std::string_view sel, std::string_view v) override { runtime().call<void>("setValue", s(sel), s(v)); }
    void setStyle(std::string_view sel, std::string_view p, std::string_view v) override {
        runtime().call<void>("setStyle", s(sel), s(p), s(v));
    }
    void focus(std::string_view sel) override { runtime().call<void>("focus", s(sel)); }
    void scrollIntoView(std::string_view sel, bool hl) override { runtime().call<void>("scrollIntoView", s(sel), hl); }
    void scrollToTop() override { runtime().call<void>("scrollToTop"); }
    double measureHeight(std::string_view sel) override { return runtime().call<double>("measureHeight", s(sel)); }
};

// Texts cross between the core and the page as UTF-8 bytes in Wasm memory: the page encodes
// straight into a buffer of ours (TextEncoder.encodeInto) and decodes a view of our string
// with one TextDecoder, instead of the bindings' character-by-character copies.
// A text the page keeps for us under `slot` (a storage value or a host reply), moved into a
// string of its UTF-8 bytes; `units` is its length in UTF-16 code units.
std::string takeText(int slot, int units) {
    std::string out;
    out.resize(std::size_t(units) + std::size_t(units) / 8 + 16);
    std::size_t written = 0;
    int read = 0;
    for (;;) {
        val r = runtime().call<val>("encodeSlot", slot, read,
                                    val(emscripten::typed_memory_view(out.size() - written,
                                                                      reinterpret_cast<unsigned char*>(out.data() + written))));
        read += r[0].as<int>();
        written += r[1].as<std::size_t>();
        if (read >= units) break;
        out.resize(written + std::size_t(units - read) * 3 + 16);
    }
    out.resize(written);
    runtime().call<void>("dropSlot", slot);
    return out;
}

val bytesView(std::string_view v) {
    return val(emscripten::typed_memory_view(v.size(), reinterpret_cast<const unsigned char*>(v.data())));
}

// The page holds one decoded shared text (the record) for the storage copy and save_db.
class HeldText {
public:
    void hold(const SharedText& t) {
        if (t == held_) return;
        runtime().call<void>("holdText", bytesView(*t));
        held_ = t;
    }
    void release() {
        if (!held_) return;
        held_.reset();
        runtime().call<void>("releaseText");
    }

private:
    SharedText held_;
};
HeldText heldText;

class WasmStorage final : public Storage {
public:
    std::optional<std::string> get(std::string_view key) override {
        const int units = runtime().call<int>("storageFetch", s(key));
        if (units < 0) return std::nullopt;
        return takeText(0, units);
    }
    bool set(std::string_view key, std::string_view value) override {
        return runtime().call<bool>("storageSetBytes", s(key), bytesView(value));
    }
    bool setShared(std::string_view key, const SharedText& value) override {
        heldText.hold(value);
        return runtime().call<bool>("storageSetHeld", s(key));
    }
    void remove(std::string_view key) override { runtime().call<void>("storageRemove", s(key)); }
};

class WasmFiles final : public Files {
public:
    bool download(std::string_view name, std::string_view content, std::string_view mime) override {
        return runtime().call<bool>("download", s(name), s(content), s(mime));
    }
};



class WasmImages final : public Images {
public:
    void pick(std::function<void(std::vector<Picked>)> done) override {
        const int id = asyncCalls.add([done](bool ok, const std::string& payload) {
            std::vector<Picked> out;
            boost::json::error_code ec;
            const auto v = boost::json::parse(payload, ec);
            if (ok && !ec && v.is_array())
                for (const auto& f : v.get_array())
                    if (f.is_object() && f.get_object().contains("dataUrl"))
                        out.push_back({textOf(findKey(f.get_object(), "name")), textOf(findKey(f.get_object(), "dataUrl"))});
            done(std::move(out));
        });
        runtime().call<void>("pickImages", id);
    }
    void compress(std::string dataUrl, int maxSide, double quality, std::function<void(bool, std::string)> done) override {
        const int id = asyncCalls.add([done](bool ok, const std::string& payload) { done(ok, payload); });
        runtime().call<void>("compressImage", id, dataUrl, maxSide, quality);
    }
};

class WasmDialogs final : public Dialogs {
public:
    std::optional<std::string> prompt(std::string_view message, std::string_view def) override {
        val v = runtime().call<val>("prompt", s(message), s(def));
        if (v.isNull() || v.isUndefined()) return std::nullopt;
        return v.as<std::string>();
    }
};

class WasmCrypto final : public Crypto {
public:
    bool available() const override { return runtime().call<bool>("cryptoAvailable"); }
};



// Host calls answered with one large text, by call id.
std::map<int, Host::TextCallback> textCalls;
int nextTextCall = 1;

class WasmHost final : public Host {
public:
    bool present() const override { return runtime().call<bool>("hostPresent"); }
    void invoke(std::string_view op, std::string_view argsJson, Callback done) override {
        const int id = asyncCalls.add(std::move(done));
        runtime().call<void>("hostInvoke", id, std::string(op), std::string(argsJson));
    }
    void invokeWithText(std::string_view op, std::string_view argsJson, std::string_view key, const SharedText& text,
                        Callback done) override {
        const int id = asyncCalls.add(std::move(done));
        heldText.hold(text);
        runtime().call<void>("hostInvokeHeld", id, s(op), s(argsJson), s(key));
        heldText.release();
    }
    void invokeForText(std::string_view op, std::string_view argsJson, TextCallback done) override {
        const int id = nextTextCall++;
        textCalls[id] = std::move(done);
        runtime().call<void>("hostInvokeText", id, s(op), s(argsJson));
    }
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
    void afterFrame(std::string_view name, std::function<void()> fn) override {
        cancel(name);
        const int id = next_++;
        byName_[std::string(name)] = id;
        fns_[id] = {std::string(name), std::move(fn)};
        runtime().call<void>("setFrameTimer", id);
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

struct Adapters {
    WasmDom dom;
    WasmHost host;
    WasmTimers timers;
    WasmClock clock;
    WasmStorage storage;
    WasmFiles files;
    WasmCrypto crypto;
    WasmImages images;
    WasmDialogs dialogs;
    Core core{Ports{dom, host, timers, clock, storage, files, crypto, images, dialogs}};
};
std::unique_ptr<Adapters> core;

void start() {
    core = std::make_unique<Adapters>();
    core->core.boot();
}
// True when the runtime should prevent the browser's default action.
bool dispatchEvent(const std::string& json) { return core ? core->core.onEvent(json).preventDefault : false; }
void hostReply(int id, bool ok, const std::string& value) {
    if (core) asyncCalls.reply(id, ok, value);
}
void timerFired(int id) {
    if (core) core->timers.fired(id);
}
bool flush() { return core ? core->core.flush() : false; }
bool unsaved() { return core && core->core.persist.fileState() != Persistence::FileState::Written; }
std::string saveProblem() { return core ? core->core.persist.saveProblem() : std::string(); }
void asyncReply(int id, bool ok, const std::string& payload) {
    if (core) asyncCalls.reply(id, ok, payload);
}
// A host reply of one text: the page holds it under the call id (units ≥ 0) or had none (-1).
void hostReplyText(int id, bool ok, int units, const std::string& error) {
    auto it = textCalls.find(id);
    if (it == textCalls.end()) return;
    auto done = std::move(it->second);
    textCalls.erase(it);
    std::optional<std::string> text;
    if (ok && units >= 0) text = takeText(id, units);
    if (core && done) done(ok, std::move(text), error);
}
// The benchmark's record, handed over like a storage copy (slot 0).
void benchLoad(int units) { core->core.benchmarkLoad(takeText(0, units)); }
bool benchSave() { return core->core.benchmarkSave(); }
double benchUndo(int steps) { return double(core->core.benchmarkUndo(steps)); }

}  // namespace
}  // namespace meridal

EMSCRIPTEN_BINDINGS(meridal_core) {
    emscripten::function("start", &meridal::start);
    emscripten::function("dispatchEvent", &meridal::dispatchEvent);
    emscripten::function("hostReply", &meridal::hostReply);
    emscripten::function("timerFired", &meridal::timerFired);
    emscripten::function("flush", &meridal::flush);
    emscripten::function("unsaved", &meridal::unsaved);
    emscripten::function("saveProblem", &meridal::saveProblem);
    emscripten::function("asyncReply", &meridal::asyncReply);
    emscripten::function("hostReplyText", &meridal::hostReplyText);
    emscripten::function("benchLoad", &meridal::benchLoad);
    emscripten::function("benchSave", &meridal::benchSave);
    emscripten::function("benchUndo", &meridal::benchUndo);
}
