#pragma once
// Encryption at rest: the envelope, the key in memory (a handle to the page's non-exportable
// key), the unlock gate before init, the management dialog and the first-run offer.
// Decrypted text only ever lives in memory; every store receives the envelope.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ports.hpp"

namespace meridal {

class Core;
class Router;

inline constexpr int ENC_ITER = 210000;
inline constexpr const char* ENC_KDF = "PBKDF2-SHA256";

// An envelope's fields, Base64 already decoded.
struct Envelope {
    int iter = ENC_ITER;
    std::string salt, iv, ct;
};
// None when the text is not an envelope (encIsEnvelope) or its Base64 is damaged.
std::optional<Envelope> parseEnvelope(std::string_view text);
// Compact JSON, keys in the order enc, kdf, iter, salt, iv, ct.
std::string envelopeText(const Envelope& e);
bool encIsEnvelope(std::string_view text);

class Encryption {
public:
    explicit Encryption(Core& core) : core_(core) {}

    bool encSecure() const;
    bool active() const { return active_ && key_ != 0; }

    using TextDone = std::function<void(std::optional<std::string>)>;
    // Envelope text of `plain` under the current key with a fresh IV; none on failure.
    void encWrap(std::string_view plain, TextDone done);
    // Derives the key for `env` from `password` and decrypts; `done` gets the plain text and the
    // key handle (0 and none on failure; the caller owns a returned key).
    void unwrapWithPassword(const std::string& password, const Envelope& env,
                            std::function<void(std::optional<std::string>, int key)> done);

    // The unlock gate over `text` (the record about to be loaded): continues at once with none
    // when it is no envelope, else after a successful unlock with the decrypted text.
    void encGateThen(const std::optional<std::string>& text, TextDone then);

    void encOpen();
    void encEnable();
    void encChange();
    void encDisable();
    void encOfferFirstRun();
    void closeDialog();
    bool dialogOpen() const { return dialog_ != Dialog::None; }
    // Asks for a backup's password in a dialog; none when cancelled.
    void askPassword(std::string message, std::function<void(std::optional<std::string>)> done);

    void registerRoutes(Router& r);
    // The benchmark page: a key from `password` as enabling makes it, without the dialog.
    void benchmarkKey(const std::string& password, std::function<void()> done);

private:
    enum class Dialog { None, Unlock, Manage, Offer, Password };
    void render();
    void unlockAttempt();
    void setKey(int key, std::string salt, int iter);
    void dropKey();
    // Enable and change: validation, new salt, derivation, then `done` with the new key set.
    void newKey(std::function<void()> done);
    void message(const std::string& text);
    void clearPasswords();

    Core& core_;
    bool active_ = false;
    int key_ = 0;
    std::string salt_;
    int iter_ = ENC_ITER;

    Dialog dialog_ = Dialog::None;
    std::string pw_[2];               // the dialog's password fields while it is open
    std::string messageText_;
    bool busy_ = false;
    std::optional<Envelope> gateEnvelope_;
    TextDone gateThen_;
    std::string promptMessage_;
    std::function<void(std::optional<std::string>)> promptDone_;
};

}  // namespace meridal
