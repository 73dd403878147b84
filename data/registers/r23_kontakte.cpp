/*
 * Defines register 23, the emergency contact list with role, phone, e-mail, alternative channel,
 * availability, deputy and review dates, exposed as REGISTER_23 through the shared accessor form.
 */
#include "registers/catalogue.hpp"

#include <iterator>

// Emergency contact list. All numbers and addresses are fictitious examples; the BSI is reached
// through its reporting portal.
namespace meridal::data {
namespace {

// Nine headers; the role header lists the categories that the role cells draw from.
const char* const SPALTEN[] = {
    "Name/Stelle",
    "Rolle (intern/extern: Topmgmt/Partner/Kunde/Versicherung/Aufsicht/BSI)",
    "Telefon (autark/mobil)",
    "E-Mail",
    "Alternativer Kanal",
    "Erreichbarkeit/Zeiten",
    "Vertretung",
    "Letzte Prüfung",
    "Nächste Prüfung",
};

// Seven rows of nine cells. A role cell starts with intern or extern and may add a category after
// a colon, as in extern: Partner, so splitting at the colon gives both parts. Phone and e-mail
// cells can hold an instruction instead of a number or address. The BSI row has a dash followed by
// a note in its e-mail cell, so nothing may assume those cells can be dialled or mailed. In every
// row the next review is six months after the last.
const char* const ZEILEN[][9] = {
    {"IT-Service-Desk / IT-Bereitschaft",
     "intern",
     "030 12345-333 (Service-Desk), Bereitschaft rund um die Uhr 030 12345-999",
     "it-service@musterfirma.example",
     "Aushang in jeder Halle, Alarmierung über das Bereitschaftshandy",
     "Service-Desk Mo–Fr 6–18 Uhr, Bereitschaft 24/7",
     "Systemhaus Ostalb GmbH (Rufbereitschaft nach RV-2023-017)",
     "01.10.2026",
     "01.04.2027"},
    {"Jonas Brandt (ISB)",
     "intern: Topmgmt-Stab",
     "030 12345-140, autarkes Mobiltelefon 030 12345-141",
     "isb@musterfirma.example",
     "Teams; privat nur im Notfallhandbuch hinterlegt",
     "Mo–Fr 7–17 Uhr, in Meldefällen nach Bereitschaftsplan",
     "Sabine Kessler (IT-Leiterin)",
     "01.10.2026",
     "01.04.2027"},
    {"Krisenstab (Leitung Martin Seidel)",
     "intern: Topmgmt",
     "030 12345-101, autarkes Krisenstabs-Smartphone 030 12345-102",
     "krisenstab@musterfirma.example",
     "Treffpunkt Besprechungsraum 1.05 Verwaltung Aalen, Ausweichort Schulungsraum Werk Zwickau",
     "Einberufung binnen 2 Stunden",
     "Dr. Katrin Albers",
     "01.10.2026",
     "01.04.2027"},
    {"SecuWatch GmbH (MDR/SOC)",
     "extern: Partner",
     "030 12345-700 (24/7-Hotline)",
     "soc@secuwatch.example",
     "Ticketportal des SOC",
     "24/7, Reaktion bei kritischen Alarmen binnen 15 Minuten",
     "Schichtleitung des SOC",
     "15.07.2026",
     "15.01.2027"},
    {"IR-Partner Württemberg GmbH (Retainer RV-2025-114)",
     "extern: Partner",
     "030 12345-720 (Notfallnummer)",
     "notfall@ir-partner.example",
     "Abruf über den IT-Krisenmanager",
     "24/7; 4 Stunden remote, 24 Stunden vor Ort",
     "Bereitschaftsleitung des Dienstleisters",
     "15.07.2026",
     "15.01.2027"},
    {"Hanseatische Cyberversicherung AG (Police CY-778812)",
     "extern: Versicherung",
     "030 12345-740 (Schadenhotline)",
     "schaden@hanseatische-cyber.example",
     "Schadenmeldung über das Kundenportal",
     "24/7; Meldung binnen 24 Stunden nach Kenntnis",
     "Maklerbetreuung laut Police",
     "15.07.2026",
     "15.01.2027"},
    {"Bundesamt für Sicherheit in der Informationstechnik (BSI)",
     "extern: BSI",
     "Rufnummer laut Registrierungsbestätigung (im Notfallhandbuch)",
     "— (Meldungen ausschließlich über das Portal)",
     "Melde- und Informationsportal des BSI; Zugangsdaten im Notfall-Tresor",
     "Portal jederzeit erreichbar",
     "Meldeberechtigte laut Registrierung: Jonas Brandt, Sabine Kessler",
     "01.10.2026",
     "01.04.2027"},
};

}  // namespace

// The title covers internal, external and emergency use in one register; the accessors expect r
// below seven and c below nine.
extern const RegisterTable REGISTER_23 = {
    23, "Kontakt-/Erreichbarkeits- und Adresslisten (intern/extern, Notfall)",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
