// WebAssembly entry: the ports implemented on top of the runtime object that the page
// hands to the module as `meridalRuntime`, and the functions the runtime calls back.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/base64.hpp"
#include "shell/core.hpp"

using emscripten::val;

namespace meridal {
namespace {

// Looked up once: every port call goes through this object.
const val& runtime() {
    static const val r = val::module_property("meridalRuntime");
    return r;
}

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

// DOM changes of one call into the core travel as one patch: a text of length-prefixed
// fields (lengths in UTF-16 units, as the page slices them), decoded once from Wasm memory.
void flushDom();

// For calls that act on the document as the core left it (focus, observers, dialogs, files):
// the pending DOM patch goes first.
const val& page() {
    flushDom();
    return runtime();
}

class WasmDom final : public Dom {
public:
    WasmDom() { current = this; }
    ~WasmDom() override { current = nullptr; }
    static inline WasmDom* current = nullptr;
    void setHtml(std::string_view id, std::string_view html) override { op('H', {id, html}); }
    void setTitle(std::string_view t) override { op('T', {t}); }
    void setInnerHtml(std::string_view sel, std::string_view html) override { op('I', {sel, html}); }
    void setText(std::string_view sel, std::string_view t) override { op('X', {sel, t}); }
    void setAttr(std::string_view sel, std::string_view n, std::string_view v) override { op('A', {sel, n, v}); }
    void removeAttr(std::string_view sel, std::string_view n) override { op('R', {sel, n}); }
    void setClass(std::string_view sel, std::string_view c, bool on) override { op('C', {sel, c, on ? "1" : "0"}); }
    void setValue(std::string_view sel, std::string_view v) override { op('V', {sel, v}); }
    void setStyle(std::string_view sel, std::string_view p, std::string_view v) override { op('S', {sel, p, v}); }
    void focus(std::string_view sel) override { op('F', {sel}); }
    void scrollIntoView(std::string_view sel, ScrollAlign a, bool hl) override {
        op('Y', {sel, a == ScrollAlign::Start ? "start" : a == ScrollAlign::Center ? "center" : "nearest", hl ? "1" : "0"});
    }
    void scrollToTop() override { op('0', {}); }
    double measureHeight(std::string_view sel) override {
        flush();
        return runtime().call<double>("measureHeight", s(sel));
    }
    void setClassKeyed(std::string_view container, std::string_view attr, std::string_view cls,
                       const std::vector<std::pair<std::string, bool>>& keys) override {
        std::string on, off;
        for (const auto& [k, v] : keys) {
            std::string& list = v ? on : off;
            if (!list.empty()) list += '\n';
            list += k;
        }
        op('K', {container, attr, cls, on, off});
    }
    void setTips(const std::vector<std::pair<std::string, std::string>>& tips) override {
        for (const auto& [k, v] : tips) op('P', {k, v});
    }
    void setRows(std::string_view id, int rowHeight, const std::vector<std::string>& rows) override {
        op('L', {id, std::to_string(rowHeight), std::to_string(rows.size())});
        for (const auto& r : rows) field(r);
    }
    void setVaryingRows(std::string_view id, int estimate, const std::vector<std::string>& rows) override {
        op('W', {id, std::to_string(estimate), std::to_string(rows.size())});
        for (const auto& r : rows) field(r);
    }
    void setRow(std::string_view id, std::size_t index, std::string_view html) override {
        op('l', {id, std::to_string(index), html});
    }
    void setRowsShown(std::string_view id, const std::vector<bool>& shown) override {
        std::string mask(shown.size(), '1');
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (!shown[i]) mask[i] = '0';
        op('M', {id, mask});
    }
    void ready() override { op('!', {}); }

    // Sends what has been collected; called when a call into the core returns.
    void flush() {
        if (patch_.empty()) return;
        runtime().call<void>("applyPatch", val(emscripten::typed_memory_view(patch_.size(), patch_.data())));
        patch_.clear();
        if (patch_.capacity() > (1u << 22)) patch_.shrink_to_fit();
    }

private:
    static std::size_t utf16Length(std::string_view t) {
        std::size_t n = 0;
        for (unsigned char c : t) {
            if ((c & 0xC0) != 0x80) ++n;      // a character starts here
            if (c >= 0xF0) ++n;               // outside the BMP: a surrogate pair
        }
        return n;
    }
    void field(std::string_view f) {
        patch_ += std::to_string(utf16Length(f));
        patch_ += ':';
        patch_ += f;
    }
    void op(char code, std::initializer_list<std::string_view> fields) {
        patch_ += code;
        for (auto f : fields) field(f);
    }
    std::string patch_;
};

void flushDom() {
    if (WasmDom::current) WasmDom::current->flush();
}

// Texts cross between the core and the page as UTF-8 bytes in Wasm memory: the page encodes
// straight into a buffer of ours (TextEncoder.encodeInto) and decodes a view of our string
// with one TextDecoder, instead of the bindings' character-by-character copies.
// A text the page keeps for us under `slot` (a storage value or a host reply), moved into a
// string of its UTF-8 bytes; `units` is its length in UTF-16 code units.
// Grows `s` without filling it first: the page writes every byte that is kept.
void growUninitialised(std::string& s, std::size_t n) {
#if defined(_LIBCPP_VERSION)
    s.__resize_default_init(n);
#else
    s.resize(n);
#endif
}

std::string takeText(int slot, int units) {
    std::string out;
    growUninitialised(out, std::size_t(units) + std::size_t(units) / 8 + 16);
    std::size_t written = 0;
    int read = 0;
    for (;;) {
        val r = runtime().call<val>("encodeSlot", slot, read,
                                    val(emscripten::typed_memory_view(out.size() - written,
                                                                      reinterpret_cast<unsigned char*>(out.data() + written))));
        read += r[0].as<int>();
        written += r[1].as<std::size_t>();
        if (read >= units) break;
        growUninitialised(out, written + std::size_t(units - read) * 3 + 16);
    }
    out.resize(written);
    runtime().call<void>("dropSlot", slot);
    return out;
}

val bytesView(std::string_view v) {
    return val(emscripten::typed_memory_view(v.size(), reinterpret_cast<const unsigned char*>(v.data())));
}

// The page holds one decoded shared text (the record) for the storage copy and save_db, until
// the entry into the core ends: both targets of one save share one decode, in either order.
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
        // A view on the bytes, not a string: a UTF-8 decode would drop a leading byte-order
        // mark and mangle binary content. The runtime copies it before anything else runs.
        const val bytes(emscripten::typed_memory_view(content.size(), reinterpret_cast<const unsigned char*>(content.data())));
        return page().call<bool>("download", s(name), bytes, s(mime));
    }
};

class WasmLayout final : public Layout {
public:
    void trackHeight(std::string_view sel, std::string_view var) override {
        page().call<void>("trackHeight", s(sel), s(var));
    }
};

class WasmClipboard final : public Clipboard {
public:
    void copyText(std::string text, std::function<void(bool)> done) override {
        const int id = asyncCalls.add([done](bool ok, const std::string&) {
            if (done) done(ok);
        });
        page().call<void>("copyText", id, text);
    }
};

class WasmOpener final : public Opener {
public:
    void openExternal(std::string_view url) override { page().call<void>("openExternal", s(url)); }
};

class WasmRichText final : public RichText {
public:
    void exec(std::string_view c, std::string_view v) override { page().call<void>("richText", s(c), s(v)); }
    std::string sanitize(std::string_view html) override {
        const int units = page().call<int>("sanitizeToSlot", kSlot, s(html));
        return takeText(kSlot, units);
    }
    std::optional<std::string> html(std::string_view selector) override {
        const int units = page().call<int>("editorHtmlToSlot", kSlot, s(selector));
        if (units < 0) return std::nullopt;
        return takeText(kSlot, units);
    }

private:
    // Document markup comes back through a slot, as UTF-8 bytes straight into our memory.
    static constexpr int kSlot = -2;
};

class WasmPrinter final : public Printer {
public:
    bool hasPrintRoot() override { return page().call<bool>("hasPrintRoot"); }
    void print(std::function<void()> afterPrint) override {
        const int id = asyncCalls.add([afterPrint](bool, const std::string&) {
            if (afterPrint) afterPrint();
        });
        page().call<void>("printPage", id);
    }
};

// The runtime answers {"name", "b64"}: the file's bytes travel as Base64, never as decoded text.
class WasmFileChooser final : public FileChooser {
public:
    void pick(std::string_view accept, std::function<void(std::optional<Picked>)> done) override {
        const int id = asyncCalls.add([done](bool ok, const std::string& payload) {
            std::optional<Picked> out;
            boost::json::error_code ec;
            const auto v = boost::json::parse(payload, ec);
            if (ok && !ec && v.is_object()) {
                const auto& o = v.get_object();
                if (auto bytes = base64Decode(textOf(findKey(o, "b64")))) out = Picked{textOf(findKey(o, "name")), std::move(*bytes)};
            } else if (!ok && payload == "unreadable") {
                out = Picked{std::string(), std::string(), true};
            }
            if (done) done(std::move(out));
        });
        page().call<void>("pickFile", id, s(accept));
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
        page().call<void>("pickImages", id);
    }
    void compress(std::string dataUrl, int maxSide, double quality, std::function<void(bool, std::string)> done) override {
        const int id = asyncCalls.add([done](bool ok, const std::string& payload) { done(ok, payload); });
        runtime().call<void>("compressImage", id, dataUrl, maxSide, quality);
    }
    void svgToPng(std::string svg, double scale, std::function<void(SvgRaster, std::string)> done) override {
        // The reply is the data URL, or empty with ok = false: "load" when the SVG would not load.
        const int id = asyncCalls.add([done](bool ok, const std::string& payload) {
            if (ok) return done(SvgRaster::Ok, payload);
            done(payload == "load" ? SvgRaster::Unreadable : SvgRaster::Failed, std::string());
        });
        runtime().call<void>("svgToPng", id, svg, scale);
    }
};

class WasmDialogs final : public Dialogs {
public:
    std::optional<std::string> prompt(std::string_view message, std::string_view def) override {
        val v = page().call<val>("prompt", s(message), s(def));
        if (v.isNull() || v.isUndefined()) return std::nullopt;
        return v.as<std::string>();
    }
    bool confirm(std::string_view message) override { return page().call<bool>("confirm", s(message)); }
};

// Results of the page's crypto calls: bytes wait in the page under the call id until the core
// copies them into its own memory (a record of many megabytes, never a JS string).
std::map<int, Crypto::Bytes> cryptoCalls;
int nextCryptoCall = 1;

class WasmCrypto final : public Crypto {
public:
    bool available() const override { return runtime().call<bool>("cryptoAvailable"); }
    void deriveKey(std::string_view password, std::string_view salt, int iterations,
                   std::function<void(int)> done) override {
        const int id = asyncCalls.add([done](bool ok, const std::string& payload) {
            int key = 0;
            if (ok) key = std::atoi(payload.c_str());
            if (done) done(key);
        });
        runtime().call<void>("cryptoDerive", id, s(password), bytesView(salt), iterations);
    }
    void encrypt(int key, std::string_view iv, std::string_view plain, Bytes done) override {
        const int id = nextCryptoCall++;
        cryptoCalls[id] = std::move(done);
        runtime().call<void>("cryptoRun", id, std::string("encrypt"), key, bytesView(iv), bytesView(plain));
    }
    void decrypt(int key, std::string_view iv, std::string_view data, Bytes done) override {
        const int id = nextCryptoCall++;
        cryptoCalls[id] = std::move(done);
        runtime().call<void>("cryptoRun", id, std::string("decrypt"), key, bytesView(iv), bytesView(data));
    }
    void dropKey(int key) override { runtime().call<void>("cryptoDrop", key); }
    bool offerSuppressed() const override { return runtime().call<bool>("encOfferSuppressed"); }
    std::string randomBytes(std::size_t n) override {
        std::string out(n, '\0');
        runtime().call<void>("randomFill", val(emscripten::typed_memory_view(n, reinterpret_cast<unsigned char*>(out.data()))));
        return out;
    }
};



// Host calls answered with one large text, by call id.
std::map<int, Host::TextCallback> textCalls;
int nextTextCall = 1;

class WasmFolder final : public Folder {
public:
    bool available() const override { return runtime().call<bool>("fsaAvailable"); }
    void restore(std::function<void(Restore, std::string)> done) override {
        const int id = asyncCalls.add([done](bool, const std::string& p) {
            if (p.rfind("granted:", 0) == 0) return done(Restore::Granted, p.substr(8));
            done(p == "none" ? Restore::None : p == "prompt" ? Restore::NeedsPermission : Restore::Failed, std::string());
        });
        runtime().call<void>("fsaRestore", id);
    }
    void pick(std::function<void(bool, std::string)> done) override {
        const int id = asyncCalls.add([done](bool, const std::string& p) {
            if (p.rfind("chosen:", 0) == 0) return done(true, p.substr(7));
            done(false, std::string());
        });
        page().call<void>("fsaPick", id);
    }
    void read(std::function<void(bool, std::optional<std::string>)> done) override {
        const int id = nextTextCall++;
        textCalls[id] = [done](bool ok, std::optional<std::string> text, const std::string&) { done(ok, std::move(text)); };
        runtime().call<void>("fsaRead", id);
    }
    void write(const SharedText& text, std::function<void(bool, const std::string&)> done) override {
        const int id = asyncCalls.add([done](bool ok, const std::string& reason) { done(ok, reason); });
        heldText.hold(text);
        runtime().call<void>("fsaWrite", id);
    }
};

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

class WasmRandom final : public Random {
public:
    std::uint32_t next32() override { return static_cast<std::uint32_t>(runtime().call<double>("random32")); }
};

// The PDF library lives in the page (pdf-lib, evaluated on first use); layouts go in as JSON,
// files in and out as bytes (a view in, Base64 back).
// Streamed requests: the page calls httpEvent many times per id until the end or a failure.
std::map<int, HttpStream::Handlers> httpCalls;
int httpNext = 1;
class WasmHttpStream final : public HttpStream {
public:
    bool available() const override { return runtime().call<bool>("httpAvailable"); }
    bool startupCheckSuppressed() const override { return runtime().call<bool>("httpStartupSuppressed"); }
    int request(std::string_view url, std::string_view body, Handlers h) override {
        const int id = httpNext++;
        httpCalls[id] = std::move(h);
        page().call<void>("httpStreamRequest", id, s(url), s(body));
        return id;
    }
    void abort(int id) override {
        if (httpCalls.erase(id)) page().call<void>("httpAbort", id);
    }
};

class WasmPdf final : public Pdf {
public:
    void ensure(std::function<void(bool, std::string)> done) override {
        const int id = asyncCalls.add([done](bool ok, const std::string& payload) {
            if (done) done(ok, payload);
        });
        page().call<void>("pdfEnsure", id);
    }
    void build(std::string layoutJson, std::function<void(bool, std::string, std::string)> done) override {
        const int id = asyncCalls.add([done](bool ok, const std::string& payload) {
            if (!done) return;
            if (!ok) return done(false, {}, payload);
            auto bytes = base64Decode(payload);
            if (!bytes) return done(false, {}, "ungültige Antwort der PDF-Engine");
            done(true, std::move(*bytes), {});
        });
        page().call<void>("pdfBuild", id, layoutJson);
    }
    void readForm(std::string bytes, std::function<void(std::string)> done) override {
        const int id = asyncCalls.add([done](bool, const std::string& payload) {
            if (done) done(payload);
        });
        const val view(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
        page().call<void>("pdfReadForm", id, view);
    }
};

// fetch in the page; the answer comes back as {status, body} or the failure's reason.
class WasmHttp final : public Http {
public:
    void request(std::string method, std::string url, std::string headersJson, std::string body, int timeoutMs,
                 std::function<void(Response)> done) override {
        const int id = asyncCalls.add([done](bool ok, const std::string& payload) {
            if (!done) return;
            Response r;
            if (!ok) {
                r.error = payload;
                return done(std::move(r));
            }
            boost::json::error_code ec;
            const auto v = boost::json::parse(payload, ec);
            if (ec || !v.is_object()) {
                r.error = "ungültige Antwort";
                return done(std::move(r));
            }
            const auto& o = v.as_object();
            r.ok = true;
            if (auto* s = o.if_contains("status"); s && s->is_number()) r.status = static_cast<int>(s->to_number<double>());
            if (auto* b = o.if_contains("body"); b && b->is_string()) r.body = std::string(b->as_string());
            done(std::move(r));
        });
        page().call<void>("httpRequest", id, method, url, headersJson, body, timeoutMs);
    }
    std::string userAgent() override { return page().call<std::string>("userAgent"); }
    std::string pageUrl() override { return page().call<std::string>("pageUrl"); }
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
    WasmLayout layout;
    WasmClipboard clipboard;
    WasmOpener opener;
    WasmRichText richText;
    WasmFileChooser fileChooser;
    WasmRandom random;
    WasmPrinter printer;
    WasmFolder folder;
    WasmPdf pdf;
    WasmHttp http;
    WasmHttpStream httpStream;
    Core core{Ports{dom, host, timers, clock, storage, files, crypto, images, dialogs, layout, clipboard, opener,
                    richText, fileChooser, random, printer, folder, pdf, http, httpStream}};
};
std::unique_ptr<Adapters> core;

// Every entry from the page is one entry of the core (what it changed is known per entry) and
// ends by sending the collected DOM patch. An event's own code starts in Core::onEvent; a
// timer's or a reply's starts at once.
struct PatchOnReturn {
    explicit PatchOnReturn(bool runsCode = true) {
        if (!core) return;
        core->core.texts.beginEntry();
        if (runsCode) core->core.texts.handlerStarts();
    }
    ~PatchOnReturn() {
        heldText.release();
        if (!core) return;
        core->core.texts.endEntry();
        core->dom.flush();
    }
};

void start() {
    PartTexts::entriesExact = true;
    core = std::make_unique<Adapters>();
    PatchOnReturn p;
    core->core.boot();
}
// True when the runtime should prevent the browser's default action.
bool dispatchEvent(const std::string& json) {
    PatchOnReturn p(false);
    return core ? core->core.onEvent(json).preventDefault : false;
}
void hostReply(int id, bool ok, const std::string& value) {
    PatchOnReturn p;
    if (core) asyncCalls.reply(id, ok, value);
}
void timerFired(int id) {
    PatchOnReturn p;
    if (core) core->timers.fired(id);
}
bool flush() {
    PatchOnReturn p;
    return core ? core->core.flush() : false;
}
bool unsaved() { return core && core->core.persist.fileState() != Persistence::FileState::Written; }
std::string saveProblem() { return core ? core->core.persist.saveProblem() : std::string(); }
// kind 0: response with `status`; 1: a text piece; 2: end of body; 3: failure (`status` = HttpFailure).
void httpEvent(int id, int kind, int status, const std::string& text) {
    PatchOnReturn p;
    if (!core) return;
    auto it = httpCalls.find(id);
    if (it == httpCalls.end()) return;
    if (kind == 0) {
        if (auto f = it->second.response) f(status);
    } else if (kind == 1) {
        if (auto f = it->second.chunk) f(text);
    } else {
        auto h = std::move(it->second);
        httpCalls.erase(it);
        if (kind == 2 && h.end) h.end();
        if (kind == 3 && h.fail) h.fail(HttpFailure(status));
    }
}
void asyncReply(int id, bool ok, const std::string& payload) {
    PatchOnReturn p;
    if (core) asyncCalls.reply(id, ok, payload);
}
// A crypto result: the page holds `length` bytes under the call id, or failed (length < 0).
void cryptoReply(int id, int length) {
    PatchOnReturn p;
    auto it = cryptoCalls.find(id);
    if (it == cryptoCalls.end()) return;
    auto done = std::move(it->second);
    cryptoCalls.erase(it);
    std::optional<std::string> out;
    if (length >= 0) {
        out.emplace(std::size_t(length), '\0');
        runtime().call<void>("cryptoTake", id,
                             val(emscripten::typed_memory_view(out->size(), reinterpret_cast<unsigned char*>(out->data()))));
    }
    if (core && done) done(std::move(out));
}
// A host reply of one text: the page holds it under the call id (units ≥ 0) or had none (-1).
void hostReplyText(int id, bool ok, int units, const std::string& error) {
    PatchOnReturn p;
    auto it = textCalls.find(id);
    if (it == textCalls.end()) return;
    auto done = std::move(it->second);
    textCalls.erase(it);
    std::optional<std::string> text;
    if (ok && units >= 0) text = takeText(id, units);
    if (core && done) done(ok, std::move(text), error);
}
// The benchmark's record, handed over like a storage copy (slot 0).
void benchLoad(int units) {
    PatchOnReturn p;
    core->core.benchmarkLoad(takeText(0, units));
}
bool benchSave() {
    PatchOnReturn p;
    return core->core.benchmarkSave();
}
void benchEncrypt(const std::string& password) {
    PatchOnReturn p;
    core->core.benchmarkEncrypt(password);
}
bool benchEncrypted() { return core && core->core.benchmarkEncrypted(); }
void benchUnlock(int units, const std::string& password) {
    PatchOnReturn p;
    core->core.benchmarkUnlock(takeText(0, units), password);
}
bool benchUnlocked() { return core && core->core.benchmarkUnlocked(); }
double benchUndo(int steps) {
    PatchOnReturn p;
    return double(core->core.benchmarkUndo(steps));
}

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
    emscripten::function("httpEvent", &meridal::httpEvent);
    emscripten::function("hostReplyText", &meridal::hostReplyText);
    emscripten::function("cryptoReply", &meridal::cryptoReply);
    emscripten::function("benchLoad", &meridal::benchLoad);
    emscripten::function("benchSave", &meridal::benchSave);
    emscripten::function("benchUndo", &meridal::benchUndo);
    emscripten::function("benchEncrypt", &meridal::benchEncrypt);
    emscripten::function("benchEncrypted", &meridal::benchEncrypted);
    emscripten::function("benchUnlock", &meridal::benchUnlock);
    emscripten::function("benchUnlocked", &meridal::benchUnlocked);
}
