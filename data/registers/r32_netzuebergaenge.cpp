#include "registers/catalogue.hpp"

#include <iterator>

// Network gateways and their security-relevant settings, checked once a year.
namespace meridal::data {
namespace {

const char* const SPALTEN[] = {
    "Übergang/Komponente",
    "Sicherheitsrelevante Einstellung",
    "Urheber",
    "Zeitpunkt",
    "Wirkung",
    "Begründung",
    "Verkehrsbeschränkung wirksam (ja/nein)",
    "Letzte jährliche Prüfung",
    "Nächste Prüfung",
};

const char* const ZEILEN[][9] = {
    {"FW-AA-01/02: Internet → DMZ (Kundenportal)",
     "Nur HTTPS (443) zum Webserver des Kundenportals, Web Application Filter aktiv, keine Verbindungen aus der DMZ ins interne Netz",
     "Mehmet Yilmaz",
     "04.03.2026, 15:10 Uhr",
     "Portal erreichbar, alle anderen Ports verworfen",
     "Zonenkonzept: DMZ nur für öffentliche Dienste",
     "ja",
     "04.03.2026",
     "04.03.2027"},
    {"FW-AA-01/02: Client-VPN",
     "VPN-Anmeldung nur mit MFA und Gerätezertifikat, VPN-Portal nur für bekannte Adressbereiche bis zum Patch von SCH-2026-018",
     "Mehmet Yilmaz mit Systemhaus Ostalb GmbH",
     "11.02.2026, 18:45 Uhr",
     "Anmeldung ohne Gerätezertifikat abgewiesen",
     "Aktiv ausgenutzte Schwachstelle; Grundsatz „kein Fernzugriff ohne MFA“",
     "ja",
     "04.03.2026",
     "04.03.2027"},
    {"FW-ZW-01: Büronetz → Produktionsnetz Zwickau (VLAN 110)",
     "Nur OPC-UA von der OT-DMZ zu den Spritzgussanlagen; kein direkter Verkehr aus dem Büronetz",
     "Mehmet Yilmaz, Freigabe Frank Schäfer",
     "13.04.2026, 05:30 Uhr",
     "MES erreicht die Anlagen nur über die OT-DMZ",
     "Sicherheitskonzept MES-Anbindung Werk 2 (Bedrohung B2)",
     "ja",
     "04.03.2026",
     "04.03.2027"},
    {"Fernwartungsplattform: Lieferanten → OT",
     "Direkte VPN-Zugänge der Maschinenhersteller entfernt; Zugriff nur über die Plattform mit Freischaltung je Sitzung und Aufzeichnung",
     "Mehmet Yilmaz, Freigabe Frank Schäfer",
     "10.09.2026, 16:20 Uhr",
     "Keine Verbindung von Lieferanten außerhalb der Plattform möglich",
     "Maßnahme M-2026-016 nach VF-2026-024",
     "ja",
     "10.09.2026",
     "10.09.2027"},
    {"Standortkopplung Aalen–Zwickau (IPsec)",
     "IKEv2 mit Zertifikaten, Verschlüsselung nach TR-02102, Routing nur für freigegebene Netze",
     "Mehmet Yilmaz",
     "04.03.2026, 16:00 Uhr",
     "Verkehr zwischen den Standorten verschlüsselt und auf freigegebene Netze beschränkt",
     "Netzwerkrichtlinie: Standortverbindungen verschlüsselt",
     "ja",
     "04.03.2026",
     "04.03.2027"},
    {"WLAN-Controller: Gäste-WLAN MF-Gast (VLAN 200)",
     "Nur Internetzugang, Client-Isolation, Voucher 8 Stunden gültig",
     "Mehmet Yilmaz",
     "04.03.2026, 16:30 Uhr",
     "Kein Zugriff von Gästen auf interne Netze (Test mit Gastgerät)",
     "Netzwerkplan, Segment Gäste",
     "ja",
     "04.03.2026",
     "04.03.2027"},
};

}  // namespace

extern const RegisterTable REGISTER_32 = {
    32, "Netzübergangs-/Konfigurationsverzeichnis (jährliche Prüfung)",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
