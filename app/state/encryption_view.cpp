// The encryption dialogs: unlock, management (three variants), first-run offer, backup password.
#include "shell/core.hpp"
#include "shell/html.hpp"
#include "state/encryption.hpp"

namespace meridal {
namespace {

void passwordField(Html& h, int slot, std::string_view label, std::string_view placeholder, std::string_view autocomplete) {
    const std::string id = "encPw" + std::to_string(slot);
    const std::string n = std::to_string(slot);
    h.el("label", label, {{"for", id}, {"class", "enc-label"}});
    h.leaf("input", {{"type", "password"}, {"id", id}, {"class", "enc-input"}, {"data-encpw", n},
                     {"placeholder", placeholder}, {"autocomplete", autocomplete}, {"spellcheck", "false"}});
}

void head(Html& h, std::string_view title, bool closable) {
    h.open("div", {{"class", "enc-head"}}).el("h3", title, {{"class", "confirm-title"}});
    if (closable)
        h.el("button", "×", {{"type", "button"}, {"class", "enc-close"}, {"data-encclose", "1"}, {"aria-label", "Schließen"}});
    h.close();
}

}  // namespace

void Encryption::render() {
    auto& dom = core_.ports.dom;
    if (dialog_ == Dialog::None) {
        dom.setHtml("encRoot", "");
        return;
    }
    Html h;
    // The unlock dialog has no backdrop action: nothing closes it but the right password.
    h.open("div", {{"class", "confirm-backdrop enc-backdrop"}, {"data-encbackdrop", dialog_ == Dialog::Unlock ? "0" : "1"}});
    h.open("div", {{"class", "confirm-card enc-card"}, {"role", "dialog"}, {"aria-modal", "true"}, {"data-enccard", "1"}});
    switch (dialog_) {
        case Dialog::Unlock:
            head(h, "🔒 Daten entsperren", false);
            h.el("p", "Die gespeicherten Daten sind verschlüsselt (AES-256-GCM).", {{"class", "enc-status"}});
            passwordField(h, 0, "Master-Passwort", "Master-Passwort eingeben", "current-password");
            h.el("p", "Falsches Passwort. Bitte erneut versuchen.", {{"id", "encUnlockError"}, {"class", "enc-error is-hidden"}, {"role", "alert"}});
            h.open("div", {{"class", "confirm-actions"}})
                .el("button", "Entsperren", {{"type", "button"}, {"id", "encUnlockBtn"}, {"class", "btn btn-primary"}, {"data-encact", "unlock"}})
                .close();
            h.el("p", "Ohne das korrekte Master-Passwort können die Daten nicht geöffnet werden. Es gibt keine Wiederherstellung.",
                 {{"class", "hint"}});
            break;
        case Dialog::Manage:
            head(h, "🔒 Daten-Verschlüsselung", true);
            if (!encSecure()) {
                h.open("p", {{"class", "note note-warn"}})
                    .text("Die Daten-Verschlüsselung steht nur in der ")
                    .el("b", "Desktop-App")
                    .text(" (oder unter localhost) zur Verfügung. In diesem Modus (Browser-Datei) ist sie deaktiviert.")
                    .close();
                h.open("div", {{"class", "confirm-actions"}})
                    .el("button", "Verschlüsselung aktivieren", {{"type", "button"}, {"class", "btn btn-primary"}, {"disabled", ""}})
                    .close();
                break;
            }
            if (active()) {
                h.open("p", {{"class", "enc-status"}})
                    .el("span", "", {{"class", "dot dot-ok"}})
                    .text(" Status: ")
                    .el("b", "verschlüsselt")
                    .text(" (AES-256-GCM · PBKDF2-SHA256)")
                    .close();
                h.el("p", "Die gespeicherten Daten werden mit deinem Master-Passwort verschlüsselt. Bewahre das Passwort sicher "
                          "auf – ohne das Passwort sind die Daten unwiederbringlich verloren.",
                     {{"class", "note"}});
                passwordField(h, 0, "Passwort ändern – neues Master-Passwort", "Neues Passwort (min. 8 Zeichen)", "new-password");
                passwordField(h, 1, "Neues Master-Passwort wiederholen", "Wiederholen", "new-password");
                h.el("p", messageText_, {{"id", "encMsg"}, {"class", messageText_.empty() ? "enc-error is-hidden" : "enc-error"}, {"role", "alert"}});
                h.open("div", {{"class", "confirm-actions"}})
                    .el("button", "Verschlüsselung aufheben", {{"type", "button"}, {"class", "btn btn-danger"}, {"data-encact", "disable"}})
                    .el("button", "Passwort ändern", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-encact", "change"}})
                    .close();
                h.el("p", "„Verschlüsselung aufheben“ schreibt die Daten wieder im Klartext (nur lokal auf diesem Gerät).",
                     {{"class", "hint"}});
            } else {
                h.open("p", {{"class", "enc-status"}})
                    .el("span", "", {{"class", "dot dot-off"}})
                    .text(" Status: ")
                    .el("b", "nicht verschlüsselt")
                    .text(" (Klartext)")
                    .close();
                h.open("p", {{"class", "note note-warn"}})
                    .el("b", "Wichtig:")
                    .text(" Passwort vergessen = Daten unwiederbringlich verloren. Vorher „Alles exportieren“ als "
                          "Klartext-Backup empfohlen.")
                    .close();
                passwordField(h, 0, "Master-Passwort", "Master-Passwort (min. 8 Zeichen)", "new-password");
                passwordField(h, 1, "Master-Passwort wiederholen", "Wiederholen", "new-password");
                h.el("p", messageText_, {{"id", "encMsg"}, {"class", messageText_.empty() ? "enc-error is-hidden" : "enc-error"}, {"role", "alert"}});
                h.open("div", {{"class", "confirm-actions"}})
                    .el("button", "Verschlüsselung aktivieren", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-encact", "enable"}})
                    .close();
                h.el("p", "Die Daten werden ab sofort beim Speichern mit AES-256-GCM verschlüsselt. Der Schlüssel wird aus dem "
                          "Passwort via PBKDF2 (210.000 Iterationen) abgeleitet.",
                     {{"class", "hint"}});
            }
            break;
        case Dialog::Offer:
            head(h, "🔒 Daten lokal verschlüsseln?", true);
            h.el("p", "Möchten Sie Ihre Daten lokal verschlüsseln (Data at Rest, AES-256)? Empfohlen für sensible "
                      "Compliance-Daten. Die Verschlüsselung erfolgt mit einem Master-Passwort direkt auf diesem Gerät — es "
                      "werden keine Daten übertragen.");
            // The menu has no entry of that name: the hint names the view that holds the card.
            h.el("p", "Sie können dies jederzeit später im Menü (☰) unter „Datenbankverwaltung“ aktivieren.", {{"class", "hint"}});
            h.open("div", {{"class", "confirm-actions"}})
                .el("button", "Überspringen", {{"type", "button"}, {"class", "btn"}, {"data-encact", "skip"}})
                .el("button", "Jetzt einrichten", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-encact", "setup"}})
                .close();
            break;
        case Dialog::Password:
            head(h, "🔒 Verschlüsselte Sicherung", false);
            passwordField(h, 0, promptMessage_, "Master-Passwort", "current-password");
            h.open("div", {{"class", "confirm-actions"}})
                .el("button", "Abbrechen", {{"type", "button"}, {"class", "btn"}, {"data-encact", "pwcancel"}})
                .el("button", "OK", {{"type", "button"}, {"class", "btn btn-primary"}, {"data-encact", "pwok"}})
                .close();
            break;
        case Dialog::None: break;
    }
    h.close().close();
    dom.setHtml("encRoot", h.str());
}

void Encryption::registerRoutes(Router& r) {
    r.onData("input", "encpw", [this](const Event& e, const EventNode& n, EventResult&) {
        const std::string slot = *n.get("encpw");
        pw_[slot == "1" ? 1 : 0] = e.value.value_or("");
    });
    auto act = [this](const std::string& a) {
        if (a == "unlock") unlockAttempt();
        else if (a == "enable") encEnable();
        else if (a == "change") encChange();
        else if (a == "disable") encDisable();
        else if (a == "skip") closeDialog();
        else if (a == "setup") encOpen();
        else if (a == "pwcancel") closeDialog();
        else if (a == "pwok" && promptDone_) {
            auto done = std::move(promptDone_);
            promptDone_ = nullptr;
            std::string pw = pw_[0];
            dialog_ = Dialog::None;
            clearPasswords();
            render();
            done(pw.empty() ? std::nullopt : std::optional<std::string>(std::move(pw)));
        }
    };
    // Enter in a password field acts as the dialog's main button (before the frame's modal keys).
    r.onAny("keydown", [this, act](const Event& e, EventResult& res) {
        if (dialog_ == Dialog::None) return false;
        if (e.key == "Enter" && e.withData("encpw")) {
            res.preventDefault = true;
            if (dialog_ == Dialog::Unlock) act("unlock");
            else if (dialog_ == Dialog::Password) act("pwok");
            else if (dialog_ == Dialog::Manage) act(active() ? "change" : "enable");
            return true;
        }
        if (e.key == "Escape") {
            res.preventDefault = true;
            if (!core_.frame.confirmOpen()) closeDialog();
            else core_.frame.confirmAnswer(false);
            return true;
        }
        // Other keys go on to the frame, which keeps them inside the topmost dialog.
        return false;
    });
    r.onData("click", "encact", [act](const Event&, const EventNode& n, EventResult&) { act(*n.get("encact")); });
    r.onData("click", "encclose", [this](const Event&, const EventNode&, EventResult&) { closeDialog(); });
    r.onData("click", "enccard", [](const Event&, const EventNode&, EventResult&) {});
    r.onData("click", "encbackdrop", [this](const Event&, const EventNode& n, EventResult&) {
        if (*n.get("encbackdrop") == "1") closeDialog();
    });
}

}  // namespace meridal
