/*
 * Defines register 22, the list of log sources with the events they record, central storage,
 * retention, time synchronisation, owner and review dates, exposed as REGISTER_22.
 */
#include "registers/catalogue.hpp"

#include <iterator>

// Log sources: all forward to the SIEM operated by the SOC service provider, retention 12 months.
namespace meridal::data {
namespace {

// Eight headers. The first column is the source name, as there is no separate ID column, so rows
// are keyed by that text.
const char* const SPALTEN[] = {
    "Quelle/System",
    "Protokollierte Ereignisse (Anmeldungen/Fehler/Sicherheitsereignisse)",
    "Zentrale Ablage (ja/nein)",
    "Aufbewahrungsdauer (>=6 Monate)",
    "Zeitsynchronisation (NTP)",
    "Verantwortlicher",
    "Letzte Prüfung",
    "Nächste Prüfung",
};

// Seven rows of eight cells. A retention check against the six-month minimum in the header has to
// read the leading number: 12 Monate (Aufzeichnungen 6 Monate) gives 12, which meets it, and its
// parenthetical 6 also meets it. Central-storage and time-sync cells begin with ja, sometimes
// followed by detail. Six rows set the next review six months after the last, and the fifth row
// sets it twelve months after.
const char* const ZEILEN[][8] = {
    {"Entra ID und Microsoft 365 (Anmelde- und Überwachungsprotokolle)",
     "Anmeldungen, riskante Anmeldungen, Rollenaktivierungen, Änderungen an Konten, Postfachregeln und Freigaben",
     "ja (SIEM im eigenen Azure-Mandanten, Auswertung durch die SecuWatch GmbH)",
     "12 Monate",
     "ja (Dienst des Cloud-Anbieters)",
     "Lukas Hoffmann",
     "01.10.2026",
     "01.04.2027"},
    {"Domänencontroller SRV-DC-01/02",
     "Anmeldungen, fehlgeschlagene Anmeldungen, Kontosperrungen, Änderungen an privilegierten Gruppen, Gruppenrichtlinien",
     "ja (SIEM im eigenen Azure-Mandanten, Auswertung durch die SecuWatch GmbH)",
     "12 Monate",
     "ja (Zeitgeber der Domäne, extern synchronisiert mit der PTB-Zeit)",
     "Lukas Hoffmann",
     "01.10.2026",
     "01.04.2027"},
    {"Firewall-Cluster FW-AA-01/02 und FW-ZW-01",
     "Verbindungen an den Netzübergängen, VPN-Anmeldungen, IPS-Treffer, Regeländerungen",
     "ja (SIEM im eigenen Azure-Mandanten, Auswertung durch die SecuWatch GmbH)",
     "12 Monate",
     "ja (interne NTP-Server)",
     "Mehmet Yilmaz",
     "01.10.2026",
     "01.04.2027"},
    {"Defender for Endpoint (Clients und Server)",
     "Schadsoftwarefunde, verdächtige Prozesse, Isolationen, Manipulationsversuche am Agenten",
     "ja (SIEM im eigenen Azure-Mandanten, Auswertung durch die SecuWatch GmbH)",
     "12 Monate",
     "ja",
     "Lukas Hoffmann",
     "01.10.2026",
     "01.04.2027"},
    {"SAP S/4HANA PRD (Security Audit Log)",
     "Anmeldungen, fehlgeschlagene Anmeldungen, Nutzung des Notfallbenutzers, Änderungen an Benutzern und Rollen, kritische Transaktionen",
     "ja (SIEM im eigenen Azure-Mandanten, Auswertung durch die SecuWatch GmbH)",
     "12 Monate",
     "ja (interne NTP-Server)",
     "Petra Schulze",
     "14.11.2025",
     "14.11.2026"},
    {"OT-IDS Zwickau und Aalen",
     "Neue Geräte und Verbindungen im Produktionsnetz, Programmänderungen an Steuerungen, Zugriffe der Fernwartung",
     "ja (SIEM im eigenen Azure-Mandanten, Auswertung durch die SecuWatch GmbH)",
     "12 Monate",
     "ja (interne NTP-Server)",
     "Frank Schäfer",
     "15.09.2026",
     "15.03.2027"},
    {"Fernwartungsplattform",
     "Sitzungsanfragen, Freischaltungen, Sitzungsaufzeichnungen der Lieferanten",
     "ja (SIEM im eigenen Azure-Mandanten, Auswertung durch die SecuWatch GmbH)",
     "12 Monate (Aufzeichnungen 6 Monate)",
     "ja (interne NTP-Server)",
     "Frank Schäfer",
     "15.09.2026",
     "15.03.2027"},
};

}  // namespace

// Counts come from the arrays, so a new source is one more eight-string row, and its column 0 must
// name it.
extern const RegisterTable REGISTER_22 = {
    22, "Protokollierungsquellen-Verzeichnis",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
