#include "state/edit_lock.hpp"

#include <cmath>
#include <cstdio>

#include "shell/core.hpp"
#include "shell/dates.hpp"
#include "shell/html.hpp"

namespace meridal {
namespace {

std::string base36(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[v % 36]);
        v /= 36;
    } while (v);
    return out;
}

// A number of the record as milliseconds; none when missing or not a number.
std::optional<std::int64_t> msOf(const json::object& o, std::string_view key) {
    const json::value* v = findKey(o, key);
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64()) return std::int64_t(v->get_uint64());
    if (v->is_double() && std::isfinite(v->get_double())) return std::int64_t(v->get_double());
    return std::nullopt;
}

std::string argsFor(const std::string& dir) { return json::serialize(json::object{{"dir", dir}}); }

}  // namespace

EditLock::EditLock(Core& core) : core_(core) {
    std::string random;
    for (int i = 0; i < 6; ++i) random += base36(core_.ports.random.next32() % 36);
    LOCK.clientId = base36(std::uint64_t(std::max<std::int64_t>(0, core_.ports.clock.nowMs()))) + random;
}

bool EditLock::lockEnabled() const { return core_.inHost() && !isBlank(core_.persist.dataDir()); }

bool EditLock::fresh(const json::object& rec) const {
    const std::int64_t beat = msOf(rec, "beat").value_or(0);
    return core_.ports.clock.nowMs() - beat < LOCK.staleMs;
}

std::string EditLock::ownerForLock() const {
    if (auto e = trim(core_.persist.editorName()); !e.empty()) return e;
    if (auto u = trim(LOCK._osUser); !u.empty()) return u;
    return "Unbekannt";
}

json::object EditLock::record(std::int64_t beat) const {
    return {{"owner", ownerForLock()}, {"clientId", LOCK.clientId}, {"since", LOCK.since}, {"beat", beat}};
}

void EditLock::readLockFile(std::function<void(std::optional<json::object>)> done) {
    if (!lockEnabled()) return done(std::nullopt);
    const std::uint64_t gen = generation_;
    core_.ports.host.invoke("read_lock", argsFor(core_.persist.dataDir()), [this, gen, done](bool ok, const std::string& v) {
        if (gen != generation_) return;
        std::optional<json::object> rec;
        if (auto text = ok ? replyText(v) : std::nullopt) {
            json::error_code ec;
            json::value parsed = json::parse(withoutBom(*text), ec);
            if (!ec && parsed.is_object()) rec = std::move(parsed.as_object());
        }
        done(std::move(rec));
    });
}

void EditLock::writeLockFile(const json::object& rec) {
    if (!lockEnabled()) return;
    json::object args{{"dir", core_.persist.dataDir()}, {"data", json::serialize(rec)}};
    // A failed write is tried again by the next beat.
    core_.ports.host.invoke("write_lock", json::serialize(args), [](bool, const std::string&) {});
}

void EditLock::clearLockFile() {
    if (!lockEnabled()) return;
    core_.ports.host.invoke("clear_lock", argsFor(core_.persist.dataDir()), [](bool, const std::string&) {});
}

bool EditLock::leftByThisDevice(const json::object& rec) const {
    // This device's previous start, whose release did not reach the file (drive offline, crash):
    // the web view's storage belongs to one running program at a time, so that holder is gone.
    const auto mark = core_.ports.storage.get(LOCKMARK_KEY);
    if (!mark) return false;
    json::error_code ec;
    const json::value v = json::parse(*mark, ec);
    if (ec || !v.is_object()) return false;
    const std::string id = textOf(findKey(rec, "clientId"));
    return !id.empty() && textOf(findKey(v.get_object(), "clientId")) == id &&
           textOf(findKey(v.get_object(), "dir")) == core_.persist.dataDir();
}

void EditLock::acquireLockFlow() {
    if (!lockEnabled()) return;
    auto acquire = [this] {
        readLockFile([this](std::optional<json::object> rec) {
            if (rec && fresh(*rec) && textOf(findKey(*rec, "clientId")) != LOCK.clientId && !leftByThisDevice(*rec))
                enterReadOnly(*rec);
            else
                takeLock();
        });
    };
    if (osUserAsked_) return acquire();
    // The owner name falls back to the system user: asked once, before the first lock is written.
    osUserAsked_ = true;
    const std::uint64_t gen = generation_;
    core_.ports.host.invoke("os_user", "{}", [this, gen, acquire](bool ok, const std::string& v) {
        if (auto u = ok ? replyText(v) : std::nullopt) {
            LOCK._osUser = *u;
            core_.audit.setLockOsUser(*u);
        }
        if (gen == generation_) acquire();
    });
}

void EditLock::takeLock() {
    LOCK.held = true;
    LOCK.readOnly = false;
    core_.persist.readOnly = false;
    LOCK.since = core_.ports.clock.nowMs();
    core_.ports.storage.set(LOCKMARK_KEY, json::serialize(json::object{{"dir", core_.persist.dataDir()}, {"clientId", LOCK.clientId}}));
    writeLockFile(record(LOCK.since));
    startHeartbeat();
    hideBanner();
}

void EditLock::enterReadOnly(const json::object& rec) {
    LOCK.held = false;
    LOCK.readOnly = true;
    core_.persist.readOnly = true;
    const std::string owner = trim(textOf(findKey(rec, "owner")));
    LOCK.ownerName = owner.empty() ? "einem anderen Nutzer" : owner;
    showBanner(rec);
}

void EditLock::releaseLock() {
    if (!LOCK.held) return;
    clearLockFile();
    LOCK.held = false;
    stopHeartbeat();
}

void EditLock::startHeartbeat() {
    stopHeartbeat();
    core_.ports.timers.start("lockHeartbeat", LOCK.heartbeatMs, [this] { heartbeat(); });
}

void EditLock::stopHeartbeat() { core_.ports.timers.cancel("lockHeartbeat"); }

void EditLock::heartbeat() {
    core_.texts.pure();
    // The next period first: one timer, whatever the answer does.
    core_.ports.timers.start("lockHeartbeat", LOCK.heartbeatMs, [this] { heartbeat(); });
    if (!LOCK.held) return;
    readLockFile([this](std::optional<json::object> rec) {
        if (!LOCK.held) return;
        if (rec && textOf(findKey(*rec, "clientId")) != LOCK.clientId && fresh(*rec)) {
            // Someone took over: this instance reads from now on.
            LOCK.held = false;
            stopHeartbeat();
            enterReadOnly(*rec);
            return;
        }
        writeLockFile(record(core_.ports.clock.nowMs()));
    });
}

void EditLock::confirmTakeover() {
    if (!LOCK.readOnly) return;
    ConfirmOptions o;
    o.title = "Bearbeitung übernehmen?";
    o.message = "Bearbeitung übernehmen? Falls die andere Person noch arbeitet, könnten deren ungespeicherte Änderungen "
                "verloren gehen.";
    o.confirmText = "Bearbeitung übernehmen";
    o.danger = true;
    core_.frame.uiConfirm(std::move(o), [this] {
        if (LOCK.readOnly) takeLock();
    });
}

void EditLock::leaveFolder() {
    ++generation_;
    stopHeartbeat();
    LOCK.held = false;
    LOCK.readOnly = false;
    core_.persist.readOnly = false;
    hideBanner();
}

std::string EditLock::bannerText(const json::object& rec) const {
    const std::string owner = trim(textOf(findKey(rec, "owner")));
    std::string t = "⚠ Diese Datei wird gerade von " + (owner.empty() ? std::string("einem anderen Nutzer") : owner);
    if (auto since = msOf(rec, "since")) {
        const auto c = localCivil(*since, core_.ports.clock.utcOffsetMinutes(*since));
        char b[8];
        std::snprintf(b, sizeof b, "%02d:%02d", c.hour, c.minute);
        t += std::string(" bearbeitet (seit ") + b + " Uhr)";
    } else {
        t += " bearbeitet";
    }
    return t + ". Du bist im Nur-Lese-Modus – Änderungen werden nicht in die gemeinsame Datei geschrieben. F5 drücken zum "
               "Aktualisieren, sobald der andere Bearbeiter fertig ist.";
}

void EditLock::showBanner(const json::object& rec) {
    const std::string owner = trim(textOf(findKey(rec, "owner")));
    const std::string full = bannerText(rec);
    // The same text as bannerText, with its bold parts.
    const std::string lead = "⚠ Diese Datei wird gerade von ";
    const std::string who = owner.empty() ? std::string("einem anderen Nutzer") : owner;
    const std::size_t afterWho = lead.size() + who.size();
    const std::size_t ro = full.find("Nur-Lese-Modus");
    const std::size_t f5 = full.find("F5 drücken zum Aktualisieren");
    Html h;
    h.open("div", {{"class", "lock-text"}})
        .text(lead)
        .el("b", who)
        .text(full.substr(afterWho, ro - afterWho))
        .el("b", "Nur-Lese-Modus")
        .text(full.substr(ro + std::string_view("Nur-Lese-Modus").size(), f5 - ro - std::string_view("Nur-Lese-Modus").size()))
        .el("b", "F5 drücken zum Aktualisieren")
        .text(full.substr(f5 + std::string_view("F5 drücken zum Aktualisieren").size()))
        .close();
    h.el("button", "Bearbeitung übernehmen", {{"type", "button"}, {"class", "btn"}, {"data-locktakeover", "1"}});
    auto& dom = core_.ports.dom;
    dom.setHtml("lockBanner", h.str());
    dom.setClass("#lockBanner", "show", true);
}

void EditLock::hideBanner() {
    core_.ports.dom.setClass("#lockBanner", "show", false);
    core_.ports.dom.setHtml("lockBanner", "");
}

void EditLock::registerRoutes(Router& r) {
    r.onData("click", "locktakeover", [this](const Event&, const EventNode&, EventResult&) { confirmTakeover(); });
}

}  // namespace meridal
