#include "registers/catalogue.hpp"

#include <iterator>

// Approved exceptions, each with compensating measures and a time limit of at most twelve months.
namespace meridal::data {
namespace {

const char* const SPALTEN[] = {
    "Ausnahme-ID",
    "Betroffene Richtlinie/Regel",
    "Beschreibung der Abweichung",
    "Begründung",
    "Genehmigt von (ISB/Topmgmt)",
    "Genehmigt am",
    "Befristung/Gültig bis",
    "Kompensierende Maßnahme",
    "Status",
};

const char* const ZEILEN[][9] = {
    {"AUS-2025-09",
     "Berechtigungs- und Rollenkonzept: jedes Konto gehört genau einer Person",
     "Gemeinsame Schichtkonten an den MES-Terminals (je Werk ein Konto)",
     "Terminals werden im Schichtbetrieb von wechselnden Personen genutzt; persönliche Anmeldung je Buchung würde die Fertigung verzögern",
     "Jonas Brandt (ISB), Martin Seidel (Topmgmt)",
     "28.09.2026",
     "30.09.2027",
     "Zusätzliche Anmeldung per Werksausweis je Buchung, Schichtkonten ohne Stammdatenrechte, Protokollierung im MES",
     "verlängert (erstmals genehmigt 01.10.2025)"},
    {"AUS-2026-03",
     "Kryptokonzept: Datenträgerverschlüsselung auf allen Rechnern",
     "Zwei Bedienrechner der Spritzgussanlagen in Zwickau ohne Datenträgerverschlüsselung (Herstellerfreigabe fehlt)",
     "Betriebssystem des Maschinenherstellers unterstützt keine Verschlüsselung; Ablösung im Steuerungsumbau",
     "Jonas Brandt (ISB)",
     "16.03.2026",
     "31.12.2026",
     "Aufstellung im abgeschlossenen Leitstand, USB-Ports gesperrt, keine Kundendaten lokal",
     "vorzeitig beendet am 25.09.2026 (Altrechner ersetzt)"},
    {"AUS-2026-05",
     "Kryptokonzept: Schlüssellängen nach BSI TR-02102",
     "Gerätezertifikate der Zeiterfassungsterminals mit RSA 2048",
     "Terminal-Firmware unterstützt keine längeren Schlüssel; Hardwaretausch beauftragt",
     "Jonas Brandt (ISB)",
     "01.04.2026",
     "31.01.2027",
     "Terminals nur im Verwaltungs-VLAN erreichbar, kein Zugang aus dem Internet",
     "aktiv (Tausch zum Jahreswechsel terminiert)"},
    {"AUS-2026-08",
     "Richtlinie zur Handhabung von Wechseldatenträgern: keine USB-Datenträger in der Produktion",
     "Ein verschlüsselter USB-Stick (WD-ZW-012) mit Werkzeugdatensätzen im Notfallordner des Leitstands Zwickau",
     "Notbetrieb der Anlagen bei Ausfall des Netzes erfordert lokale Werkzeugdatensätze",
     "Jonas Brandt (ISB)",
     "18.09.2026",
     "17.09.2027",
     "Hardwareverschlüsselung mit PIN, Verwahrung verschlossen, Nutzung nur durch die Schichtleitung mit Eintrag im Schichtbuch",
     "aktiv"},
    {"AUS-2026-11",
     "Richtlinie zur Nutzung von Cloud-Diensten: nur freigegebene Dienste",
     "Nutzung des Zeichnungsportals eines Automobilkunden (Dienst des Kunden, nicht von der Musterfirma bewertet)",
     "Kunde schreibt das Portal für den Zeichnungsaustausch vor",
     "Jonas Brandt (ISB), Dr. Katrin Albers (Topmgmt)",
     "03.07.2026",
     "02.07.2027",
     "Zugang nur für benannte Konstrukteure mit MFA, keine Ablage eigener Dokumente außerhalb des Projektbereichs",
     "aktiv"},
    {"AUS-2026-14",
     "Richtlinie zum Benutzerzugangsmanagement: Anmeldung nur mit Domänenkonto und MFA",
     "Messmaschinen-Rechner der Qualitätssicherung Aalen mit lokalem Konto ohne Domänenanbindung",
     "Software des Messmaschinenherstellers ist nur ohne Domänenmitgliedschaft freigegeben",
     "Jonas Brandt (ISB)",
     "10.06.2026",
     "09.06.2027",
     "Eigenes Netzsegment ohne Internet, lokales Kennwort mit 20 Zeichen im Passwortmanager, Datenübergabe nur über die Dateischleuse",
     "aktiv"},
};

}  // namespace

extern const RegisterTable REGISTER_30 = {
    30, "Ausnahmeregister (genehmigte Abweichungen)",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
