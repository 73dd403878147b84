#include "registers/catalogue.hpp"

#include <iterator>

// Backup and restore tests, half-yearly; recovery targets as in the recovery plans.
namespace meridal::data {
namespace {

const char* const SPALTEN[] = {
    "Test-ID",
    "Datum",
    "Geprüftes System/Speicherort",
    "Testart (Sicherung/Restore)",
    "Durchgeführt von (unabhängig?)",
    "Ergebnis (erfolgreich/Mängel)",
    "RPO/RTO eingehalten",
    "Feststellungen",
    "Nächster Test",
};

const char* const ZEILEN[][9] = {
    {"RT-2025-04",
     "14.11.2025",
     "SAP S/4HANA PRD (HANA-Datenbank und Anwendungsserver) aus der Offsite-Kopie in eine isolierte Testumgebung",
     "Restore",
     "Lukas Hoffmann; Prüfung und Gegenzeichnung durch Jonas Brandt (unabhängig: ja)",
     "erfolgreich",
     "ja (Wiederherstellung in 9 Stunden, RTO 12 Stunden; Datenstand 15 Minuten vor Sicherungszeitpunkt)",
     "Wiederherstellung durch Speicher-Engpass der Datenbank verlängert (M-2026-004)",
     "halbjährlich, erledigt mit RT-2026-02"},
    {"RT-2025-05",
     "14.11.2025",
     "MES FertigungsCockpit (SRV-MES-01, SRV-SQL-02, Lizenzserver SRV-LIC-01)",
     "Restore",
     "Lukas Hoffmann; Prüfung und Gegenzeichnung durch Jonas Brandt (unabhängig: ja)",
     "erfolgreich",
     "ja (3 Stunden 10 Minuten, RTO 4 Stunden; RPO 15 Minuten)",
     "Lizenzserver muss vor dem MES-Server laufen; Reihenfolge im Wiederanlaufplan korrigiert (Version 1.1)",
     "halbjährlich, erledigt mit RT-2026-05"},
    {"RT-2026-02",
     "20.05.2026",
     "SAP S/4HANA PRD nach Speichererweiterung",
     "Restore",
     "Lukas Hoffmann; Prüfung und Gegenzeichnung durch Jonas Brandt (unabhängig: ja)",
     "erfolgreich",
     "ja (6 Stunden 20 Minuten, RTO 12 Stunden)",
     "Beschleunigung durch M-2026-004 bestätigt",
     "halbjährlich, erledigt mit RT-2026-05"},
    {"RT-2026-03",
     "20.05.2026",
     "Fileserver SRV-FS-01: vollständige virtuelle Maschine und Einzeldateien aus der Objektsperre",
     "Restore",
     "Lukas Hoffmann; Prüfung und Gegenzeichnung durch Jonas Brandt (unabhängig: ja)",
     "erfolgreich",
     "ja (2 Stunden 5 Minuten, RTO 24 Stunden; RPO 24 Stunden)",
     "Wiederherstellung von Einzeldateien durch den Service-Desk ohne Administratorrechte möglich",
     "Mai 2027"},
    {"RT-2026-05",
     "19.11.2026",
     "SAP S/4HANA PRD und MES aus der unveränderlichen Offsite-Kopie (Annahme: lokale Sicherung verschlüsselt)",
     "Restore",
     "Lukas Hoffmann; Prüfung und Gegenzeichnung durch Jonas Brandt (unabhängig: ja)",
     "erfolgreich",
     "ja (SAP 6 Stunden 5 Minuten, MES 2 Stunden 50 Minuten)",
     "Objektsperre verhinderte einen Löschversuch mit dem Sicherungskonto (Prüfschritt des Tests)",
     "Mai 2027"},
    {"RT-2026-06",
     "19.11.2026",
     "Microsoft 365: Postfach und SharePoint-Bibliothek des Einkaufs",
     "Sicherung und Restore",
     "Lukas Hoffmann; Prüfung und Gegenzeichnung durch Jonas Brandt (unabhängig: ja)",
     "Mängel",
     "ja für Inhalte; Freigaben und Berechtigungen der Bibliothek nicht wiederhergestellt",
     "Berechtigungen müssen nach der Wiederherstellung manuell gesetzt werden; Anleitung im Wiederanlaufplan ergänzt",
     "Mai 2027"},
};

}  // namespace

extern const RegisterTable REGISTER_26 = {
    26, "Datensicherungs- und Restore-Test-Nachweise",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
