/*
 * Defines register 20, the log of reports to the BSI, with one row per report type per incident,
 * and exposes it as REGISTER_20.
 */
#include "registers/catalogue.hpp"

#include <iterator>

// Reports to the BSI under the BSIG for the one significant incident of 2026, and the documented
// decision not to report a suspected one. Deadlines run in hours from gaining knowledge.
namespace meridal::data {
namespace {

// Eight columns; the report-type header lists the types in the order that the rows of one incident
// follow.
const char* const SPALTEN[] = {
    "Vorfall-ID",
    "Meldungstyp (Erst/Bewertung/Zwischen/Fortschritt/Abschluss)",
    "Frist",
    "Abgesendet am",
    "Inhalt/Referenz",
    "Verantwortlicher (BSI-Kommunikation)",
    "Rückmeldung BSI",
    "Status",
};

// Six rows of eight cells. The rows of the reported incident run Erst, Bewertung, Zwischen,
// Fortschritt, Abschluss. A report that was not sent still gets a row, with a dash in the sent
// column and its reason in the status. Deadlines are text with the span in parentheses, and both
// spans count from the same moment, so the 72 h deadline falls exactly 48 hours after the 24 h
// one. Grouping by incident has to use column 0, because an ID repeats across rows.
const char* const ZEILEN[][8] = {
    {"VF-2026-007",
     "Erst (geprüft, nicht abgesendet)",
     "24.03.2026, 10:40 Uhr (24 h)",
     "—",
     "Bewertung nach Playbook NIS-2-Meldepflicht: keine schwere Betriebsstörung, kein finanzieller Verlust, keine Beeinträchtigung Dritter; Entscheidung vom 23.03.2026 im Ticket dokumentiert",
     "Jonas Brandt (ISB), Vertretung Sabine Kessler",
     "—",
     "nicht meldepflichtig"},
    {"VF-2026-024",
     "Erst",
     "09.09.2026, 06:40 Uhr (24 h)",
     "08.09.2026, 13:05 Uhr",
     "Erstmeldung über das Melde- und Informationsportal des BSI: Verdacht auf rechtswidrige Handlung ja, grenzüberschreitende Auswirkung nein; Vorlage KVT-VDS-REP-01",
     "Jonas Brandt (ISB), Vertretung Sabine Kessler",
     "Eingangsbestätigung mit Vorgangsnummer am 08.09.2026",
     "abgesendet"},
    {"VF-2026-024",
     "Bewertung",
     "11.09.2026, 06:40 Uhr (72 h)",
     "10.09.2026, 16:30 Uhr",
     "Meldung mit erster Bewertung: Schweregrad, Auswirkungen (26 Stunden Notbetrieb an zwei Anlagen), Kompromittierungsindikatoren der IR-Partner Württemberg GmbH",
     "Jonas Brandt (ISB), Vertretung Sabine Kessler",
     "Hinweise des BSI zu weiteren Indikatoren am 11.09.2026",
     "abgesendet"},
    {"VF-2026-024",
     "Zwischen",
     "18.09.2026 (auf Ersuchen des BSI)",
     "17.09.2026, 11:00 Uhr",
     "Zwischenmeldung zum Stand der Ursachenanalyse und zur Abschaltung der Direktzugänge",
     "Jonas Brandt (ISB), Vertretung Sabine Kessler",
     "keine weiteren Rückfragen",
     "abgesendet"},
    {"VF-2026-024",
     "Fortschritt",
     "entfällt (Vorfall vor Ablauf eines Monats abgeschlossen)",
     "—",
     "Keine Fortschrittsmeldung erforderlich, da die Abschlussmeldung fristgerecht vorlag",
     "Jonas Brandt (ISB), Vertretung Sabine Kessler",
     "—",
     "nicht erforderlich"},
    {"VF-2026-024",
     "Abschluss",
     "10.10.2026 (ein Monat nach der Meldung)",
     "07.10.2026, 15:45 Uhr",
     "Abschlussmeldung: Ursache (kompromittierte Zugangsdaten des Lieferanten, Direktzugang), Abhilfemaßnahmen, grenzüberschreitende Auswirkungen keine; Bericht der IR-Partner Württemberg GmbH als Anlage",
     "Jonas Brandt (ISB), Vertretung Sabine Kessler",
     "Vorgang am 14.10.2026 geschlossen",
     "abgeschlossen"},
};

}  // namespace

// The row count is six, taken from the array; the accessors expect r below it and c below eight.
extern const RegisterTable REGISTER_20 = {
    20, "BSI-Meldungsregister (erhebliche Sicherheitsvorfälle)",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
