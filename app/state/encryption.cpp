#include "state/encryption.hpp"

#include <cmath>

#include "platform/base64.hpp"
#include "shell/core.hpp"

namespace meridal {
namespace {
constexpr int kFocusMs = 30;

// Characters, not bytes: "ä" is one.
std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

std::optional<Envelope> parseEnvelope(std::string_view text) {
    json::error_code ec;
    const json::value v = json::parse(withoutBom(text), ec);
    if (ec || !isEnvelope(v)) return std::nullopt;
    const auto& o = v.get_object();
    Envelope e;
    if (const auto* it = findKey(o, "iter")) {
        // Any positive whole count another version wrote; missing or unusable means the default.
        double n = 0;
        if (it->is_int64()) n = double(it->get_int64());
        else if (it->is_uint64()) n = double(it->get_uint64());
        else if (it->is_double()) n = it->get_double();
        if (std::isfinite(n) && n >= 1 && n <= 100000000 && n == std::floor(n)) e.iter = int(n);
    }
    auto salt = base64Decode(textOf(findKey(o, "salt")));
    auto iv = base64Decode(textOf(findKey(o, "iv")));
    auto ct = base64Decode(textOf(findKey(o, "ct")));
    if (!salt || !iv || !ct || iv->empty() || ct->size() < 16) return std::nullopt;
    e.salt = std::move(*salt);
    e.iv = std::move(*iv);
    e.ct = std::move(*ct);
    return e;
}

std::string envelopeText(const Envelope& e) {
    std::string out;
    out.reserve((e.ct.size() + 2) / 3 * 4 + 160);
    out += R"({"enc":")";
    out += ENVELOPE_FORMAT;
    out += R"(","kdf":")";
    out += ENC_KDF;
    out += R"(","iter":)";
    out += std::to_string(e.iter);
    out += R"(,"salt":")" + base64Encode(e.salt);
    out += R"(","iv":")" + base64Encode(e.iv);
    out += R"(","ct":")";
    base64Append(out, e.ct);
    out += "\"}";
    return out;
}

bool encIsEnvelope(std::string_view text) { return isEnvelopeText(text); }

bool Encryption::encSecure() const { return core_.ports.crypto.available(); }

void Encryption::setKey(int key, std::string salt, int iter) {
    if (key_ && key_ != key) core_.ports.crypto.dropKey(key_);
    key_ = key;
    salt_ = std::move(salt);
    iter_ = iter;
}

void Encryption::dropKey() {
    if (key_) core_.ports.crypto.dropKey(key_);
    key_ = 0;
    salt_.clear();
    iter_ = ENC_ITER;
    active_ = false;
    core_.persist.encryptionActive = false;
}

void Encryption::encWrap(std::string_view plain, TextDone done) {
    if (!active()) return done(std::nullopt);
    // The salt and count of this key travel with its envelope, even if the password changes meanwhile.
    Envelope e;
    e.iter = iter_;
    e.salt = salt_;
    e.iv = core_.ports.crypto.randomBytes(12);
    const std::string iv = e.iv;  // the envelope moves into the callback before the call reads its IV
    core_.ports.crypto.encrypt(key_, iv, plain, [e = std::move(e), done](std::optional<std::string> ct) mutable {
        if (!ct) return done(std::nullopt);
        e.ct = std::move(*ct);
        done(envelopeText(e));
    });
}

void Encryption::unwrapWithPassword(const std::string& password, const Envelope& env,
                                    std::function<void(std::optional<std::string>, int)> done) {
    auto& crypto = core_.ports.crypto;
    crypto.deriveKey(password, env.salt, env.iter, [this, env, done](int key) {
        if (!key) return done(std::nullopt, 0);
        core_.ports.crypto.decrypt(key, env.iv, env.ct, [this, key, done](std::optional<std::string> plain) {
            if (!plain) {
                core_.ports.crypto.dropKey(key);
                return done(std::nullopt, 0);
            }
            done(std::move(plain), key);
        });
    });
}

void Encryption::encGateThen(const std::optional<std::string>& text, TextDone then) {
    if (!text || !encIsEnvelope(*text)) return then(std::nullopt);
    // Without cryptography the record stays locked: loading says so, and nothing is written over it.
    if (!encSecure()) return then(std::nullopt);
    gateEnvelope_ = parseEnvelope(*text);
    if (!gateEnvelope_) {
        // Damaged Base64: no password opens it, but the dialog still holds the start.
        gateEnvelope_ = Envelope{};
    }
    gateThen_ = std::move(then);
    dialog_ = Dialog::Unlock;
    clearPasswords();
    messageText_.clear();
    busy_ = false;
    render();
    core_.ports.timers.start("encFocus", kFocusMs, [this] { core_.ports.dom.focus("#encPw0"); });
}

void Encryption::unlockAttempt() {
    if (dialog_ != Dialog::Unlock || busy_) return;
    auto& dom = core_.ports.dom;
    if (pw_[0].empty()) {
        dom.setClass("#encUnlockError", "is-hidden", false);
        return;
    }
    busy_ = true;
    dom.setAttr("#encUnlockBtn", "disabled", "");
    dom.setText("#encUnlockBtn", "Entsperre…");
    dom.setClass("#encUnlockError", "is-hidden", true);
    const std::string password = pw_[0];
    unwrapWithPassword(password, *gateEnvelope_, [this](std::optional<std::string> plain, int key) {
        busy_ = false;
        auto& d = core_.ports.dom;
        if (!plain) {
            d.setClass("#encUnlockError", "is-hidden", false);
            d.removeAttr("#encUnlockBtn", "disabled");
            d.setText("#encUnlockBtn", "Entsperren");
            d.setValue("#encPw0", "");
            pw_[0].clear();
            d.focus("#encPw0");
            return;
        }
        setKey(key, gateEnvelope_->salt, gateEnvelope_->iter);
        active_ = true;
        core_.persist.encryptionActive = true;
        gateEnvelope_.reset();
        auto then = std::move(gateThen_);
        gateThen_ = nullptr;
        closeDialog();
        if (then) then(std::move(plain));
    });
}

void Encryption::clearPasswords() {
    pw_[0].clear();
    pw_[1].clear();
}

void Encryption::closeDialog() {
    // The unlock dialog has no way out but the right password.
    if (dialog_ == Dialog::Unlock && gateThen_) return;
    if (dialog_ == Dialog::Password && promptDone_) {
        auto done = std::move(promptDone_);
        promptDone_ = nullptr;
        dialog_ = Dialog::None;
        clearPasswords();
        render();
        done(std::nullopt);
        return;
    }
    dialog_ = Dialog::None;
    clearPasswords();
    messageText_.clear();
    render();
}

void Encryption::message(const std::string& text) {
    messageText_ = text;
    core_.ports.dom.setText("#encMsg", text);
    core_.ports.dom.setClass("#encMsg", "is-hidden", text.empty());
}

void Encryption::encOpen() {
    dialog_ = Dialog::Manage;
    clearPasswords();
    messageText_.clear();
    busy_ = false;
    render();
    if (encSecure()) core_.ports.timers.start("encFocus", kFocusMs, [this] { core_.ports.dom.focus("#encPw0"); });
}

void Encryption::newKey(std::function<void()> done) {
    if (busy_) return;
    if (pw_[0].empty() || pw_[1].empty()) return message("Bitte beide Passwortfelder ausfüllen.");
    if (pw_[0] != pw_[1]) return message("Die Passwörter stimmen nicht überein.");
    if (charCount(pw_[0]) < 8) return message("Das Passwort muss mindestens 8 Zeichen lang sein.");
    message("");
    busy_ = true;
    std::string salt = core_.ports.crypto.randomBytes(16);
    const std::string password = pw_[0];
    core_.ports.crypto.deriveKey(password, salt, ENC_ITER, [this, salt, done](int key) {
        busy_ = false;
        if (!key) return message("Schlüssel konnte nicht erzeugt werden.");
        setKey(key, salt, ENC_ITER);
        active_ = true;
        core_.persist.encryptionActive = true;
        done();
    });
}

void Encryption::benchmarkKey(const std::string& password, std::function<void()> done) {
    pw_[0] = pw_[1] = password;
    newKey(std::move(done));
    clearPasswords();
}

void Encryption::encEnable() {
    if (!encSecure()) {
        core_.frame.toast("Verschlüsselung nur in der Desktop-App verfügbar");
        return;
    }
    newKey([this] {
        core_.persist.persistState();
        closeDialog();
        core_.persist.updateStoreMode();
        core_.frame.renderView("datenverwaltung");
        core_.frame.toast("Verschlüsselung aktiviert · Passwort sicher aufbewahren!");
    });
}

void Encryption::encChange() {
    if (!active()) return;
    newKey([this] {
        core_.persist.persistState();
        closeDialog();
        core_.frame.toast("Master-Passwort geändert");
    });
}

void Encryption::encDisable() {
    if (!active()) return;
    ConfirmOptions o;
    o.title = "Verschlüsselung aufheben?";
    o.danger = true;
    o.message = "Verschlüsselung wirklich aufheben? Die Daten werden danach im Klartext gespeichert (nur lokal auf diesem "
                "Gerät).";
    o.confirmText = "Ja, aufheben";
    core_.frame.uiConfirm(std::move(o), [this] {
        dropKey();
        core_.persist.persistState();
        closeDialog();
        core_.persist.updateStoreMode();
        core_.frame.renderView("datenverwaltung");
        core_.frame.toast("Verschlüsselung aufgehoben");
    });
}

void Encryption::encOfferFirstRun() {
    if (!encSecure() || core_.ports.crypto.offerSuppressed()) return;
    auto& settings = core_.state.settings();
    const json::value* offered = findKey(settings, "encOffered");
    const bool wasOffered = offered && offered->is_bool() && offered->get_bool();
    if (active()) {
        if (!wasOffered) {
            settings["encOffered"] = true;
            core_.persist.saveState();
        }
        return;
    }
    if (wasOffered) return;
    dialog_ = Dialog::Offer;
    render();
    // Once per record, whatever the user chooses.
    settings["encOffered"] = true;
    core_.persist.saveState();
}

void Encryption::askPassword(std::string message, std::function<void(std::optional<std::string>)> done) {
    if (promptDone_) {
        auto old = std::move(promptDone_);
        promptDone_ = nullptr;
        old(std::nullopt);
    }
    dialog_ = Dialog::Password;
    promptMessage_ = std::move(message);
    promptDone_ = std::move(done);
    clearPasswords();
    render();
    core_.ports.timers.start("encFocus", kFocusMs, [this] { core_.ports.dom.focus("#encPw0"); });
}

}  // namespace meridal
