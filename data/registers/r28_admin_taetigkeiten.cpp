#include "registers/catalogue.hpp"

#include <iterator>

// Administrative activities on important IT systems; each entry points to its change ticket.
namespace meridal::data {
namespace {

const char* const SPALTEN[] = {
    "System-ID",
    "Datum/Zeitpunkt",
    "Administrator",
    "Art der Tätigkeit/Änderung",
    "Begründung",
    "Wirkung",
    "Designentscheidung (falls Installation)",
    "Referenz",
};

const char* const ZEILEN[][8] = {
    {"FW-AA-01",
     "12.02.2026, 21:30 Uhr",
     "Mehmet Yilmaz mit Systemhaus Ostalb GmbH",
     "Notfall-Firmware-Update beider Cluster-Knoten (Schwachstelle SCH-2026-018)",
     "Aktiv ausgenutzte Schwachstelle im VPN-Portal, Frist 48 Stunden",
     "VPN 20 Minuten nicht verfügbar; Schwachstelle geschlossen",
     "—",
     "CHG-2026-0041"},
    {"SAP PRD (WR-01)",
     "04.04.2026, 20:00 Uhr",
     "Petra Schulze",
     "Kernel-Update nach Test in QAS (Schwachstelle SCH-2026-027)",
     "Sicherheitshinweis des Herstellers, Bewertung hoch",
     "SAP im Wartungsfenster 2 Stunden nicht verfügbar",
     "—",
     "CHG-2026-0097"},
    {"SRV-MES-01",
     "13.04.2026, 06:00 Uhr",
     "Lukas Hoffmann mit Codewerk Software GmbH (Ralf Hübner)",
     "Installation der OPC-UA-Komponente und Inbetriebnahme der MES-Anbindung Werk 2",
     "Projektauftrag PA-2026-01: automatische Erfassung von Maschinenzuständen",
     "Maschinendaten der zwölf Spritzgussanlagen werden automatisch erfasst",
     "Nur lesender OPC-UA-Zugriff, Abfragetakt 5 Sekunden, Verbindung ausschließlich über die OT-DMZ; Zugangsdaten im Passwortmanager, nicht in Konfigurationsdateien",
     "CHG-2026-0112, Sicherheitskonzept KVT-VDS-KON-02"},
    {"SRV-DC-01",
     "02.05.2026, 18:00 Uhr",
     "Lukas Hoffmann (adm-t0-lhoffmann)",
     "Einführung des Tier-Modells: Anmeldebeschränkung der Tier-0-Konten auf Domänencontroller und Admin-Arbeitsplätze",
     "Richtlinie zur Verwaltung von Admin Tiers, gültig ab 01.05.2026",
     "Tier-0-Konten können sich nicht mehr an Servern und Clients anmelden",
     "—",
     "CHG-2026-0150"},
    {"OT-ZW-BR-09",
     "18.09.2026, 10:00 Uhr",
     "Frank Schäfer mit dem Servicetechniker des Maschinenherstellers",
     "Austausch des Bedienrechners im Steuerungsumbau der Spritzgussanlage 9",
     "Altrechner ohne Herstellerunterstützung (R-037, SCH-2026-044)",
     "Anlage 9 nach 6 Stunden Stillstand wieder in Produktion",
     "Betriebssystem mit Herstellerfreigabe, Anwendungs-Whitelisting, keine Domänenmitgliedschaft, USB-Schnittstellen gesperrt, Fernwartung nur über die Plattform",
     "CHG-2026-0301"},
    {"SRV-SQL-02",
     "28.10.2026, 19:00 Uhr",
     "Lukas Hoffmann",
     "Kumulatives Sicherheitsupdate des Datenbankservers mit Neustart",
     "Monatlicher Patchzyklus (Ring 3, Produktivserver)",
     "MES 25 Minuten im Wartungsfenster nicht verfügbar",
     "—",
     "CHG-2026-0388"},
};

}  // namespace

extern const RegisterTable REGISTER_28 = {
    28, "Verzeichnis administrativer Tätigkeiten (wichtige IT-Systeme)",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
