#include "registers/catalogue.hpp"

#include <iterator>

// Dependencies and restart order of the important and critical IT resources.
namespace meridal::data {
namespace {

const char* const SPALTEN[] = {
    "Ressourcen-ID",
    "Bezeichnung",
    "Abhängig von (Vorgänger)",
    "Benötigt für (Nachfolger)",
    "Wiederherstellungsreihenfolge (Rang)",
    "Parallel möglich (ja/nein)",
    "Angepasste MTA",
    "Redundanz vorhanden",
    "Nächste Prüfung",
    "Letzte Prüfung",
};

const char* const ZEILEN[][10] = {
    {"WR-06",
     "Netz: Firewall-Cluster, Core-Switches und Standortkopplung",
     "Stromversorgung und Klimatisierung Serverraum EG-012",
     "alle Ressourcen",
     "1",
     "nein",
     "4 h (damit WR-02 innerhalb seiner MTA von 8 h läuft)",
     "ja (Firewall-Cluster aus zwei Knoten, LTE-Notfallzugang Zwickau)",
     "04.03.2027",
     "04.03.2026"},
    {"KR-03",
     "Datensicherung (SICH-01, Object Storage)",
     "Stromversorgung Brandabschnitt Halle 3; Internetzugang für die Offsite-Kopie",
     "Wiederherstellung aller Ressourcen",
     "1",
     "ja (unabhängig vom Cluster CL-AA)",
     "wie MTA (24 h)",
     "ja (Offsite-Kopie mit Objektsperre)",
     "01.03.2027",
     "01.03.2026"},
    {"WR-05",
     "Virtualisierungscluster CL-AA mit Speichersystem",
     "WR-06",
     "KR-01, WR-01, WR-02, Fileserver",
     "2",
     "nein",
     "5 h",
     "teilweise (drei Hosts, ein Speichersystem)",
     "01.02.2027",
     "01.02.2026"},
    {"KR-01",
     "Active Directory und Entra ID",
     "WR-05, WR-06",
     "WR-01, WR-02, KR-02, Anmeldung an allen Arbeitsplätzen",
     "3",
     "ja (Entra ID unabhängig vom lokalen Verzeichnis)",
     "6 h",
     "ja (zwei Domänencontroller an zwei Standorten)",
     "01.05.2027",
     "01.05.2026"},
    {"WR-02",
     "MES FertigungsCockpit",
     "KR-01, Lizenzserver SRV-LIC-01, Datenbankserver SRV-SQL-02",
     "Rückmeldungen an WR-01, Etikettendruck Versand, Kundenportal",
     "4",
     "ja (parallel zu WR-01)",
     "wie MTA (8 h)",
     "nein (Notbetrieb mit Papier-Laufkarten)",
     "16.03.2027",
     "16.03.2026"},
    {"WR-01",
     "SAP S/4HANA",
     "KR-01, WR-05, WR-06",
     "WR-03, Auftragsabwicklung, Versand, Buchhaltung",
     "4",
     "ja (parallel zu WR-02)",
     "12 h (Versand benötigt SAP vor Ablauf seiner MTA von 24 h)",
     "nein (Notbetrieb mit Vorlagen)",
     "14.11.2026",
     "14.11.2025"},
    {"WR-03",
     "EDI-Gateway",
     "WR-06 (Internet), WR-01 für die Verbuchung",
     "PRZ-01, PRZ-05",
     "5",
     "ja",
     "wie MTA (8 h)",
     "ja (zwei Verfügbarkeitszonen beim Betreiber)",
     "20.02.2027",
     "20.02.2026"},
};

}  // namespace

extern const RegisterTable REGISTER_29 = {
    29, "Abhängigkeitsverzeichnis & Wiederherstellungsreihenfolge",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
