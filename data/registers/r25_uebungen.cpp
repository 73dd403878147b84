#include "registers/catalogue.hpp"

#include <iterator>

// Exercises and tests of emergency and crisis procedures in 2026.
namespace meridal::data {
namespace {

const char* const SPALTEN[] = {
    "Test-ID",
    "Datum",
    "Getestetes Verfahren/Szenario",
    "Testart (Planspiel/Diskussion/Simulation)",
    "Teilnehmer",
    "Ergebnis/Feststellungen",
    "Abgeleitete Maßnahmen",
    "Nächster Test",
    "Verantwortlicher",
};

const char* const ZEILEN[][9] = {
    {"UEB-2026-01",
     "19.02.2026",
     "Ransomware am Standort Aalen mit Datenabfluss; Meldekette nach § 32 BSIG mit Erstmeldung (Übungsvorfall VF-2026-012)",
     "Planspiel",
     "Krisenstab, Incident-Response-Team, SecuWatch GmbH, externer Moderator",
     "Erstmeldung nach 6 Stunden 15 Minuten; Entscheidung zur Trennung des Produktionsnetzes dauerte 50 Minuten; zwei Notfallkontakte veraltet",
     "Incident-Response-Plan und Ransomware-Playbook überarbeitet (Freigabe 25.02.2026), Kontaktliste aktualisiert, Entscheidungsbefugnis des Incident Managers präzisiert",
     "jährlich, Februar 2027",
     "Thomas Reiter (BCM-Beauftragter)"},
    {"UEB-2026-02",
     "10.03.2026",
     "Krisenkommunikation: Information von Kunden und Presse bei Lieferverzug nach einem Cyberangriff",
     "Diskussion",
     "Geschäftsführung, Vertrieb, Marketing und Kommunikation, ISB",
     "Textbausteine für einen Ausfall des EDI fehlten; Freigabeweg für Presseaussagen unklar",
     "Baustein EDI ergänzt, Freigabe externer Kommunikation durch die Geschäftsführung festgelegt",
     "jährlich, März 2027",
     "Jonas Brandt (ISB)"},
    {"UEB-2026-03",
     "27.06.2026",
     "Notbetrieb Versand ohne SAP: Lieferscheine und Etiketten aus vorbereiteten Vorlagen",
     "Simulation",
     "Versand Aalen, Vertriebsinnendienst",
     "42 Lieferungen in 4 Stunden abgefertigt; Etikettendrucker Rampe 2 ohne lokal hinterlegte Vorlage",
     "Vorlagen auf allen Versanddruckern lokal hinterlegt",
     "jährlich, Juni 2027",
     "Oliver Baumann (Leiter Vertrieb)"},
    {"UEB-2026-04",
     "22.09.2026",
     "Ausfall der Glasfaseranbindung Zwickau: Umschaltung auf den LTE-Notfallzugang und MES-Betrieb über LTE",
     "Simulation",
     "Netzwerkadministration, Schichtleitung Werk 2",
     "Umschaltung in 4 Minuten, MES-Terminals nutzbar; Dateiablage und Telefonie erwartungsgemäß nicht verfügbar",
     "keine",
     "monatlicher Kurztest, nächste Vollübung September 2027",
     "Mehmet Yilmaz (Netzwerkadministrator)"},
    {"UEB-2026-05",
     "13.10.2026",
     "Alarmierung des Krisenstabs außerhalb der Geschäftszeiten",
     "Simulation",
     "Mitglieder des Krisenstabs und ihre Vertretungen",
     "8 von 8 Mitgliedern binnen 20 Minuten erreicht (April 2026: 7 von 8 binnen 30 Minuten)",
     "keine",
     "halbjährlich, April 2027",
     "Thomas Reiter (BCM-Beauftragter)"},
    {"UEB-2026-06",
     "26.11.2026",
     "Planbesprechung Geschäftsfortführungsplan Spritzguss Zwickau: Stromausfall über 4 Stunden und Engpass beim Spezialgranulat",
     "Diskussion",
     "Werkleitung Zwickau, Einkauf, Instandhaltung, Facility Management",
     "Für Zwickau fehlt ein Einspeisepunkt für ein mobiles Aggregat; Reihenfolge der Anlagen beim Wiederanlauf festgelegt",
     "Einspeisepunkt Zwickau in den Behandlungsplan zu R-029 aufgenommen",
     "jährlich, November 2027",
     "Michael Franke (Werkleiter Zwickau)"},
};

}  // namespace

extern const RegisterTable REGISTER_25 = {
    25, "Test- und Übungsnachweise (Krisen-/Verfahrenstests)",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
