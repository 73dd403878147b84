#include "plan/plan_tables.hpp"

#include <iterator>

// The ten phases of the NIS-2 / VdS 10100 project plan. Phases 4 (chapters), 5 (documents) and
// 6 (registers) are generated from their catalogues; their rows here carry only the titles.
namespace meridal::data {

const PlanPhaseRow PLAN_PHASES[] = {
    {"phase1", "Governance & Geltungsbereich", ""},
    {"phase2", "Inventar & kritische Werte", ""},
    {"phase3", "Risikomanagement", ""},
    {"phase4", "Maßnahmen / Anforderungen", ""},
    {"phase5", "Dokumente & Richtlinien", ""},
    {"phase6", "Register pflegen",
     "R3, R4, R5, R6, R7, R8, R9 und R10 werden bereits in den vorherigen Schritten (Inventar & Risiko) abgefragt; "
     "R17, R18, R20, R24 und R25 kommen erst in den späteren Schritten (Schulung, Vorfall, Überwachung). Hier alle "
     "Register-Mappen vervollständigen und aktuell halten."},
    {"phase7", "Schulung & Awareness", ""},
    {"phase8", "Vorfall- & Krisenmanagement", ""},
    {"phase9", "Überwachung & Nachweis", ""},
    {"phase10", "Kontinuierliche Verbesserung", ""},
};
const std::size_t PLAN_PHASES_COUNT = std::size(PLAN_PHASES);

const PlanStepRow PLAN_FIXED_STEPS[] = {
    {"phase1", "p1_stamm", "Stammdaten erfassen",
     "Organisation, Ansprechpartner und Kontaktdaten hinterlegen (Kopf der App + Reports).", 't', "stammdaten", 's'},
    {"phase1", "p1_scope", "Geltungsbereich / Scope festlegen",
     "Standorte, Systeme und Prozesse abgrenzen, die das ISMS umfasst.", 't', "stammdaten", 'g'},
    {"phase1", "p1_rollen", "Rollen & Verantwortlichkeiten (ISB benennen)",
     "Informationssicherheitsbeauftragten benennen und Verantwortlichkeiten in der Rollenmatrix (Register R2) festlegen.",
     'r', "2", 'r'},
    {"phase1", "p1_leitlinie", "IS-Leitlinie erstellen",
     "Informationssicherheits-Leitlinie der Leitung erstellen und in Kraft setzen.", 'd',
     "08_Richtlinie zur Informationssicherheit", 'd'},
    {"phase1", "p1_geltung", "Geltung NIS-2 prüfen",
     "Prüfen, ob die Einrichtung als wichtige oder besonders wichtige Einrichtung unter NIS-2 fällt.", 't', "glossar", 0},

    {"phase2", "p2_r3", "IT-System-Inventar (R3)", "Hardware-/IT-Systeme im Register R3 erfassen.", 'r', "3", 'r'},
    {"phase2", "p2_r4", "Software-/Lizenzverzeichnis (R4)", "Software und Lizenzen im Register R4 erfassen.", 'r', "4", 'r'},
    {"phase2", "p2_r5", "Prozessverzeichnis (R5)", "Geschäftsprozesse im Register R5 erfassen.", 'r', "5", 'r'},
    {"phase2", "p2_r6", "Wichtige IT-Ressourcen (R6)",
     "Wichtige IT-Ressourcen im konsolidierten Register R6 (Einstufung „wichtig“) bestimmen.", 'r', "6", 'r'},
    {"phase2", "p2_r7", "Kritische Informationen (R7)", "Kritische Informationen/Daten im Register R7 erfassen.", 'r', "7",
     'r'},
    {"phase2", "p2_r8", "Kritische IT-Ressourcen (R6)",
     "Kritische IT-Ressourcen im konsolidierten Register R6 (Einstufung „kritisch“) bestimmen.", 'r', "6", 'r'},

    {"phase3", "p3_erfassen", "Risiken erfassen (R9)", "Risiken im Risikoregister R9 identifizieren und beschreiben.", 'r',
     "9", 'r'},
    {"phase3", "p3_bewerten", "Risiken 3×3 bewerten",
     "Eintrittswahrscheinlichkeit × Auswirkung je Risiko einstufen (niedrig/mittel/hoch).", 'r', "9", 'k'},
    {"phase3", "p3_plan", "Risikobehandlungsplan (R10)", "Maßnahmen je Risiko im Register R10 planen und nachverfolgen.",
     'r', "10", 'r'},
    {"phase3", "p3_akzeptanz", "Risikoakzeptanz dokumentieren", "Akzeptierte Restrisiken durch die Leitung dokumentieren.",
     'd', "Vorlage_Risikoakzeptanz-Erklaerung", 'd'},

    {"phase7", "p7_gf", "GF-Schulung (NIS-2 / §38)",
     "Schulung und Nachweis der Leitung zu Cybersicherheitsrisiken und -maßnahmen.", 'r', "18", 'r'},
    {"phase7", "p7_awareness", "Mitarbeiter-Awareness", "Awareness-Programm für Mitarbeitende planen und durchführen.",
     'r', "17", 'r'},
    {"phase7", "p7_nachweise", "Nachweise (R17/R18)", "Schulungs- und Awareness-Nachweise in den Registern R17/R18 pflegen.",
     'r', "18", 0},

    {"phase8", "p8_incident", "Incident-Prozess",
     "Prozess zur Erkennung, Meldung und Behandlung von Sicherheitsvorfällen festlegen.", 'd',
     "29_Richtlinie für das Incident Management", 'd'},
    {"phase8", "p8_meldung", "Meldewege BSI (R20)", "Meldewege und -fristen (u. a. an das BSI) im Register R20 festhalten.",
     'r', "20", 'r'},
    {"phase8", "p8_bcm", "BCM / Wiederanlauf", "Business-Continuity- und Wiederanlaufpläne erstellen.", 'd',
     "30_Richtlinie für das Business Continuity Management", 'd'},
    {"phase8", "p8_tests", "Tests / Übungen (R25)", "Notfall- und Wiederanlauftests im Register R25 dokumentieren.", 'r',
     "25", 'r'},

    {"phase9", "p9_kpi", "Kennzahlen / KPI (R24)", "Kennzahlen zur Wirksamkeit des ISMS im Register R24 erheben.", 'r',
     "24", 'r'},
    {"phase9", "p9_report", "Compliance-Report + Anwendbarkeitserklärung erzeugen",
     "Compliance-Report und SoA als PDF erstellen (Nachweis / Zertifizierung).", 't', "reporting", 'c'},

    {"phase10", "p10_review", "Management-Review",
     "Regelmäßige Bewertung des ISMS durch die Leitung – Vorlage „Managementbewertung (Management-Review)“ nutzen.", 'd',
     "35_Managementbewertung (Management-Review)", 'd'},
    {"phase10", "p10_wiederholung", "Regelmäßige Wiederholung",
     "Inventar, Risiken, Maßnahmen und Nachweise turnusmäßig aktualisieren – fällige Termine im Fristen-Tab im Blick "
     "behalten.",
     't', "fristen", 0},
};
const std::size_t PLAN_FIXED_STEPS_COUNT = std::size(PLAN_FIXED_STEPS);

const char* const PLAN_DOC_STEPS[] = {
    "08_Richtlinie zur Informationssicherheit",
    "07_Richtlinie zur Informationsklassifizierung und -schutz",
    "01_Richtlinie zur akzeptablen Nutzung von Unternehmenssystemen",
    "14_Richtlinie zum Benutzerzugangsmanagement",
    "10_Richtlinie zur Netzwerksicherheit",
    "06_Richtlinie zur Datensicherung",
    "15_Richtlinie zum Schwachstellenmanagement",
    "13_Richtlinie zum Management von Drittanbietern",
    "11_Richtlinie zur Personalsicherheit",
    "02_Richtlinie zur akzeptablen Nutzung von KI-Systemen",
    "29_Richtlinie für das Incident Management",
    "30_Richtlinie für das Business Continuity Management",
    "31_Richtlinie für das Disaster Recovery Management",
    "Vorlage_Verfahren_Risikomanagement",
    "Vorlage_Kryptokonzept",
};
const std::size_t PLAN_DOC_STEPS_COUNT = std::size(PLAN_DOC_STEPS);

const PlanGanttRow PLAN_GANTT_ROWS[] = {
    {"phase1", 2, "", false},
    {"phase2", 2, "phase1", false},
    {"phase3", 4, "phase1", false},
    {"phase4", 4, "phase2 phase3", false},
    {"phase5", 6, "phase4", false},
    {"phase6", 8, "phase4", false},
    {"phase7", 3, "phase4", false},
    {"phase8", 3, "phase6", false},
    {"phase9", 3, "phase6", true},
    {"phase10", 3, "phase8", false},
};
const std::size_t PLAN_GANTT_COUNT = std::size(PLAN_GANTT_ROWS);

const PlanRoleHintRow GANTT_PHASE_ROLE_HINT_ROWS[] = {
    {"phase1", {"Geschäftsführung", "Topmanagement", "Leitung", "ISB", nullptr}},
    {"phase2", {"IT-Leitung", "IT", "ISB", nullptr}},
    {"phase3", {"ISB", "Risiko", nullptr}},
    {"phase4", {"IT-Leitung", "IT", "ISB", nullptr}},
    {"phase5", {"ISB", "Dokument", nullptr}},
    {"phase6", {"IT-Leitung", "IT", "ISB", nullptr}},
    {"phase7", {"ISB", "Schulung", "Awareness", nullptr}},
    {"phase8", {"ISB", "Krisenstab", "Notfall", "IT-Leitung"}},
    {"phase9", {"ISB", "Audit", nullptr}},
    {"phase10", {"Geschäftsführung", "Topmanagement", "Leitung", "ISB", nullptr}},
};
const std::size_t GANTT_PHASE_ROLE_HINT_COUNT = std::size(GANTT_PHASE_ROLE_HINT_ROWS);

}  // namespace meridal::data
