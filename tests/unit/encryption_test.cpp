#include <gtest/gtest.h>

#include "fakes/fake_ports.hpp"
#include "platform/base64.hpp"

using namespace meridal;
using namespace meridal::test;

namespace {

constexpr const char* kReqId = "ANF-7.3.1-geheim";

void click(TestApp& t, const char* attr, const char* value) { t.event("click", {node("button", {{attr, value}})}); }
void typePw(TestApp& t, const char* slot, const std::string& pw) {
    t.event("input", {node("input", {{"encpw", slot}})}, pw);
}

// A booted browser app with one requirement record and encryption switched on with `pw`.
void enableWith(TestApp& t, const std::string& pw) {
    Core& c = t.core ? *t.core : t.boot();
    c.state.field("assessments")[kReqId] = json::object{{"status", "Erfüllt"}, {"kommentar", "vertraulich"}};
    c.texts.touchAll();
    c.enc.encOpen();
    typePw(t, "0", pw);
    typePw(t, "1", pw);
    click(t, "encact", "enable");
    t.timers.flushFrames();
}

// Enter in the dialog's password field.
void enterInField(TestApp& t) {
    Event e;
    e.type = "keydown";
    e.key = "Enter";
    e.editable = true;
    e.chain = {node("input", {{"encpw", "0"}})};
    t.core->onEvent(e);
    t.timers.flushFrames();
}

json::object parsed(const std::string& text) { return json::parse(text).as_object(); }

TEST(Encryption, EnvelopeDetection) {
    const std::string ok = R"({"enc":"vds-aes-gcm-1","kdf":"PBKDF2-SHA256","iter":100000,"salt":"AAAAAAAAAAAAAAAAAAAAAA==","iv":"AAAAAAAAAAAAAAAA","ct":"AAAAAAAAAAAAAAAAAAAAAA=="})";
    struct Case {
        std::string text;
        bool envelope;
    } cases[] = {
        {ok, true},
        {R"({"enc":"vds-aes-gcm-1","iv":"AA==","salt":"AA=="})", false},              // no ct
        {R"({"enc":"vds-aes-gcm-1","iv":"AA==","salt":"AA==","ct":""})", false},      // empty ct
        {R"({"enc":"vds-aes-gcm-2","iv":"AA==","salt":"AA==","ct":"AA=="})", false},  // other format tag
        {R"({"enc":1,"iv":"AA==","salt":"AA==","ct":"AA=="})", false},
        {R"([{"enc":"vds-aes-gcm-1"}])", false},
        {"kein JSON", false},
    };
    for (const auto& c : cases) EXPECT_EQ(encIsEnvelope(c.text), c.envelope) << c.text;

    auto e = parseEnvelope(ok);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->iter, 100000);
    EXPECT_EQ(e->salt.size(), 16u);
    EXPECT_EQ(e->iv.size(), 12u);
    // A missing count is the default; Base64 that does not decode is no usable envelope.
    EXPECT_EQ(parseEnvelope(R"({"enc":"vds-aes-gcm-1","salt":"AA==","iv":"AA==","ct":"AAAAAAAAAAAAAAAAAAAAAA=="})")->iter, ENC_ITER);
    EXPECT_FALSE(parseEnvelope(R"({"enc":"vds-aes-gcm-1","salt":"A!","iv":"AA==","ct":"AA=="})"));

    // Without ct it is a plain record and loads as one.
    State s;
    EXPECT_EQ(loadState(s, std::string_view(R"({"enc":"vds-aes-gcm-1","settings":{"search":"x"}})"), {}), LoadResult::Merged);
    EXPECT_EQ(textOf(findKey(s.settings(), "search")), "x");
}

TEST(Encryption, Base64FollowsRfc4648) {
    const std::pair<const char*, const char*> vectors[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},  {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), std::string(plain));
    }
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += char(i * 37);
    std::string out = "x";
    base64Append(out, bytes);
    EXPECT_EQ(out.substr(1), base64Encode(bytes));
    EXPECT_EQ(base64Decode(out.substr(1)), bytes);
}

TEST(Encryption, PasswordValidationInItsOrder) {
    TestApp t;
    Core& c = t.boot();
    c.enc.encOpen();
    struct Case {
        const char *a, *b, *message;
    } cases[] = {
        {"", "abcdefgh", "Bitte beide Passwortfelder ausfüllen."},
        {"abc", "abd", "Die Passwörter stimmen nicht überein."},  // the mismatch comes before the length
        {"abc", "abc", "Das Passwort muss mindestens 8 Zeichen lang sein."},
        {"abcdefgh", "abcdefgX", "Die Passwörter stimmen nicht überein."},
    };
    for (const auto& k : cases) {
        typePw(t, "0", k.a);
        typePw(t, "1", k.b);
        click(t, "encact", "enable");
        EXPECT_EQ(t.dom.text["#encMsg"], k.message) << k.a << " / " << k.b;
        EXPECT_FALSE(c.enc.active());
    }
    // "ä" is one character: seven of them are still too short.
    typePw(t, "0", "äääääää");
    typePw(t, "1", "äääääää");
    click(t, "encact", "enable");
    EXPECT_EQ(t.dom.text["#encMsg"], "Das Passwort muss mindestens 8 Zeichen lang sein.");
    EXPECT_FALSE(t.storedRecord().rfind("{\"enc\"", 0) == 0);
}

TEST(Encryption, EnablingWritesEnvelopesWithAFreshIvAndNoClearText) {
    TestApp t;
    enableWith(t, "korrekt-pferd");
    Core& c = *t.core;
    EXPECT_TRUE(c.enc.active());
    EXPECT_EQ(t.toast(), "Verschlüsselung aktiviert · Passwort sicher aufbewahren!");
    EXPECT_EQ(t.dom.text["#hdrStoreMode"], "· Speicher: Browser · 🔒 verschlüsselt");
    EXPECT_EQ(t.dom.html["encRoot"], "");
    const std::string first = t.storedRecord();
    ASSERT_EQ(first.rfind("{\"enc\":\"vds-aes-gcm-1\",\"kdf\":\"PBKDF2-SHA256\",\"iter\":210000,\"salt\":\"", 0), 0u) << first;
    EXPECT_EQ(first.find(kReqId), std::string::npos);
    EXPECT_EQ(first.find("vertraulich"), std::string::npos);
    EXPECT_EQ(t.crypto.derivedIterations.back(), 210000);
    auto e = parseEnvelope(first);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->salt.size(), 16u);
    EXPECT_EQ(e->iv.size(), 12u);

    c.persist.saveState();
    t.timers.flushFrames();
    const json::object a = parsed(first), b = parsed(t.storedRecord());
    EXPECT_EQ(a.at("salt"), b.at("salt"));
    EXPECT_NE(a.at("iv"), b.at("iv"));
    EXPECT_NE(a.at("ct"), b.at("ct"));

    // Removing it writes plain JSON at once.
    c.enc.encOpen();
    click(t, "encact", "disable");
    EXPECT_TRUE(c.enc.active());  // only after the confirmation
    t.event("click", {node("button", {{"confirm", "ok"}})});
    EXPECT_FALSE(c.enc.active());
    EXPECT_NE(t.storedRecord().find(kReqId), std::string::npos);
    EXPECT_EQ(t.toast(), "Verschlüsselung aufgehoben");
    EXPECT_EQ(t.dom.text["#hdrStoreMode"], "· Speicher: Browser");
}

TEST(Encryption, UnlockGateHoldsTheStartUntilTheRightPassword) {
    TestApp first;
    enableWith(first, "korrekt-pferd");
    const std::string envelope = first.storedRecord();

    TestApp t;
    t.storage.items[STORAGE_KEY] = envelope;
    Core& c = t.boot();
    EXPECT_NE(t.dom.html["encRoot"].find("Daten entsperren"), std::string::npos);
    EXPECT_EQ(t.dom.html["encRoot"].find("data-encclose"), std::string::npos);  // no way out
    EXPECT_FALSE(c.initialised());
    const int writes = t.storage.writes;

    click(t, "encact", "unlock");  // empty
    EXPECT_FALSE(t.dom.hasClass("#encUnlockError", "is-hidden"));
    typePw(t, "0", "falsch-pferd");
    enterInField(t);
    EXPECT_FALSE(t.dom.hasClass("#encUnlockError", "is-hidden"));
    EXPECT_EQ(t.dom.text["#encUnlockBtn"], "Entsperren");
    EXPECT_EQ(t.dom.values["#encPw0"], "");
    EXPECT_FALSE(c.initialised());
    click(t, "encbackdrop", "0");
    t.key("Escape", false);
    EXPECT_NE(t.dom.html["encRoot"], "");

    typePw(t, "0", "korrekt-pferd");
    click(t, "encact", "unlock");
    EXPECT_TRUE(c.initialised());
    EXPECT_EQ(t.dom.html["encRoot"], "");
    EXPECT_TRUE(c.enc.active());
    EXPECT_EQ(textOf(findKey(c.state.field("assessments").at(kReqId).as_object(), "kommentar")), "vertraulich");
    // Nothing was written while locked, and the decrypted text reaches no store.
    EXPECT_EQ(t.storage.writes, writes);
    for (const auto& [k, v] : t.storage.items) EXPECT_EQ(v.find("vertraulich"), std::string::npos) << k;
    c.persist.saveState();
    t.timers.flushFrames();
    EXPECT_TRUE(encIsEnvelope(t.storedRecord()));
}

TEST(Encryption, AnEnvelopeWithAnotherIterationCountUnlocks) {
    TestApp t;
    // Written by another version with 100000 iterations.
    std::string plain = R"({"settings":{"search":"alt"}})";
    std::optional<std::string> ct;
    t.crypto.deriveKey("andere-version", std::string(16, 's'), 100000, [&](int key) {
        t.crypto.encrypt(key, std::string(12, 'i'), plain, [&](std::optional<std::string> c) { ct = c; });
    });
    ASSERT_TRUE(ct);
    t.storage.items[STORAGE_KEY] = envelopeText({100000, std::string(16, 's'), std::string(12, 'i'), *ct});
    Core& c = t.boot();
    typePw(t, "0", "andere-version");
    enterInField(t);
    ASSERT_TRUE(c.initialised());
    EXPECT_EQ(t.crypto.derivedIterations.back(), 100000);
    EXPECT_EQ(textOf(findKey(c.state.settings(), "search")), "alt");
}

TEST(Encryption, TheNewestSnapshotWinsWhatEverFinishesLast) {
    TestApp t;
    enableWith(t, "korrekt-pferd");
    Core& c = *t.core;
    t.crypto.defer = true;
    for (const char* v : {"älter", "neuer"}) {
        c.state.settings()["search"] = v;
        EXPECT_TRUE(c.persist.persistState());
    }
    ASSERT_EQ(t.crypto.pendingEncrypts.size(), 2u);
    EXPECT_EQ(c.persist.fileState(), Persistence::FileState::Pending);
    c.persist.setSaveIndicator(SaveMode::Saved);
    EXPECT_EQ(t.dom.text["#saveIndicator"], "Speichert…");  // nothing is written yet
    t.crypto.pendingEncrypts[1]();
    const std::string newest = t.storedRecord();
    t.crypto.pendingEncrypts[0]();  // the older one finishes last and is dropped
    EXPECT_EQ(t.storedRecord(), newest);
    EXPECT_EQ(t.dom.text["#saveIndicator"].rfind("Gespeichert ✓", 0), 0u);
    EXPECT_EQ(c.persist.fileState(), Persistence::FileState::Written);

    TestApp reader;
    reader.storage.items[STORAGE_KEY] = newest;
    reader.boot();
    typePw(reader, "0", "korrekt-pferd");
    click(reader, "encact", "unlock");
    EXPECT_EQ(textOf(findKey(reader.core->state.settings(), "search")), "neuer");
}

TEST(Encryption, ChangingThePasswordReencryptsAtOnceWithANewSalt) {
    TestApp t;
    enableWith(t, "altes-passwort");
    const std::string before = t.storedRecord();
    t.core->enc.encOpen();
    EXPECT_NE(t.dom.html["encRoot"].find("Passwort ändern – neues Master-Passwort"), std::string::npos);
    typePw(t, "0", "neues-passwort");
    typePw(t, "1", "neues-passwort");
    click(t, "encact", "change");
    EXPECT_EQ(t.toast(), "Master-Passwort geändert");
    EXPECT_EQ(t.dom.html["encRoot"], "");
    EXPECT_NE(parsed(t.storedRecord()).at("salt"), parsed(before).at("salt"));

    // Only the new password opens what is stored now.
    for (const char* pw : {"altes-passwort", "neues-passwort"}) {
        TestApp reader;
        reader.storage.items[STORAGE_KEY] = t.storedRecord();
        reader.boot();
        typePw(reader, "0", pw);
        click(reader, "encact", "unlock");
        EXPECT_EQ(reader.core->initialised(), std::string(pw) == "neues-passwort") << pw;
    }
}

TEST(Encryption, AFailedEncryptionWritesNothingAndSaysSo) {
    TestApp t;
    enableWith(t, "korrekt-pferd");
    const std::string before = t.storedRecord();
    t.crypto.failEncrypt = true;
    t.core->persist.saveState();
    t.timers.flushFrames();
    EXPECT_EQ(t.storedRecord(), before);
    EXPECT_EQ(t.toast(), "Verschlüsselung fehlgeschlagen");
    EXPECT_EQ(t.dom.text["#saveIndicator"], "Nicht gespeichert");

    // A derivation failure while changing keeps the old key.
    t.crypto.failEncrypt = false;
    t.crypto.failDerive = true;
    t.core->enc.encOpen();
    typePw(t, "0", "neues-passwort");
    typePw(t, "1", "neues-passwort");
    click(t, "encact", "change");
    EXPECT_EQ(t.dom.text["#encMsg"], "Schlüssel konnte nicht erzeugt werden.");
    EXPECT_TRUE(t.core->enc.active());
}

TEST(Encryption, TheFirstRunOfferShowsOncePerRecord) {
    TestApp t;
    t.crypto.suppressOffer = false;
    Core& c = t.boot();
    EXPECT_NE(t.dom.html["encRoot"].find("Daten lokal verschlüsseln?"), std::string::npos);
    t.timers.flushFrames();
    EXPECT_NE(t.storedRecord().find("\"encOffered\":true"), std::string::npos);
    click(t, "encact", "setup");
    EXPECT_NE(t.dom.html["encRoot"].find("Verschlüsselung aktivieren"), std::string::npos);
    click(t, "encclose", "1");
    EXPECT_FALSE(c.enc.dialogOpen());

    TestApp again;
    again.crypto.suppressOffer = false;
    again.storage.items[STORAGE_KEY] = t.storedRecord();
    again.boot();
    EXPECT_EQ(again.dom.html["encRoot"], "");

    // No cryptography: the dialog says where it works and offers nothing.
    TestApp plain;
    plain.crypto.present = false;
    plain.crypto.suppressOffer = false;
    plain.boot();
    EXPECT_EQ(plain.dom.html["encRoot"], "");
    plain.core->enc.encOpen();
    EXPECT_NE(plain.dom.html["encRoot"].find("Desktop-App"), std::string::npos);
    EXPECT_EQ(plain.dom.html["encRoot"].find("data-encact=\"enable\""), std::string::npos);
}

}  // namespace

namespace {
TEST(Encryption, AnEncryptedFileInANewSharedFolderIsUnlockedBeforeItIsTakenOver) {
    TestApp first;
    enableWith(first, "team-passwort");
    const std::string envelope = first.storedRecord();

    TestApp t(true);
    t.host.responder = [&](const std::string& op, const std::string& args) -> std::pair<bool, std::string> {
        if (op == "load_db")
            return {true, textOf(findKey(json::parse(args).as_object(), "dir")) == "/team" ? json::serialize(json::value(envelope)) : "null"};
        return {true, "null"};
    };
    Core& c = t.boot();
    c.persist.applySharedSettings("/team", "Erika");
    EXPECT_NE(t.dom.html["encRoot"].find("Daten entsperren"), std::string::npos);
    EXPECT_FALSE(c.state.field("assessments").contains(kReqId));
    typePw(t, "0", "team-passwort");
    click(t, "encact", "unlock");
    EXPECT_TRUE(c.state.field("assessments").contains(kReqId));
    EXPECT_EQ(t.toast(), "Gemeinsamer Ordner übernommen");
    c.persist.saveState();
    t.timers.flushFrames();
    const auto saves = t.host.callsOf("save_db");
    ASSERT_FALSE(saves.empty());
    EXPECT_TRUE(encIsEnvelope(*saves.back()->text));
    EXPECT_EQ(saves.back()->text->find(kReqId), std::string::npos);
}
}  // namespace
