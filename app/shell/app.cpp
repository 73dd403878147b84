#include "shell/app.hpp"

#include "shell/dates.hpp"
#include "shell/html.hpp"

namespace meridal {

std::string renderStartFrame(bool inHost, std::int64_t nowMs, int utcOffsetMinutes) {
    const auto local = civilFromEpochMs(nowMs + std::int64_t(utcOffsetMinutes) * 60000);
    Html h;
    h.open("header", {{"class", "app-header"}})
        .open("div", {{"class", "brand"}})
        .el("span", "M", {{"class", "brand-mark"}, {"aria-hidden", "true"}})
        .open("div")
        .el("div", "Meridal", {{"class", "brand-name"}})
        .el("div", "NIS-2 & VdS 10100 Umsetzungsmanager", {{"class", "brand-sub"}})
        .close()
        .close()
        .el("span", inHost ? "Desktop-Programm" : "Browser",
            {{"id", "runModeBadge"}, {"class", inHost ? "mode-badge mode-host" : "mode-badge mode-browser"},
             {"data-mode", inHost ? "host" : "browser"}})
        .close();
    h.open("main", {{"class", "start-frame"}})
        .open("section", {{"class", "card"}})
        .el("h1", "Willkommen bei Meridal")
        .el("p", "Ihr Arbeitsplatz für die Umsetzung von NIS-2 (BSIG) und VdS 10100: Anforderungen bewerten, "
                 "Register führen, Risiken steuern, Dokumente lenken und Berichte erstellen.")
        .open("dl", {{"class", "facts"}})
        .el("dt", "Betriebsart")
        .el("dd", inHost ? "Desktop-Programm – Daten werden in der lokalen Datendatei gespeichert."
                         : "Browser – Daten werden im Speicher dieses Browsers abgelegt.")
        .el("dt", "Version")
        .el("dd", APP_VERSION)
        .el("dt", "Heute")
        .el("dd", fmtDateDE(local))
        .close()
        .close()
        .close();
    return h.str();
}

void App::start() {
    p_.dom.setTitle(DOCUMENT_TITLE);
    renderFrame();
}

void App::renderFrame() {
    const auto now = p_.clock.nowMs();
    p_.dom.setHtml("app", renderStartFrame(p_.host.present(), now, p_.clock.utcOffsetMinutes(now)));
}

void App::onEvent(std::string_view) {
    // The start frame has no controls yet.
}

bool App::flush() { return false; }

}  // namespace meridal
