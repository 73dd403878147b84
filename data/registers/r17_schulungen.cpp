/*
 * Defines register 17, the record of security training and awareness measures, with one row per
 * event giving audience, participation, success check, feedback, cycle and owner. It is exposed as
 * REGISTER_17 through row and column accessors.
 */
#include "registers/catalogue.hpp"

#include <iterator>

// Training and awareness records of 2026.
namespace meridal::data {
namespace {

// Ten headers; the participant, feedback and cycle columns hold free text, not numbers.
const char* const SPALTEN[] = {
    "Schulungs-ID",
    "Datum",
    "Thema/Inhalt",
    "Zielgruppe",
    "Teilnehmer",
    "Teilnahme bestätigt",
    "Lernerfolgskontrolle (Ergebnis)",
    "Bewertung durch Teilnehmer",
    "Nächster Turnus",
    "Verantwortlicher",
};

// Seven rows of ten cells in ID order, which is not date order: the seventh row is dated one day
// before the sixth. Participation is written as text, and where a percentage is given it was
// worked out by hand; for example, 196 von 208 is 0.942, shown as 94 %. Other rows give only the
// ratio or a recipient count. Feedback uses a decimal comma, as in 4,3 von 5, so parsing it as a
// number needs comma handling, and the simulation row holds a dash there.
const char* const ZEILEN[][10] = {
    {"AW-2026-01",
     "30.01.2026",
     "Jahresunterweisung Informationssicherheit 2026 (E-Learning): Phishing, Passwörter und MFA, Meldewege, Klassifizierung, Clear Desk",
     "Alle Beschäftigten mit PC-Arbeitsplatz",
     "196 von 208 (94 %)",
     "ja (Lernportal)",
     "Abschlusstest mit mindestens 80 % richtigen Antworten: 94 % beim ersten Versuch bestanden",
     "4,3 von 5",
     "jährlich, Januar 2027",
     "Andrea Vogt (Leiterin Personal)"},
    {"AW-2026-02",
     "24.04.2026",
     "Präsenz-Nachschulung Schichtpersonal Zwickau (M-2026-005): Phishing am Terminal, USB-Verbot in der Produktion, Meldung an die Schichtleitung",
     "Schichtpersonal Werk 2, alle drei Schichten",
     "41 von 44",
     "ja (Unterschriftenliste je Schicht)",
     "Mündliche Fallfragen je Gruppe, alle beantwortet",
     "4,0 von 5",
     "jährlich mit der Jahresunterweisung",
     "Andrea Vogt (Leiterin Personal), Durchführung Jonas Brandt"},
    {"AW-2026-03",
     "12.05.2026",
     "Phishing-Simulation 2. Quartal 2026 (gefälschte Paketbenachrichtigung mit QR-Code)",
     "Alle Beschäftigten mit E-Mail-Postfach",
     "230 Empfänger",
     "entfällt (Simulation)",
     "Klickrate 6,5 %, Melderate 41 %; Kurzschulung für alle, die geklickt haben",
     "—",
     "quartalsweise",
     "Jonas Brandt (ISB)"},
    {"AW-2026-04",
     "16.06.2026",
     "Meldepflichten nach § 32 BSIG und Incident-Response-Plan: Einstufung, 24-Stunden-Erstmeldung, Beweissicherung",
     "Incident-Response-Team, IT-Bereitschaft, Vertretungen des ISB",
     "9 von 9",
     "ja (Teilnahmeliste)",
     "Fallübung mit Einstufung eines Beispielvorfalls, alle Gruppen richtig",
     "4,6 von 5",
     "jährlich",
     "Jonas Brandt (ISB)"},
    {"AW-2026-05",
     "08.10.2026",
     "KI-Grundlagenschulung nach Art. 4 KI-Verordnung: freigegebene KI-Systeme, Klassifizierungsregeln, Prüfpflicht für KI-Ergebnisse",
     "Nutzer freigegebener KI-Systeme",
     "118 von 152 (Nachholtermine bis Ende Januar 2027)",
     "ja (Lernportal)",
     "Wissenstest mit mindestens 80 %: 91 % bestanden",
     "4,1 von 5",
     "jährlich",
     "Andrea Vogt (Leiterin Personal)"},
    {"AW-2026-06",
     "03.11.2026",
     "CEO-Fraud und gefälschte Bankverbindungen, auch mit KI-generierten Stimmen: Rückrufverfahren, Vier-Augen-Freigabe",
     "Finanzen, Einkauf, Assistenz der Geschäftsführung",
     "14 von 14",
     "ja (Teilnahmeliste)",
     "Rollenspiel mit simuliertem Anruf der Geschäftsführung: alle haben das Rückrufverfahren angewendet",
     "4,8 von 5",
     "jährlich",
     "Claudia Mertens (Leiterin Finanzen)"},
    {"AW-2026-07",
     "02.11.2026",
     "Einführungsmodul Informationssicherheit für neue Beschäftigte (Richtlinie zur akzeptablen Nutzung, Merkblätter, Meldeweg)",
     "Neueintritte Oktober und November 2026",
     "7 von 7",
     "ja (Lernportal und unterschriebene Kenntnisnahme)",
     "Abschlusstest bestanden (alle)",
     "4,2 von 5",
     "monatlich mit den Neueintritten",
     "Andrea Vogt (Leiterin Personal)"},
};

}  // namespace

// Row and column counts are taken from the arrays, so a new training record only needs another
// ten-string row, and indexes must stay below those counts.
extern const RegisterTable REGISTER_17 = {
    17, "Schulungs- und Awareness-Nachweise",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
