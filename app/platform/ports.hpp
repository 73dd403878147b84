#pragma once
// The core's only ways out: small interfaces implemented by the WebAssembly runtime
// adapters in the page and by recording fakes in the native tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace meridal {

// Where scrollIntoView puts the element: at the top (below the sticky header), in the middle,
// or as little scrolling as makes it visible.
enum class ScrollAlign { Start, Center, Nearest };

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
    // Scrolls the first match into view; `highlight` flashes it briefly. "#<list id> <selector>"
    // also finds a row of a windowed list that is not mounted: the page mounts it first.
    virtual void scrollIntoView(std::string_view selector, ScrollAlign align, bool highlight) = 0;
    virtual void scrollToTop() = 0;
    virtual double measureHeight(std::string_view selector) = 0;
    // Inside the first match of `container`, the elements whose data attribute `attr` holds one
    // of the keys get class `cls` on or off: one lookup for a whole filter change.
    virtual void setClassKeyed(std::string_view container, std::string_view attr, std::string_view cls,
                               const std::vector<std::pair<std::string, bool>>& keys) = 0;
    // Tooltip texts by key: an element with data-tip="<key>" shows the text when pointed at,
    // so long lists carry a short key instead of a copy of the text per element.
    virtual void setTips(const std::vector<std::pair<std::string, std::string>>& tips) = 0;
    // A long list: the page keeps every row's markup and puts only the rows near the viewport
    // into the element with this id, each `rowHeight` CSS px high; a row holding the focus stays.
    virtual void setRows(std::string_view id, int rowHeight, const std::vector<std::string>& rows) = 0;
    // The same for rows of differing heights (cards that open to their detail): the page measures
    // each mounted row; rows never mounted count as high as most measured ones, `estimate` before.
    // A row is patched like any element while mounted and handed back with setRow.
    virtual void setVaryingRows(std::string_view id, int estimate, const std::vector<std::string>& rows) = 0;
    // A row the user changed in place: the page keeps the markup for when it is mounted again.
    virtual void setRow(std::string_view id, std::size_t index, std::string_view html) = 0;
    // Which rows of that list show (a filter); the others take no space.
    virtual void setRowsShown(std::string_view id, const std::vector<bool>& shown) = 0;
    // The first complete view is in the document; the page records when it was painted.
    virtual void ready() = 0;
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

// Browser downloads. `content` is bytes and arrives in the file unchanged (a byte-order mark,
// PNG or PDF data); false when the page could not offer the download.
class Files {
public:
    virtual ~Files() = default;
    virtual bool download(std::string_view name, std::string_view content, std::string_view mimeType) = 0;
};

// The outcome of rasterising an SVG: the PNG data URL, or the image that would not load, or
// a canvas that would not encode.
enum class SvgRaster { Ok, Unreadable, Failed };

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
    // An SVG document drawn at `scale` times its size on white, as the canvas's PNG data URL
    // (which the core still checks: an oversized canvas answers "data:,").
    virtual void svgToPng(std::string svg, double scale, std::function<void(SvgRaster result, std::string dataUrl)> done) = 0;
};

// The page's simple modal questions (native boxes in the desktop host).
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual std::optional<std::string> prompt(std::string_view message, std::string_view defaultValue) = 0;
    // A two-way question: true for "OK", false for "Abbrechen".
    virtual bool confirm(std::string_view message) = 0;
};

// WebCrypto: PBKDF2-HMAC-SHA-256 and AES-256-GCM. The derived key never leaves the page: it is a
// non-exportable key object there, and the core holds only its handle. Bytes are raw (no Base64).
class Crypto {
public:
    using Bytes = std::function<void(std::optional<std::string>)>;
    virtual ~Crypto() = default;
    virtual bool available() const = 0;
    // A 256-bit AES-GCM key from the UTF-8 password; `done` gets its handle, 0 when derivation failed.
    virtual void deriveKey(std::string_view password, std::string_view salt, int iterations,
                           std::function<void(int key)> done) = 0;
    // Ciphertext followed by the 16-byte tag; none on failure.
    virtual void encrypt(int key, std::string_view iv, std::string_view plain, Bytes done) = 0;
    // The plain bytes; none when the key is wrong or the data are damaged.
    virtual void decrypt(int key, std::string_view iv, std::string_view data, Bytes done) = 0;
    virtual void dropKey(int key) = 0;
    // Bytes from the cryptographic random source.
    virtual std::string randomBytes(std::size_t n) = 0;
    // Test switch of the page tests: they start without the first-run offer of encryption.
    virtual bool offerSuppressed() const { return false; }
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

// Sizes the style sheet follows. The runtime keeps the CSS variable `cssVariable` on the root
// element equal to the border-box height of the first element matching `selector`, in that
// element's own CSS px (not scaled by the page zoom), and updates it whenever the size changes.
// Tracking the same variable again replaces the earlier element.
class Layout {
public:
    virtual ~Layout() = default;
    virtual void trackHeight(std::string_view selector, std::string_view cssVariable) = 0;
};

// The system clipboard; ok = false when the page may not write to it.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void copyText(std::string text, std::function<void(bool ok)> done) = 0;
};

// Opens an address in a new browser window (outside the desktop host, which has open_url).
class Opener {
public:
    virtual ~Opener() = default;
    virtual void openExternal(std::string_view url) = 0;
};

// Rich-text commands on the focused editable area, in the browser's editing vocabulary:
// "bold", "italic", "underline", "insertUnorderedList", "insertOrderedList",
// "formatBlock" with "h2" / "h3" / "p", "removeFormat", "undo", "redo". Does nothing while
// no editable area has the focus. Toolbar buttons keep the editor's focus and selection when
// they carry `data-keepfocus` (the runtime then suppresses the focus change on mouse-down).
class RichText {
public:
    virtual ~RichText() = default;
    virtual void exec(std::string_view command, std::string_view value) = 0;
    // Document markup as the page's one sanitising policy leaves it: the library's elements,
    // u, a, b, i, div, span; class, colspan, rowspan and http(s)/mailto/tel links (opened in a
    // new window); no ids, data attributes, styles, images or scripts.
    virtual std::string sanitize(std::string_view html) = 0;
    // The sanitised HTML of the editable area matching `selector`; none when there is none.
    virtual std::optional<std::string> html(std::string_view selector) = 0;
};

// The web view's print function over the print root (a hidden container that only the print
// styles show). `afterPrint` runs when the page reports that printing has finished.
class Printer {
public:
    virtual ~Printer() = default;
    virtual bool hasPrintRoot() = 0;
    virtual void print(std::function<void()> afterPrint) = 0;
};

// The file chooser for import files. `accept` is the input's filter (".csv,text/csv").
// Answers the file's name and its bytes as read (no decoding), or nullopt when the user
// cancelled or the file could not be read.
class FileChooser {
public:
    struct Picked {
        std::string name;
        std::string bytes;
        bool unreadable = false;  // chosen, but its bytes could not be read
    };
    virtual ~FileChooser() = default;
    virtual void pick(std::string_view accept, std::function<void(std::optional<Picked>)> done) = 0;
};

// Random numbers for identifiers that must differ between exports (calendar event ids);
// the page's cryptographic source, a fixed sequence in the tests.
class Random {
public:
    virtual ~Random() = default;
    virtual std::uint32_t next32() = 0;
};

// The browser file mode: a folder the user connects through the browser's directory picker,
// remembered in the small local database "vds10100_fsa" (store "h", entry "dir").
class Folder {
public:
    enum class Restore { None, Granted, NeedsPermission, Failed };
    virtual ~Folder() = default;
    // Outside the desktop host, on a secure origin, with a read-write directory picker.
    virtual bool available() const = 0;
    // Looks up the remembered folder; Granted connects it (its name in `name`).
    virtual void restore(std::function<void(Restore, std::string name)> done) = 0;
    // The picker; `chosen` false when the user cancelled. A chosen folder is remembered.
    virtual void pick(std::function<void(bool chosen, std::string name)> done) = 0;
    // The folder's "vds10100-data.json": none when it does not exist (ok) or could not be read (not ok).
    virtual void read(std::function<void(bool ok, std::optional<std::string> text)> done) = 0;
    virtual void write(const SharedText& text, std::function<void(bool ok, const std::string& reason)> done) = 0;
};

// The PDF library with form support (AcroForm), loaded on first use. The core lays the page
// out; the port draws it, fills the fields and reads a form back.
class Pdf {
public:
    virtual ~Pdf() = default;
    // Loads and initialises the library once; `error` is the German reason on failure.
    virtual void ensure(std::function<void(bool ok, std::string error)> done) = 0;
    // Draws a layout (see lfPdfLayoutJson) and answers the file's bytes.
    virtual void build(std::string layoutJson, std::function<void(bool ok, std::string bytes, std::string error)> done) = 0;
    // Reads the form fields of a file: JSON {"status": "ok" | "encrypted" | "damaged",
    // "fields": {name: value}}; radio groups give the selected option, lists the first
    // selected entry, check boxes "yes" or "no".
    virtual void readForm(std::string bytes, std::function<void(std::string resultJson)> done) = 0;
};

// HTTP from the page (outside the desktop host, whose bridge has http_request): no cache, no
// credentials, aborted after `timeoutMs` including the body. `ok` false: no answer at all
// (network, time-out, refused by the page's policy); otherwise the status and the body text.
class Http {
public:
    struct Response {
        bool ok = false;
        int status = 0;
        std::string body;
        std::string error;
    };
    virtual ~Http() = default;
    virtual void request(std::string method, std::string url, std::string headersJson, std::string body,
                         int timeoutMs, std::function<void(Response)> done) = 0;
    // What a report to the maker names about the client: the web view's user agent and the
    // page's address.
    virtual std::string userAgent() = 0;
    virtual std::string pageUrl() = 0;
};

// Plain HTTP requests of the page (fetch), read as a stream: the local language-model server.
// One request gets many answers under its id: the status once, then decoded text pieces (a
// UTF-8 sequence split between network chunks arrives whole), then the end or one failure.
// After `abort` no handler runs any more.
enum class HttpFailure { CannotStart, BeforeResponse, ReadBroke };
class HttpStream {
public:
    struct Handlers {
        std::function<void(int status)> response;
        std::function<void(const std::string& text)> chunk;
        std::function<void()> end;
        std::function<void(HttpFailure)> fail;
    };
    virtual ~HttpStream() = default;
    virtual bool available() const = 0;
    // `body` empty: GET; otherwise POST with Content-Type application/json. Answers the id.
    virtual int request(std::string_view url, std::string_view body, Handlers h) = 0;
    virtual void abort(int id) = 0;
    // Test switch of the page tests: no availability check at start (it would reach the network).
    virtual bool startupCheckSuppressed() const { return false; }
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
    Layout& layout;
    Clipboard& clipboard;
    Opener& opener;
    RichText& richText;
    FileChooser& fileChooser;
    Random& random;
    Printer& printer;
    Folder& folder;
    Pdf& pdf;
    Http& http;
    HttpStream& httpStream;
};

}  // namespace meridal
