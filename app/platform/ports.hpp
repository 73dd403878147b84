#pragma once
// The core's only ways out: small interfaces implemented by the WebAssembly runtime
// adapters in the page and by recording fakes in the native tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace meridal {

// Elements are addressed by CSS selector ("#view-audit", "[data-tab]"); every call
// applies to all matches and silently does nothing when nothing matches.
class Dom {
public:
    virtual ~Dom() = default;
    // Replaces the content of the element with this id by markup from the HTML builder.
    virtual void setHtml(std::string_view id, std::string_view html) = 0;
    virtual void setTitle(std::string_view title) = 0;
    // The same for every element matching a selector (a card's parts, addressed by data attribute).
    virtual void setInnerHtml(std::string_view selector, std::string_view html) = 0;
    virtual void setText(std::string_view selector, std::string_view text) = 0;
    virtual void setAttr(std::string_view selector, std::string_view name, std::string_view value) = 0;
    virtual void removeAttr(std::string_view selector, std::string_view name) = 0;
    virtual void setClass(std::string_view selector, std::string_view cls, bool on) = 0;
    virtual void setValue(std::string_view selector, std::string_view value) = 0;
    virtual void setStyle(std::string_view selector, std::string_view property, std::string_view value) = 0;
    virtual void focus(std::string_view selector) = 0;
    // Scrolls the first match into view; `highlight` flashes it briefly.
    virtual void scrollIntoView(std::string_view selector, bool highlight) = 0;
    virtual void scrollToTop() = 0;
    virtual double measureHeight(std::string_view selector) = 0;
};

// An immutable serialised text shared between the places it goes to (storage copy, data file).
// Adapters may keep their own decoded form of it while they hold the pointer.
using SharedText = std::shared_ptr<const std::string>;

// The web view's persistent key-value storage (the storage copy and the device-local values).
class Storage {
public:
    virtual ~Storage() = default;
    virtual std::optional<std::string> get(std::string_view key) = 0;
    // false when the storage refuses the value (full, disabled).
    virtual bool set(std::string_view key, std::string_view value) = 0;
    // The same for a shared text (the record): adapters may reuse its decoded form.
    virtual bool setShared(std::string_view key, const SharedText& value) { return set(key, *value); }
    virtual void remove(std::string_view key) = 0;
};

// Browser downloads (the fallback when the host is absent or fails).
class Files {
public:
    virtual ~Files() = default;
    virtual bool download(std::string_view name, std::string_view content, std::string_view mimeType) = 0;
};

// Images: the file picker and re-encoding on a canvas.
class Images {
public:
    struct Picked {
        std::string name;
        std::string dataUrl;
    };
    virtual ~Images() = default;
    virtual void pick(std::function<void(std::vector<Picked>)> done) = 0;
    // Longer side at most `maxSide` px (never enlarged), white background, JPEG at `quality`.
    // ok = false when the image could not be read or decoded; an image of unknown size or one
    // that would not encode comes back as read.
    virtual void compress(std::string dataUrl, int maxSide, double quality,
                          std::function<void(bool ok, std::string dataUrl)> done) = 0;
};

// The page's simple modal questions (native boxes in the desktop host).
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual std::optional<std::string> prompt(std::string_view message, std::string_view defaultValue) = 0;
};

// WebCrypto (AES-256-GCM, PBKDF2); the encryption feature supplies the calls it needs.
class Crypto {
public:
    virtual ~Crypto() = default;
    virtual bool available() const = 0;
};

// The desktop host's bridge. Results arrive later through the callback.
class Host {
public:
    using Callback = std::function<void(bool ok, const std::string& valueJson)>;
    // For commands that answer with one large text (load_db): `text` is the reply when it is a
    // string, none for null; on failure `error` is the host's reason.
    using TextCallback = std::function<void(bool ok, std::optional<std::string> text, const std::string& error)>;
    virtual ~Host() = default;
    virtual bool present() const = 0;
    virtual void invoke(std::string_view op, std::string_view argsJson, Callback done) = 0;
    // `argsJson` plus the argument `key` = `text`, which travels apart from the JSON (a record
    // of many megabytes is neither escaped nor copied on the way to the bridge).
    virtual void invokeWithText(std::string_view op, std::string_view argsJson, std::string_view key,
                                const SharedText& text, Callback done) = 0;
    virtual void invokeForText(std::string_view op, std::string_view argsJson, TextCallback done) = 0;
};

// Named, restartable timers: starting a name again replaces the pending one.
class Timers {
public:
    virtual ~Timers() = default;
    virtual void start(std::string_view name, int ms, std::function<void()> fn) = 0;
    // Runs `fn` after the next painted frame (animation frame, then a task), so work that
    // follows a click never delays the click's own repaint. Same naming as `start`; `cancel`
    // cancels either kind.
    virtual void afterFrame(std::string_view name, std::function<void()> fn) = 0;
    virtual void cancel(std::string_view name) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;                              // Unix epoch, UTC
    virtual int utcOffsetMinutes(std::int64_t epochMs) const = 0;        // local time zone, east positive
};

struct Ports {
    Dom& dom;
    Host& host;
    Timers& timers;
    Clock& clock;
    Storage& storage;
    Files& files;
    Crypto& crypto;
    Images& images;
    Dialogs& dialogs;
};

}  // namespace meridal
