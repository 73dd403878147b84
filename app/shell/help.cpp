#include "shell/help.hpp"
#include "shell/updates.hpp"

#include <utility>
#include <vector>

#include "shell/html.hpp"

namespace meridal {
namespace {

using Pair = std::pair<const char*, const char*>;

const std::vector<Pair> kSteps = {
    {"Stammdaten erfassen", "Organisation, Ansprechpartner und Logo unter „⚙ Stammdaten“ eintragen – sie füllen später die Platzhalter "
                            "der Dokumente und die Kopfzeilen der Berichte."},
    {"Start / Projektplan abarbeiten", "Der Projektplan führt in zehn Phasen durch die NIS-2-Umsetzung; jeder Schritt springt direkt "
                                       "an die passende Stelle."},
    {"Anforderungen bewerten", "Im Reiter „Anforderungen“ jede Anforderung mit Status, Kommentar und Nachweis versehen."},
    {"Register pflegen", "Die Register R2 (Rollen), R3 (Assets) und R27 (Lieferanten) werden schon in den ersten Plan-Schritten "
                         "gebraucht; die übrigen Register folgen mit den jeweiligen Themen."},
    {"Risiko & BIA", "Risiken in R9 bewerten und in der BIA Kritikalität, RTO und RPO der Geschäftsprozesse festlegen."},
    {"Dokumente erstellen / exportieren", "Vorlagen übernehmen, mit den Stammdaten füllen, bearbeiten und als Word oder PDF exportieren."},
    {"Übersicht prüfen", "Die Übersicht zeigt Erfüllungsgrad, offene Pflichten, Risiken und fällige Fristen auf einen Blick."},
    {"Compliance-Report + SoA erzeugen", "Unter „📊 Berichte“ den Compliance-Report und die Anwendbarkeitserklärung als PDF erzeugen."},
    {"Fristen pflegen", "Im Reiter „Fristen“ Prüf- und Fälligkeitstermine aus Registern, Dokumenten und BIA im Blick behalten."},
    {"Datensicherung", "Unter „🗃 Datenbankverwaltung“ regelmäßig eine Sicherung exportieren – auf Wunsch verschlüsselt."},
};

const std::vector<Pair> kTips = {
    {"Anforderungen", "Filter in der Seitenleiste kombinieren; ein Klick auf das Status-Abzeichen schaltet den Status weiter."},
    {"Register", "Zellen direkt bearbeiten; Spaltenfilter, Spaltenreihenfolge und Breite lassen sich je Register anpassen."},
    {"Risiko", "Das Risiko-Cockpit zeigt jedes Risiko mit Matrix-Einstufung, Maßnahmen und NIS-2-Bezug."},
    {"BIA", "Prozesse nach Auswirkung bewerten; RTO und RPO bestimmen die Wiederanlauf-Reihenfolge."},
    {"Fristen", "Überfällige Termine stehen oben; „Geprüft“ setzt den nächsten Prüftermin ein Jahr weiter."},
    {"Dokumente", "Die Suche im Reiter filtert Vorlagen und eigene Dokumente; Arbeitskopien werden automatisch gespeichert."},
    {"Übersicht", "Die Kennzahlen-Kacheln führen per Klick zu den zugehörigen Einträgen."},
    {"Globale Suche", "Das Suchfeld oben rechts findet Anforderungen, Registerzeilen, Dokumente, Glossarbegriffe und Plan-Schritte; "
                      "Enter öffnet den ersten Treffer, Esc schließt die Liste."},
    {"Daten", "Alle Eingaben werden automatisch gespeichert; Strg+Z macht die letzte Änderung rückgängig."},
    {"Verschlüsselung", "Mit einem Master-Passwort werden die gespeicherten Daten mit AES-256 verschlüsselt – das Passwort "
                        "ist nicht wiederherstellbar."},
};

void section(Html& h, const char* title) { h.open("section", {{"class", "info-section"}}).el("h3", title); }

void copyButton(Html& h, std::string_view text, const char* label) {
    h.el("button", label, {{"type", "button"}, {"class", "btn btn-small"}, {"data-copy", text}, {"title", "In die Zwischenablage kopieren"}});
}

}  // namespace

std::string renderHilfe(std::string_view version, std::string_view updateHtml) {
    Html h;
    h.open("div", {{"class", "info-page hilfe"}})
        .el("h2", "Hilfe & Info")
        .el("p", "Kurzanleitung, Bedien-Tipps, rechtliche Hinweise und die Update-Prüfung. Alle Eingaben bleiben auf diesem Gerät.",
            {{"class", "info-intro"}});

    section(h, "Schnellstart – in dieser Reihenfolge ausfüllen");
    h.open("ol", {{"class", "hilfe-steps"}});
    for (const auto& [name, text] : kSteps) h.open("li").el("strong", name).text(" – ").text(text).close();
    h.close().close();

    section(h, "Bedien-Tipps je Bereich");
    for (const auto& [name, text] : kTips)
        h.open("div", {{"class", "gloss-item"}}).el("div", name, {{"class", "gloss-term"}}).el("p", text, {{"class", "gloss-def"}}).close();
    h.close();

    section(h, "Über");
    h.open("p").el("strong", "Meridal").close();
    h.el("p", "Version: " + std::string(version));
    h.el("p", "Build-Stand: " + std::string(version), {{"class", "muted"}});
    h.close();

    section(h, "Meine Webseite");
    h.open("p")
        .el("a", MAKER_WEBSITE, {{"href", MAKER_WEBSITE}, {"data-extlink", MAKER_WEBSITE}, {"rel", "noopener"}})
        .text(" ");
    copyButton(h, MAKER_WEBSITE, "🔗 kopieren");
    h.close().close();

    section(h, "Support");
    const std::string mail = std::string("mailto:") + SUPPORT_EMAIL;
    h.open("p").el("a", SUPPORT_EMAIL, {{"href", mail}, {"data-extlink", mail}}).text(" ");
    copyButton(h, SUPPORT_EMAIL, "kopieren");
    h.close().close();

    section(h, "Update");
    h.open("div", {{"id", "hilfeUpdate"}, {"class", "hilfe-update"}}).rawTrusted(updateHtml).close();
    h.close();

    section(h, "Datenschutz-Hinweis");
    h.rawTrusted(privacyNoticeHtml());
    h.close();

    section(h, "Haftungsausschluss");
    h.el("p", "Meridal ist ein Arbeits- und Dokumentationshilfsmittel für die Umsetzung von VdS 10100 und NIS-2. Es ersetzt "
              "keine rechtliche, technische oder Zertifizierungsberatung und gibt keine Gewähr dafür, dass eine Zertifizierung "
              "erreicht oder gesetzliche Pflichten erfüllt werden. Vorlagen, Verweise und Zuordnungen wurden mit Sorgfalt "
              "erstellt, jedoch ohne Anspruch auf Vollständigkeit, Richtigkeit und Aktualität. Maßgeblich sind stets die "
              "Originaltexte der Normen und Gesetze. Die Haftung von KORVANT ist ausgeschlossen, soweit das Gesetz dies zulässt.");
    h.close();

    section(h, "Impressum");
    h.open("p", {{"class", "hilfe-imprint"}})
        .text("KORVANT GmbH").leaf("br")
        .text("Musterstraße 12, 10115 Berlin").leaf("br")
        .text("Geschäftsführer: Max Mustermann").leaf("br")
        .text("Telefon: +49 30 1234567-0").leaf("br")
        .text(std::string("E-Mail: ") + SUPPORT_EMAIL).leaf("br")
        .text("Handelsregister: Amtsgericht Berlin-Charlottenburg, HRB 000000").leaf("br")
        .text("USt-IdNr.: DE000000000").leaf("br")
        .text("Verantwortlich für den Inhalt: Max Mustermann")
        .close();
    h.close();

    h.close();
    return h.str();
}

}  // namespace meridal
