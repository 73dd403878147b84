#pragma once
// Recording fakes of the core's ports, and a core wired to them, for native tests.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/core.hpp"

namespace meridal::test {

// Like the page, each timer and host answer is an entry of its own into the core.
inline PartTexts* entryTexts = nullptr;
struct FakeEntry {
    FakeEntry() {
        if (!entryTexts) return;
        entryTexts->beginEntry();
        entryTexts->handlerStarts();
    }
    ~FakeEntry() {
        if (entryTexts) entryTexts->endEntry();
    }
    FakeEntry(const FakeEntry&) = delete;
    FakeEntry& operator=(const FakeEntry&) = delete;
};

struct FakeClock final : Clock {
    std::int64_t now = 1765800000000;  // 2025-12-15T12:00:00Z
    int offset = 60;
    std::int64_t nowMs() const override { return now; }
    int utcOffsetMinutes(std::int64_t) const override { return offset; }
};

struct FakeTimers final : Timers {
    explicit FakeTimers(FakeClock& c) : clock(c) {}
    struct Pending {
        std::int64_t due;
        std::uint64_t seq;
        std::function<void()> fn;
        bool frame = false;
    };
    FakeClock& clock;
    std::map<std::string, Pending, std::less<>> pending;
    std::uint64_t seq = 0;
    void start(std::string_view name, int ms, std::function<void()> fn) override {
        pending[std::string(name)] = {clock.now + ms, seq++, std::move(fn)};
    }
    // A frame passes at the current time: `advance` (by any amount, 0 too) runs it.
    void afterFrame(std::string_view name, std::function<void()> fn) override {
        pending[std::string(name)] = {clock.now, seq++, std::move(fn), true};
    }
    void cancel(std::string_view name) override {
        if (auto it = pending.find(name); it != pending.end()) pending.erase(it);
    }
    bool has(std::string_view name) const { return pending.find(name) != pending.end(); }
    // Moves the clock forward, firing due timers in time order.
    void advance(std::int64_t ms);
    // One painted frame: runs what waited for it (not what those callbacks schedule anew).
    void flushFrames();
};

struct FakeDom final : Dom {
    std::map<std::string, std::string, std::less<>> html, text, values, styles;
    std::map<std::string, std::string, std::less<>> attrs;  // selector + "|" + name
    std::map<std::string, bool, std::less<>> classes;        // selector + "|" + class
    std::string title;
    std::vector<std::string> focused;
    void setHtml(std::string_view id, std::string_view h) override { html[std::string(id)] = std::string(h); }
    void setTitle(std::string_view t) override { title = std::string(t); }
    void setInnerHtml(std::string_view s, std::string_view h) override { html[std::string(s)] = std::string(h); }
    void setText(std::string_view s, std::string_view t) override { text[std::string(s)] = std::string(t); }
    void setAttr(std::string_view s, std::string_view n, std::string_view v) override {
        attrs[std::string(s) + "|" + std::string(n)] = std::string(v);
    }
    void removeAttr(std::string_view s, std::string_view n) override { attrs.erase(std::string(s) + "|" + std::string(n)); }
    void setClass(std::string_view s, std::string_view c, bool on) override {
        classes[std::string(s) + "|" + std::string(c)] = on;
    }
    void setValue(std::string_view s, std::string_view v) override { values[std::string(s)] = std::string(v); }
    void setStyle(std::string_view s, std::string_view p, std::string_view v) override {
        styles[std::string(s) + "|" + std::string(p)] = std::string(v);
    }
    void focus(std::string_view s) override { focused.emplace_back(s); }
    struct Scroll {
        std::string selector;
        ScrollAlign align;
        bool highlight;
    };
    std::vector<Scroll> scrolls;
    void scrollIntoView(std::string_view s, ScrollAlign a, bool hl) override { scrolls.push_back({std::string(s), a, hl}); }
    void scrollToTop() override {}
    double measureHeight(std::string_view) override { return 108; }
    // Recorded as the equivalent single selectors: `[data-card="X"]|is-hidden`.
    void setClassKeyed(std::string_view, std::string_view attr, std::string_view cls,
                       const std::vector<std::pair<std::string, bool>>& keys) override {
        for (const auto& [k, on] : keys)
            classes["[data-" + std::string(attr) + "=\"" + k + "\"]|" + std::string(cls)] = on;
    }
    std::map<std::string, std::string, std::less<>> tips;
    void setTips(const std::vector<std::pair<std::string, std::string>>& t) override {
        for (const auto& [k, v] : t) tips[k] = v;
    }
    struct Rows {
        int height = 0;
        std::vector<std::string> rows;
        bool varying = false;  // setVaryingRows: `height` is the estimate
    };
    std::map<std::string, Rows, std::less<>> rows;
    void setRows(std::string_view id, int h, const std::vector<std::string>& r) override { rows[std::string(id)] = {h, r}; }
    void setVaryingRows(std::string_view id, int h, const std::vector<std::string>& r) override {
        rows[std::string(id)] = {h, r, true};
    }
    void setRow(std::string_view id, std::size_t i, std::string_view html) override {
        auto it = rows.find(id);
        if (it != rows.end() && i < it->second.rows.size()) it->second.rows[i] = std::string(html);
    }
    std::map<std::string, std::vector<bool>, std::less<>> shownRows;
    void setRowsShown(std::string_view id, const std::vector<bool>& shown) override { shownRows[std::string(id)] = shown; }
    int readyCalls = 0;
    void ready() override { ++readyCalls; }
    bool hasAttr(const std::string& sel, const std::string& name) const { return attrs.count(sel + "|" + name) > 0; }
    bool hasClass(const std::string& sel, const std::string& cls) const {
        auto it = classes.find(sel + "|" + cls);
        return it != classes.end() && it->second;
    }
};

struct FakeHost final : Host {
    struct Call {
        std::string op, args;  // args hold a separately passed text too
        Callback done;
        TextCallback textDone;
        SharedText text;       // the text passed apart from args, if any
        // Answers the call as the bridge would: (ok, valueJson) or, on failure, (false, reason).
        void answer(bool ok, const std::string& value) const;
    };
    bool isPresent = false;
    std::vector<Call> calls;
    // When set, answers every call at once: (op, args) → (ok, valueJson or failure reason).
    std::function<std::pair<bool, std::string>(const std::string&, const std::string&)> responder;
    // Operations the responder leaves unanswered: the test answers them through `calls`.
    std::set<std::string, std::less<>> held;
    bool present() const override { return isPresent; }
    void invoke(std::string_view op, std::string_view args, Callback done) override {
        record({std::string(op), std::string(args), std::move(done), nullptr, nullptr});
    }
    void invokeWithText(std::string_view op, std::string_view args, std::string_view key, const SharedText& text,
                        Callback done) override;
    void invokeForText(std::string_view op, std::string_view args, TextCallback done) override {
        record({std::string(op), std::string(args), nullptr, std::move(done), nullptr});
    }
    std::vector<const Call*> callsOf(const std::string& op) const {
        std::vector<const Call*> r;
        for (const auto& c : calls)
            if (c.op == op) r.push_back(&c);
        return r;
    }

private:
    void record(Call c) {
        calls.push_back(std::move(c));
        if (responder && !held.count(calls.back().op)) {
            const Call copy = calls.back();  // the callback may record further calls
            auto [ok, v] = responder(copy.op, copy.args);
            copy.answer(ok, v);
        }
    }
};

struct FakeStorage final : Storage {
    std::map<std::string, std::string, std::less<>> items;
    bool full = false;
    int writes = 0;
    std::map<std::string, int, std::less<>> writesOf;  // by key
    std::optional<std::string> get(std::string_view k) override {
        auto it = items.find(k);
        if (it == items.end()) return std::nullopt;
        return it->second;
    }
    bool set(std::string_view k, std::string_view v) override {
        ++writes;
        ++writesOf[std::string(k)];
        if (full) return false;
        items[std::string(k)] = std::string(v);
        return true;
    }
    void remove(std::string_view k) override {
        if (auto it = items.find(k); it != items.end()) items.erase(it);
    }
};

struct FakeFiles final : Files {
    struct Download {
        std::string name, content, mime;
    };
    std::vector<Download> downloads;
    bool fail = false;
    bool download(std::string_view n, std::string_view c, std::string_view m) override {
        if (fail) return false;
        downloads.push_back({std::string(n), std::string(c), std::string(m)});
        return true;
    }
};

// A reversible stand-in for AES-GCM: a keystream from key and IV, and a 16-byte tag over both
// and the plain text, so a wrong key or a changed byte fails to decrypt as the real one does.
// With `defer` set, encryptions wait in `pendingEncrypts` until the test completes them.
struct FakeCrypto final : Crypto {
    bool present = true;
    bool failDerive = false, failEncrypt = false;
    bool defer = false;
    std::vector<std::function<void()>> pendingEncrypts;
    std::map<int, std::string> keys;  // handle → what the key was derived from
    std::vector<int> derivedIterations;
    int nextKey = 1;
    std::uint32_t randomState = 7;
    bool suppressOffer = true;  // tests of the first-run offer switch it on
    bool available() const override { return present; }
    bool offerSuppressed() const override { return suppressOffer; }
    void deriveKey(std::string_view password, std::string_view salt, int iterations, std::function<void(int)> done) override {
        derivedIterations.push_back(iterations);
        if (failDerive) return done(0);
        const int id = nextKey++;
        keys[id] = std::string(password) + '\x1f' + std::string(salt) + '\x1f' + std::to_string(iterations);
        done(id);
    }
    static std::string stream(const std::string& key, std::string_view iv, std::size_t n) {
        std::string out(n, '\0');
        std::uint64_t h = std::hash<std::string>{}(key + std::string(iv));
        for (std::size_t i = 0; i < n; ++i) {
            h = h * 6364136223846793005ull + 1442695040888963407ull;
            out[i] = static_cast<char>(h >> 56);
        }
        return out;
    }
    static std::string tag(const std::string& key, std::string_view iv, std::string_view plain) {
        const std::uint64_t a = std::hash<std::string>{}(key + "|" + std::string(iv) + "|" + std::string(plain));
        const std::uint64_t b = std::hash<std::string>{}(std::string(plain) + "#" + key);
        std::string t(16, '\0');
        for (int i = 0; i < 8; ++i) t[std::size_t(i)] = static_cast<char>(a >> (8 * i)), t[std::size_t(8 + i)] = static_cast<char>(b >> (8 * i));
        return t;
    }
    void encrypt(int key, std::string_view iv, std::string_view plain, Bytes done) override {
        auto it = keys.find(key);
        std::optional<std::string> out;
        if (it != keys.end() && !failEncrypt) {
            std::string ks = stream(it->second, iv, plain.size());
            std::string ct(plain);
            for (std::size_t i = 0; i < ct.size(); ++i) ct[i] = static_cast<char>(ct[i] ^ ks[i]);
            out = ct + tag(it->second, iv, plain);
        }
        if (!defer) return done(std::move(out));
        pendingEncrypts.push_back([done, out]() mutable {
            FakeEntry entry;
            done(std::move(out));
        });
    }
    void decrypt(int key, std::string_view iv, std::string_view data, Bytes done) override {
        auto it = keys.find(key);
        if (it == keys.end() || data.size() < 16) return done(std::nullopt);
        std::string ks = stream(it->second, iv, data.size() - 16);
        std::string plain(data.substr(0, data.size() - 16));
        for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(plain[i] ^ ks[i]);
        if (tag(it->second, iv, plain) != data.substr(data.size() - 16)) return done(std::nullopt);
        done(std::move(plain));
    }
    void dropKey(int key) override { keys.erase(key); }
    std::string randomBytes(std::size_t n) override {
        std::string out(n, '\0');
        for (auto& c : out) c = static_cast<char>((randomState = randomState * 1103515245u + 12345u) >> 16);
        return out;
    }
};

struct FakeImages final : Images {
    std::vector<Picked> next;  // what the next pick returns
    int picks = 0;
    bool decodeFails = false;
    std::vector<std::string> compressed;
    // While set, compressions wait in `heldCompress` until the test runs them.
    bool holdCompress = false;
    std::vector<std::function<void()>> heldCompress;
    void pick(std::function<void(std::vector<Picked>)> done) override {
        ++picks;
        done(next);
    }
    void compress(std::string dataUrl, int maxSide, double quality, std::function<void(bool, std::string)> done) override {
        compressed.push_back(dataUrl);
        if (holdCompress) {
            heldCompress.push_back([this, dataUrl, maxSide, quality, done] {
                holdCompress = false;
                compress(dataUrl, maxSide, quality, done);
                holdCompress = true;
                compressed.pop_back();
            });
            return;
        }
        if (decodeFails) return done(false, "");
        done(true, "data:image/jpeg;base64,KOMPRIMIERT:" + dataUrl.substr(dataUrl.find(',') + 1) + ":" +
                       std::to_string(maxSide) + ":" + std::to_string(quality).substr(0, 3));
    }
    // Rasterised SVGs: what was asked, and what the next answer is.
    std::vector<std::pair<std::string, double>> rastered;
    SvgRaster rasterResult = SvgRaster::Ok;
    std::string rasterDataUrl = "data:image/png;base64,iVBORw0KGgpGQUtF";  // the PNG signature, then "FAKE"
    void svgToPng(std::string svg, double scale, std::function<void(SvgRaster, std::string)> done) override {
        rastered.emplace_back(std::move(svg), scale);
        done(rasterResult, rasterResult == SvgRaster::Ok ? rasterDataUrl : std::string());
    }
};

struct FakeDialogs final : Dialogs {
    std::vector<std::optional<std::string>> answers;  // consumed in order
    std::vector<std::string> asked;
    std::vector<bool> confirms;  // answers of confirm, consumed in order; false when none is left
    std::vector<std::string> confirmAsked;
    bool confirm(std::string_view message) override {
        confirmAsked.emplace_back(message);
        if (confirms.empty()) return false;
        const bool a = confirms.front();
        confirms.erase(confirms.begin());
        return a;
    }
    std::optional<std::string> prompt(std::string_view message, std::string_view) override {
        asked.emplace_back(message);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

struct FakeLayout final : Layout {
    std::map<std::string, std::string, std::less<>> tracked;  // CSS variable → selector
    void trackHeight(std::string_view sel, std::string_view var) override { tracked[std::string(var)] = std::string(sel); }
};

struct FakeClipboard final : Clipboard {
    std::vector<std::string> copied;
    bool refuse = false;
    void copyText(std::string text, std::function<void(bool)> done) override {
        if (!refuse) copied.push_back(std::move(text));
        if (done) done(!refuse);
    }
};

struct FakeOpener final : Opener {
    std::vector<std::string> opened;
    void openExternal(std::string_view url) override { opened.emplace_back(url); }
};

struct FakeRichText final : RichText {
    std::vector<std::pair<std::string, std::string>> commands;
    void exec(std::string_view c, std::string_view v) override { commands.emplace_back(c, v); }
    // The editable areas' HTML by selector, as the page would hand it back.
    std::map<std::string, std::string, std::less<>> areas;
    int sanitized = 0;
    std::string sanitize(std::string_view html) override {
        ++sanitized;
        return std::string(html);
    }
    std::optional<std::string> html(std::string_view selector) override {
        auto it = areas.find(selector);
        if (it == areas.end()) return std::nullopt;
        return it->second;
    }
};

struct FakePrinter final : Printer {
    bool root = true;
    int prints = 0;
    std::function<void()> afterPrint;  // the pending print's notification
    bool hasPrintRoot() override { return root; }
    void print(std::function<void()> done) override {
        ++prints;
        afterPrint = std::move(done);
    }
};

struct FakeFileChooser final : FileChooser {
    std::optional<Picked> next;  // what the next pick answers
    std::vector<std::string> accepts;
    void pick(std::string_view accept, std::function<void(std::optional<Picked>)> done) override {
        accepts.emplace_back(accept);
        if (done) done(next);
    }
};

// A fixed sequence: runs repeat, consecutive values differ.
struct FakeRandom final : Random {
    std::uint32_t state = 20261216;
    std::uint32_t next32() override { return state = state * 1664525u + 1013904223u; }
};

// A folder of the browser file mode: its data file as a text, answers at once unless held.
struct FakeFolder final : Folder {
    bool isAvailable = false;
    Restore remembered = Restore::None;
    std::string name = "Team";
    bool pickChosen = true;
    std::optional<std::string> file;   // the folder's vds10100-data.json
    bool failWrites = false;
    int writes = 0;
    bool available() const override { return isAvailable; }
    void restore(std::function<void(Restore, std::string)> done) override { done(remembered, name); }
    void pick(std::function<void(bool, std::string)> done) override { done(pickChosen, name); }
    bool failRead = false;
    void read(std::function<void(bool, std::optional<std::string>)> done) override {
        if (failRead) return done(false, std::nullopt);
        done(true, file);
    }
    void write(const SharedText& text, std::function<void(bool, const std::string&)> done) override {
        ++writes;
        if (failWrites) return done(false, "Zugriff auf den Ordner verweigert");
        file = *text;
        done(true, "");
    }
};

// Answers at once: `build` hands back the layout itself as the "bytes", `readForm` what the
// test put into `nextForm`.
struct FakePdf final : Pdf {
    bool available = true;
    int ensures = 0;
    std::vector<std::string> layouts;
    std::string nextForm = R"({"status":"damaged"})";
    std::vector<std::string> readBytes;
    void ensure(std::function<void(bool, std::string)> done) override {
        ++ensures;
        done(available, available ? "" : "PDF-Engine nicht verfügbar");
    }
    void build(std::string layoutJson, std::function<void(bool, std::string, std::string)> done) override {
        layouts.push_back(layoutJson);
        done(true, "%PDF-1.7 fake " + layoutJson, "");
    }
    void readForm(std::string bytes, std::function<void(std::string)> done) override {
        readBytes.push_back(bytes);
        done(nextForm);
    }
};

// Records every request; a test answers through `calls` unless `responder` answers at once.
struct FakeHttp final : Http {
    struct Call {
        std::string method, url, headers, body;
        int timeoutMs = 0;
        std::function<void(Response)> done;
    };
    std::vector<Call> calls;
    std::function<Response(const Call&)> responder;
    std::string agent = "Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0";
    std::string page = "file:///home/jonas/Downloads/meridal/index.html";
    std::string userAgent() override { return agent; }
    std::string pageUrl() override { return page; }
    void request(std::string m, std::string u, std::string h, std::string b, int t,
                 std::function<void(Response)> done) override {
        calls.push_back({std::move(m), std::move(u), std::move(h), std::move(b), t, std::move(done)});
        if (responder) {
            const Call copy = calls.back();
            copy.done(responder(copy));
        }
    }
};

// A core on fakes. `boot()` runs the real start-up path.
// Records streamed requests; a test answers them through the kept handlers.
struct FakeHttpStream final : HttpStream {
    struct Call {
        int id;
        std::string url, body;
        Handlers h;
        bool aborted = false;
    };
    bool isAvailable = false;  // the tests of the assistant switch it on
    std::vector<Call> calls;
    bool available() const override { return isAvailable; }
    int request(std::string_view url, std::string_view body, Handlers h) override {
        const int id = int(calls.size()) + 1;
        calls.push_back({id, std::string(url), std::string(body), std::move(h)});
        return id;
    }
    void abort(int id) override {
        if (id >= 1 && id <= int(calls.size())) calls[std::size_t(id - 1)].aborted = true;
    }
    Call& last() { return calls.back(); }
};

struct TestApp {
    FakeClock clock;
    FakeTimers timers{clock};
    FakeDom dom;
    FakeHost host;
    FakeStorage storage;
    FakeFiles files;
    FakeCrypto crypto;
    FakeImages images;
    FakeDialogs dialogs;
    FakeLayout layout;
    FakeClipboard clipboard;
    FakeOpener opener;
    FakeRichText richText;
    FakeFileChooser fileChooser;
    FakeRandom random;
    FakePrinter printer;
    FakeFolder folder;
    FakePdf pdf;
    FakeHttp http;
    FakeHttpStream httpStream;
    std::unique_ptr<Core> core;

    explicit TestApp(bool inHost = false) { host.isPresent = inHost; }
    // Like the browser, a frame is painted after every event the helpers below send.
    bool framesAfterEvents = true;
    // Every kept record text is checked against a fresh one (off for benchmarks).
    bool verifyTexts = true;
    Core& make() {
        core = std::make_unique<Core>(Ports{dom, host, timers, clock, storage, files, crypto, images, dialogs, layout,
                                           clipboard, opener, richText, fileChooser, random, printer, folder, pdf, http, httpStream});
        PartTexts::entriesExact = true;
        PartTexts::verify = verifyTexts;
        entryTexts = &core->texts;
        return *core;
    }
    ~TestApp() {
        if (core && entryTexts == &core->texts) entryTexts = nullptr;
    }
    Core& boot() {
        make().boot();
        return *core;
    }
    // A DOM event as the runtime would send it.
    EventResult event(const std::string& type, std::vector<EventNode> chain, std::optional<std::string> value = std::nullopt);
    EventResult key(const std::string& key, bool ctrl, bool shift = false, bool editable = false);
    std::string toast() const;
    std::string storedRecord() { return storage.get(STORAGE_KEY).value_or(""); }
};

// How often `needle` stands in `hay` (overlapping matches counted).
inline std::size_t occurrences(const std::string& hay, const std::string& needle) {
    std::size_t n = 0;
    for (auto p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
}
EventNode node(std::string tag, std::map<std::string, std::string, std::less<>> data, std::string id = {});

}  // namespace meridal::test
