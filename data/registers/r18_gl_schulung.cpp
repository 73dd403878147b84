/*
 * Defines register 18, the evidence of management training, with one row per person and training
 * event, exposed as REGISTER_18.
 */
#include "registers/catalogue.hpp"

#include <iterator>

// Management training under the BSIG: first training 28.04.2026, refreshed at least yearly.
namespace meridal::data {
namespace {

// Six columns, so each row below has an inner extent of 6; the due-date column is index 3 and the
// status column is index 5.
const char* const SPALTEN[] = {
    "Person (Topmanagement)",
    "Schulungsdatum",
    "Inhalt/Anbieter",
    "Nächste fällige Schulung (max. 3 Jahre)",
    "Nachweisdokument",
    "Status",
};

// A person appears once per training event, so rows are not unique by name and a per-person view
// must group them. The due date is entered by hand, not computed from the training date: the third
// row's due date is one day short of a year after its training, and the two follow-up rows reuse
// the due date of the main training. Status is either abgeschlossen or geplant.
const char* const ZEILEN[][6] = {
    {"Dr. Katrin Albers (Geschäftsführerin)",
     "28.04.2026",
     "Schulung für Geschäftsleitungen nach § 38 Abs. 3 BSIG (4 Stunden, Inhouse-Seminar eines externen Anbieters): Risikomanagement, Meldepflichten, Billigung und Überwachung, Haftung",
     "28.04.2027",
     "Teilnahmebescheinigung und Schulungsunterlagen, SharePoint ISMS / Nachweise / Geschäftsleitungsschulung",
     "abgeschlossen"},
    {"Martin Seidel (Geschäftsführer Technik)",
     "28.04.2026",
     "Schulung für Geschäftsleitungen nach § 38 Abs. 3 BSIG (4 Stunden, Inhouse-Seminar eines externen Anbieters): Risikomanagement, Meldepflichten, Billigung und Überwachung, Haftung",
     "28.04.2027",
     "Teilnahmebescheinigung und Schulungsunterlagen, SharePoint ISMS / Nachweise / Geschäftsleitungsschulung",
     "abgeschlossen"},
    {"Martin Seidel (Geschäftsführer Technik)",
     "30.01.2026",
     "Jahresunterweisung Informationssicherheit 2026 (E-Learning wie alle Beschäftigten)",
     "29.01.2027",
     "Teilnahmenachweis aus dem Lernportal",
     "abgeschlossen"},
    {"Dr. Katrin Albers (Geschäftsführerin)",
     "24.11.2026",
     "Vertiefung (2 Stunden, ISB mit der IR-Partner Württemberg GmbH): Meldeentscheidung bei erheblichen Sicherheitsvorfällen, Nachbereitung VF-2026-024",
     "28.04.2027",
     "Teilnahmeliste und Unterlagen, SharePoint ISMS / Nachweise / Geschäftsleitungsschulung",
     "abgeschlossen"},
    {"Martin Seidel (Geschäftsführer Technik)",
     "24.11.2026",
     "Vertiefung (2 Stunden, ISB mit der IR-Partner Württemberg GmbH): Meldeentscheidung bei erheblichen Sicherheitsvorfällen, Nachbereitung VF-2026-024",
     "28.04.2027",
     "Teilnahmeliste und Unterlagen, SharePoint ISMS / Nachweise / Geschäftsleitungsschulung",
     "abgeschlossen"},
    {"Claudia Mertens (Leiterin Finanzen, Prokuristin)",
     "[Datum]",
     "Schulung nach § 38 Abs. 3 BSIG für Führungskräfte mit Prokura (freiwillig, Inhalte wie die Schulung der Geschäftsführung)",
     "31.03.2027",
     "Anmeldebestätigung",
     "geplant"},
};

}  // namespace

// The title string is passed as written, including its legal reference, and both counts come from
// the arrays.
extern const RegisterTable REGISTER_18 = {
    18, "Nachweis Geschäftsleitungsschulung (NIS-2 / § 38 BSIG)",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
