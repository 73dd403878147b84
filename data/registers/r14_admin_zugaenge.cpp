/*
 * Defines register 14, the list of administrative accounts with their scope, tier, permitted
 * functions, authentication and emergency flag, and exposes it as REGISTER_14 through the same
 * size-and-accessor form as the other registers.
 */
#include "registers/catalogue.hpp"

#include <iterator>

// Administrative accounts by tier, including the break-glass account.
namespace meridal::data {
namespace {

// Here Status sits between the two review columns, so the last review is index 7, status is index
// 8 and the next review is index 9.
const char* const SPALTEN[] = {
    "Admin-Konto-ID",
    "Inhaber",
    "System/Geltungsbereich",
    "Tier/Schutzklasse",
    "Funktionsumfang (Least-Functionality)",
    "Exklusives Merkmal/MFA",
    "Notfall-/Break-Glass (ja/nein)",
    "Letzte Prüfung",
    "Status",
    "Nächste Prüfung",
};

// Six rows of ten cells. The tier is read from column 3, not from the account ID: the row with an
// ff- prefix is Tier 1 although its ID carries no tier. The break-glass column holds ja in two
// rows and nein in four. Status text may carry a parenthetical after aktiv, so a check for active
// accounts has to match the leading word. Five rows set the next review six months after the last,
// and one row sets it twelve months after.
const char* const ZEILEN[][10] = {
    {"adm-t0-lhoffmann",
     "Lukas Hoffmann (Systemadministrator)",
     "Active Directory, Entra ID (Domänen- und globale Administration)",
     "Tier 0",
     "Verzeichnisdienst, Gruppenrichtlinien, Rollen in Entra ID; keine E-Mail, kein Internet",
     "FIDO2-Schlüssel, Anmeldung nur vom Admin-Arbeitsplatz PAW-01",
     "nein",
     "15.10.2026",
     "aktiv",
     "15.04.2027"},
    {"adm-t0-skessler",
     "Sabine Kessler (IT-Leiterin, Vertretung Tier 0)",
     "Active Directory, Entra ID",
     "Tier 0",
     "Wie adm-t0-lhoffmann; Nutzung nur in Vertretung und zur Vier-Augen-Freigabe",
     "FIDO2-Schlüssel, Admin-Arbeitsplatz PAW-02",
     "nein",
     "15.10.2026",
     "aktiv",
     "15.04.2027"},
    {"bg-entra-01",
     "Notfallkonto ohne Personenbezug (Verwahrung Geschäftsführung)",
     "Entra ID, globaler Administrator",
     "Tier 0",
     "Nur bei Ausfall aller regulären Tier-0-Zugänge; jede Anmeldung löst einen Alarm im SOC aus",
     "FIDO2-Schlüssel und Kennwort in zwei Hälften im Tresor der Geschäftsführung",
     "ja",
     "02.07.2026",
     "aktiv (ungenutzt, Anmeldetest halbjährlich)",
     "02.01.2027"},
    {"adm-t1-myilmaz",
     "Mehmet Yilmaz (Netzwerkadministrator)",
     "Firewalls, Core-Switches, WLAN-Controller beider Standorte",
     "Tier 1",
     "Konfiguration der Netzkomponenten; Regeländerungen nur über das Änderungsverfahren",
     "FIDO2-Schlüssel, Zugriff nur aus dem Management-VLAN",
     "nein",
     "15.10.2026",
     "aktiv",
     "15.04.2027"},
    {"ff-sap-basis",
     "Petra Schulze (Teamleiterin SAP & Anwendungen)",
     "SAP S/4HANA PRD",
     "Tier 1",
     "Notfallbenutzer mit Basis-Vollrechten, nur per Antrag mit Ticketnummer und zeitlich begrenzt; Nutzung wird protokolliert und vom ISB geprüft",
     "Anmeldung über SAP-Anmeldung mit zweitem Faktor, Freischaltung durch die IT-Leiterin",
     "ja",
     "14.11.2025",
     "aktiv",
     "14.11.2026"},
    {"ext-so-evogt",
     "Elena Vogt (Systemhaus Ostalb GmbH)",
     "Betreute Server und Firewalls laut Vertrag RV-2023-017",
     "Tier 1",
     "Zeitlich aktivierte Rolle, nur über die Fernwartungsplattform mit Sitzungsaufzeichnung",
     "Persönliches Konto mit MFA des Dienstleisters, Freischaltung je Auftrag",
     "nein",
     "15.10.2026",
     "aktiv",
     "15.04.2027"},
};

}  // namespace

// The row count comes from the array, so adding an account needs only a new row of ten strings.
extern const RegisterTable REGISTER_14 = {
    14, "Verzeichnis administrativer Zugänge",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
