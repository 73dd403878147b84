#include "registers/catalogue.hpp"

#include <iterator>

// Detection measures with the reasoning why each is suitable, proportionate and effective.
namespace meridal::data {
namespace {

const char* const SPALTEN[] = {
    "Maßnahme (IDS/IPS/SIEM/Honeypot/Pentest/Scan u. a.)",
    "Abgedeckter Bereich",
    "Geeignet/verhältnismäßig/wirksam (Begründung)",
    "Eingeführt (ja/nein)",
    "Verantwortlicher",
    "Letzte Prüfung",
    "Nächste Prüfung",
};

const char* const ZEILEN[][7] = {
    {"SIEM mit 24/7-Überwachung (Managed Detection and Response durch die SecuWatch GmbH)",
     "Protokollquellen aus Register 22: Identitäten, Netzübergänge, Server, Clients, SAP, OT",
     "Geeignet: korreliert Ereignisse aller Quellen; verhältnismäßig: Dienstleistung statt eigener Schichtbetrieb; wirksam: VF-2026-024 binnen Minuten erkannt",
     "ja",
     "Jonas Brandt (ISB)",
     "01.10.2026",
     "01.04.2027"},
    {"Endpoint Detection and Response (Defender for Endpoint)",
     "Alle Windows-Clients und -Server, nicht die OT-Bedienrechner",
     "Geeignet: erkennt Schadcode und Angreiferverhalten, isoliert Geräte; wirksam: Isolation in den Übungen und bei VF-2026-024 unter 15 Minuten",
     "ja",
     "Lukas Hoffmann",
     "01.10.2026",
     "01.04.2027"},
    {"OT-IDS (passive Netzüberwachung)",
     "Produktionsnetze Zwickau (VLAN 110) und Hallennetze Aalen",
     "Geeignet: erkennt neue Geräte, Verbindungen und Programmänderungen ohne Eingriff in die Anlagen; verhältnismäßig: passiver Betrieb ohne Stillstand",
     "ja",
     "Frank Schäfer",
     "15.09.2026",
     "15.03.2027"},
    {"Schwachstellenscan (intern wöchentlich, extern monatlich)",
     "Server, Clients, Netzkomponenten, öffentlich erreichbare Dienste",
     "Geeignet: findet fehlende Updates und Fehlkonfigurationen vor Angreifern; wirksam: Kennzahl KPI-07 über dem Grenzwert",
     "ja",
     "Lukas Hoffmann",
     "05.10.2026",
     "05.04.2027"},
    {"Penetrationstest (extern, jährlich)",
     "Perimeter, Kundenportal, Übergang Büro-IT → Produktion",
     "Geeignet: prüft die Wirksamkeit der Segmentierung aus Angreifersicht; verhältnismäßig: Budget im ISMS-Budget 2026 vorgesehen",
     "ja",
     "Jonas Brandt (ISB)",
     "14.10.2026",
     "14.10.2027"},
    {"Täuschungskonten (Honeytoken) im Active Directory",
     "Erkennung von Angreifern, die Verzeichnis und Kennwortspeicher auslesen",
     "Geeignet und mit geringem Aufwand umsetzbar; Einführung nach Abschluss der Tier-0-Bereinigung geplant",
     "nein",
     "Lukas Hoffmann",
     "—",
     "31.03.2027"},
};

}  // namespace

extern const RegisterTable REGISTER_31 = {
    31, "Verzeichnis der Erkennungsmaßnahmen (Detection-Nachweis)",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
