/*
 * Defines register 15, the inventory of removable media, with one row per medium giving its
 * holder, permitted content, protection category, encryption flag, issue and return details and
 * review dates. It is exposed as REGISTER_15.
 */
#include "registers/catalogue.hpp"

#include <iterator>

// Removable media: only encrypted company media are issued; each one is tracked to return or destruction.
namespace meridal::data {
namespace {

// Eleven headers, one more than most registers, so the row array below uses an inner extent of 11.
const char* const SPALTEN[] = {
    "Datenträger-ID",
    "Typ",
    "Ausgegeben an",
    "Erlaubte Informationen",
    "Schutzkategorie",
    "Verschlüsselt (ja/nein)",
    "Ausgabedatum",
    "Rückgabe/Entsorgung",
    "Status",
    "Letzte Prüfung",
    "Nächste Prüfung",
};

// Six rows of eleven cells. A dash string marks a value that does not apply, such as the return
// details of media still in use or both review columns of lost or destroyed media, so consumers
// test for that string rather than for null or empty. Status starts with in Verwendung, verloren
// or entsorgt, sometimes followed by a location in parentheses. The encryption column reads ja in
// all six rows.
const char* const ZEILEN[][11] = {
    {"WD-AA-031",
     "USB-Stick 64 GB, hardwareverschlüsselt mit PIN",
     "Messtechnik Aalen (Gruppenbestand, Verwahrung Messraum)",
     "Messprogramme und Prüfprotokolle (intern)",
     "intern",
     "ja",
     "12.01.2026",
     "—",
     "in Verwendung",
     "12.07.2026",
     "12.01.2027"},
    {"WD-AA-034",
     "USB-Stick 64 GB, hardwareverschlüsselt mit PIN",
     "Instandhaltung Aalen (Frank Schäfer)",
     "Maschinensicherungen und Parameter der Bearbeitungszentren (vertraulich)",
     "vertraulich",
     "ja",
     "03.03.2026",
     "—",
     "in Verwendung",
     "03.09.2026",
     "03.03.2027"},
    {"WD-ZW-012",
     "USB-Stick 32 GB, hardwareverschlüsselt mit PIN",
     "Instandhaltung Zwickau (Schichtleitung Werk 2)",
     "Werkzeugdatensätze der Spritzgussanlagen für den Notbetrieb (vertraulich)",
     "vertraulich",
     "ja",
     "18.09.2026",
     "—",
     "in Verwendung (Notfallordner Leitstand)",
     "18.09.2026",
     "18.03.2027"},
    {"WD-AA-007",
     "Externe Festplatte 2 TB, verschlüsselt",
     "IT (Lukas Hoffmann)",
     "Installationsmedien und Abbilder für den Wiederanlauf (intern)",
     "intern",
     "ja",
     "10.05.2024",
     "—",
     "in Verwendung (Tresor Serverraum)",
     "10.05.2026",
     "10.05.2027"},
    {"WD-AA-029",
     "USB-Stick 64 GB, hardwareverschlüsselt mit PIN",
     "Messtechnik Aalen",
     "Prüfprotokolle (intern)",
     "intern",
     "ja",
     "20.01.2025",
     "Verlust gemeldet am 14.03.2026 (VF-2026-009), Stick gesperrt",
     "verloren",
     "—",
     "—"},
    {"WD-AA-018",
     "Externe Festplatte 1 TB",
     "Konstruktion (Projektaustausch, Altbestand)",
     "Kundenzeichnungen (vertraulich) bis zur Umstellung auf das Kundenportal",
     "vertraulich",
     "ja",
     "05.02.2022",
     "Vernichtung durch die Aktenwolf Datenvernichtung GmbH am 22.10.2026 (Nachweis DV-2026-1187, Stufe E-4)",
     "entsorgt",
     "—",
     "—"},
};

}  // namespace

// Both accessors index directly, so r must stay below six and c below eleven.
extern const RegisterTable REGISTER_15 = {
    15, "Wechseldatenträger-Verzeichnis",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
