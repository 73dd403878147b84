/*
 * Defines register 7, a fixed table of the information types treated as critical, and exposes it
 * to the catalogue as REGISTER_07. The header strings and the row strings live in two arrays with
 * internal linkage. REGISTER_07 carries the register number, its title, both sizes and two
 * capture-free lambdas that index those arrays. Callers read a header by column index and a cell
 * by row and column. Every value is a string literal, so the returned pointers stay valid for the
 * whole run.
 */
#include "registers/catalogue.hpp"

#include <iterator>

// Critical information: what makes it critical, from which amount, and where it is processed.
namespace meridal::data {
namespace {

// Column headers in display order; their count becomes the table's column count, so each row below
// must hold exactly this many cells.
const char* const SPALTEN[] = {
    "Info-ID",
    "Bezeichnung der Information",
    "Einstufungskriterien",
    "Qualitative Merkmale",
    "Quantitative Schwelle (ab welcher Menge kritisch)",
    "Begründung Kritikalität",
    "Verarbeitende Prozesse/Systeme",
    "Freigabe Topmanagement",
    "Letzte Prüfung",
    "Nächste Prüfung",
};

// Six rows of ten cells. The inner extent 10 must equal the header count: a row with fewer strings
// would leave null pointers in its remaining cells, and a row with more will not compile.
// References such as PRZ-03 or KR-02 in the processing column are plain text that nothing here
// resolves. Dates are day.month.year strings that are never parsed, and in each row the next
// review falls one year after the last.
const char* const ZEILEN[][10] = {
    {"INF-01",
     "Kundenzeichnungen und CAD-Modelle",
     "Vertraglich geschützt (Geheimhaltungsvereinbarung), Kundenvorgabe TISAX",
     "Konstruktionsstände von Serien- und Neuteilen der Automobilkunden, teils vor Serienanlauf",
     "Jede einzelne Zeichnung eines Neuteils vor Serienanlauf; bei Serienteilen ab 10 Zeichnungen eines Kunden",
     "Abfluss verletzt Geheimhaltungsvereinbarungen, gefährdet Kundenfreigaben und löst Vertragsstrafen aus",
     "PRZ-03, PRZ-04; KR-02 PDM-System, Zeichnungsaustausch über Microsoft 365",
     "Dr. Katrin Albers (20.02.2026)",
     "10.06.2026",
     "10.06.2027"},
    {"INF-02",
     "Werkzeug- und Prozessparameter",
     "Eigenes Fertigungs-Know-how, Qualitätsrelevanz",
     "Rezepturen und Einstelldaten der Spritzgusswerkzeuge, NC-Programme der Serienteile",
     "Der vollständige Datensatz eines Werkzeugs oder Serienteils",
     "Verlust oder Manipulation führt zu Ausschuss, Qualitätsmängeln und langer Wiederinbetriebnahme; Abfluss zu Know-how-Verlust an Wettbewerber",
     "PRZ-03; WR-02 MES FertigungsCockpit, KR-02 PDM-System, Bedienrechner der Anlagen",
     "Dr. Katrin Albers (20.02.2026)",
     "15.03.2026",
     "15.03.2027"},
    {"INF-03",
     "Personal- und Lohndaten",
     "Personenbezogene Daten, teils besondere Kategorien nach Art. 9 DSGVO",
     "Gehälter, Bankverbindungen, Krankheitszeiten, Sozialversicherungsdaten",
     "Daten einer einzelnen Person in Bezug auf Gesundheit oder Gehalt; ab 10 Personen bei Stammdaten",
     "Hohes Risiko für die Betroffenen, Meldepflicht nach Art. 33 DSGVO, Vertrauensverlust der Belegschaft",
     "PRZ-06; KR-05 Personal- und Lohnsystem, Personalbüro (Papierakten)",
     "Dr. Katrin Albers (20.02.2026)",
     "12.01.2026",
     "12.01.2027"},
    {"INF-04",
     "Zugangsdaten und Schlüsselmaterial",
     "Ermöglicht Vollzugriff auf Systeme (Tier 0/1)",
     "Administratorkennwörter, Break-Glass-Zugänge, private Schlüssel, BitLocker-Wiederherstellungsschlüssel",
     "Jedes einzelne Tier-0-Geheimnis; Wiederherstellungsschlüssel ab einem Gerät",
     "Missbrauch ermöglicht Verschlüsselung oder Abfluss aller Daten und die Sabotage der Fertigung",
     "alle Prozesse; KR-01 Active Directory und Entra ID, KR-04 Passwortmanager mit Notfall-Tresor",
     "Dr. Katrin Albers (20.02.2026)",
     "01.04.2026",
     "01.04.2027"},
    {"INF-05",
     "Kalkulationen und Angebotspreise",
     "Wettbewerbsrelevant, vertraulich",
     "Kalkulationsschemata, Angebote und Preisvereinbarungen für Serienaufträge",
     "Angebote mit einem Jahresvolumen über 250.000 EUR",
     "Kenntnis durch Wettbewerber schwächt die Verhandlungsposition bei Ausschreibungen der Kunden",
     "PRZ-01; WR-01 SAP S/4HANA, WR-04 Microsoft 365, Notebooks des Außendienstes",
     "Dr. Katrin Albers (20.02.2026)",
     "20.02.2026",
     "20.02.2027"},
    {"INF-06",
     "Bankverbindungen und Zahlungsdaten",
     "Unmittelbar vermögensrelevant",
     "Lieferantenbankverbindungen, Zahlungsdateien, EBICS-Zugänge und Unterschriftsberechtigungen",
     "Jede Änderung einer Lieferantenbankverbindung; jeder Zahlungslauf",
     "Manipulation führt zu Fehlüberweisungen und Vermögensschäden (CEO-Fraud, gefälschte Rechnungen)",
     "PRZ-07; KR-06 Zahlungsverkehr, WR-01 SAP S/4HANA",
     "Dr. Katrin Albers (20.02.2026)",
     "15.07.2026",
     "15.07.2027"},
};

}  // namespace

// Defined extern because a const object at namespace scope otherwise has internal linkage, and the
// catalogue's declaration could not bind to it. Both lambdas index directly, so c must be below
// the column count and r below the row count.
extern const RegisterTable REGISTER_07 = {
    7, "Verzeichnis kritischer Informationen",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
