// The training series. Generic roles and system terms only: the texts serve any organisation.
#include "emergency/schulung_data.hpp"

namespace meridal {
namespace {

// Builds a link of kind "tab". t is a short key such as "anforderungen", "risiko" or "fristen",
// and l is the displayed text, which in this file starts with an arrow, e.g. tab("risiko", "→
// Risiko (R9)"). All four helpers are constexpr and take string_view, and every caller passes
// string literals. The views therefore point at storage that lasts for the whole program, and
// links can be built inside the constant table.
constexpr SchulungLink tab(std::string_view t, std::string_view l) { return {"tab", t, l}; }
// Kind "reg". The target is the register number as a bare decimal string, and every reg link in
// this file repeats that number in its label as R<number> followed by a middle dot, e.g. reg("14",
// "R14 · Administrative Zugänge"). Keep the target and the label prefix in step when adding a
// register link.
constexpr SchulungLink reg(std::string_view t, std::string_view l) { return {"reg", t, l}; }
// Kind "report". The target is a lowercase key: "soa", "compliance", "managementbewertung",
// "lieferanten" and "iso27001" are used inline, and "gf" and "notfallplan" come from the constants
// below.
constexpr SchulungLink report(std::string_view t, std::string_view l) { return {"report", t, l}; }
// Kind "doc". The target is a complete Markdown file name including spaces and the .md extension,
// e.g. "06_Richtlinie zur Datensicherung.md", which is spelled identically to an entry of
// TEMPLATE_FILES.
constexpr SchulungLink doc(std::string_view t, std::string_view l) { return {"doc", t, l}; }

// Most links that appear in more than one evidence item are spelled out once here,
// brace-initialised in the same order the helpers use: kind, target, label. Single-use links are
// built inline with the helpers instead. Module 03 uses R2 for the SCRM owner, and module 10 uses
// it for the approval path for new critical suppliers.
constexpr SchulungLink R2{"reg", "2", "R2 · Verantwortlichkeiten / Rollenmatrix"};
// Evidence for the system inventory in module 07 and for the CMDB reconciliation in module 08.
constexpr SchulungLink R3{"reg", "3", "R3 · IT-System-Inventar"};
// Referenced three times: in module 07 for the patch rate and for the CVE evaluation, and in
// module 12 for the penetration test findings.
constexpr SchulungLink R11{"reg", "11", "R11 · Schwachstellenregister"};
// Target of the follow-up items in modules 03, 06 and 12 that track corrective measures until they
// are closed.
constexpr SchulungLink R12{"reg", "12", "R12 · Maßnahmenregister"};
// The three access items in module 08 point here: MFA coverage, recertification and offboarding.
// The privileged-account list in the same module uses reg("14", …) inline instead.
constexpr SchulungLink R13{"reg", "13", "R13 · Berechtigungsverzeichnis"};
// Used twice in module 09: for the key and certificate register, and for the 90-day expiry
// preview.
constexpr SchulungLink R21{"reg", "21", "R21 · Krypto-/Schlüsselverzeichnis"};
// Module 09 uses this constant by name. Module 02 builds reg("23", "R23 · Kontakt-/Adresslisten")
// inline, which has the same kind, target and label, so both items carry equal links.
constexpr SchulungLink R23{"reg", "23", "R23 · Kontakt-/Adresslisten"};
// The most reused link in the table, with four uses: once in module 03, twice in module 06 and
// once in module 12, each citing restore-test records as proof.
constexpr SchulungLink R26{"reg", "26", "R26 · Restore-Test-Nachweise"};
// Report labels use the same leading arrow as tab labels. This one backs the quarterly
// management-report items in modules 02, 04 and 12.
constexpr SchulungLink GF_REPORT{"report", "gf", "→ GF-Report (PDF)"};
// Referenced by module 05 for the approved restart order, by module 06 for the tabletop exercise
// and by module 11 for the notification cascade.
constexpr SchulungLink NOTFALLPLAN{"report", "notfallplan", "→ Notfallplan (PDF)"};
// Tab key "notfall". Module 09 uses it for the out-of-band crisis channel and module 11 for the
// incident response plan.
constexpr SchulungLink NOTFALL_TAB{"tab", "notfall", "→ Notfall & Meldewege"};
// Both uses are in module 10, for the supplier inventory and the subcontractor chain. The same
// string "lieferanten" is also a report target in module 10, so only the kind member tells the tab
// link from the report link.
constexpr SchulungLink LIEFERANTEN_TAB{"tab", "lieferanten", "→ Lieferanten"};
// Both uses are in module 05: the BIA itself and the gap analysis of RTO against MTPD.
constexpr SchulungLink BIA_TAB{"tab", "bia", "→ BIA"};

// Assembles twelve modules, with ids "01" to "12" as two-digit strings, entirely from literals and
// the links above. Because it sits in the unnamed namespace, it and the link constants have
// internal linkage and cannot clash with names in other translation units. Within this file its
// only caller is DATA_SCHULUNG, so the table is built once per process.
std::vector<SchulungModul> build() {
    // Each module is initialised by position: id, title, one-line summary, lead sentence, then
    // five topic pairs of heading and explanation (every module has exactly five), then the
    // evidence items. Each evidence item is, by position: what must be shown, who is responsible,
    // how often, a SchulungLink, and a final text. {} leaves the link or the text
    // value-initialised. The final text is {} everywhere except the awareness item of module 12,
    // whose link is {} instead. Item counts vary, from three in module 05 to seven in module 12.
    // Because most fields are string literals, swapping two of them still compiles, so their order
    // must be kept by hand.
    return {
        {"01", "Geltungsbereich",
         "Betroffenheit feststellen: BSI-Registrierung, Anwendbarkeits-Begründung und Verankerung der Art.-21-Maßnahmen.",
         "Wer nicht weiß, ob und wie er betroffen ist, kann weder registrieren noch melden – die Betroffenheit ist die erste "
         "Entscheidung der Geschäftsführung.",
         {{{"Betroffenheit",
            "Maßgeblich sind der Sektor nach den Anlagen 1 und 2 des BSIG und die Größe: ab 50 Beschäftigten oder mehr als "
            "10 Mio. € Jahresumsatz und Jahresbilanzsumme. Partner- und verbundene Unternehmen werden nach der "
            "KMU-Empfehlung der EU mitgezählt."},
           {"Kategorie",
            "Besonders wichtige und wichtige Einrichtungen unterscheiden sich in Aufsicht und Bußgeldrahmen, nicht im Kern der "
            "Pflichten. Betreiber kritischer Anlagen sind stets besonders wichtige Einrichtungen und tragen zusätzliche Pflichten."},
           {"Registrierung",
            "Betroffene Einrichtungen registrieren sich binnen drei Monaten beim BSI (§ 33 BSIG) und benennen eine "
            "erreichbare Kontaktstelle. Änderungen der Angaben sind unverzüglich, spätestens nach zwei Wochen nachzutragen."},
           {"Anwendbarkeit begründen",
            "Schriftlich festgehalten wird, welche Gesellschaften, Standorte und Dienste erfasst sind und welche Anforderungen "
            "aus welchem Grund nicht gelten. Diese Begründung ist das Erste, was eine Prüfung verlangt."},
           {"Verankerung",
            "Die Risikomanagementmaßnahmen nach § 30 BSIG (Art. 21 NIS-2) werden durch Beschluss der Geschäftsführung "
            "gebilligt. Ohne Beschluss fehlt der Nachweis, dass die Leitung ihre Verantwortung wahrnimmt."}}},
         {{"Nachweis der BSI-Registrierung: Bestätigung aus dem BSI-Portal mit Kategorie der Einrichtung, Kontaktstelle und "
           "aktuellen Stammdaten",
           "ISB", "einmalig; Änderungen binnen zwei Wochen nachtragen, Angaben jährlich prüfen", {}, {}},
          {"Anwendbarkeitserklärung mit Begründung der Betroffenheit (Sektor, Größe, Kategorie) und aller begründet "
           "ausgeschlossenen Anforderungen",
           "ISB mit Rechtsabteilung", "jährlich und bei Änderung von Geschäftsfeld, Gesellschaftsstruktur oder Größe",
           report("soa", "→ Anwendbarkeitserklärung (SoA)"), {}},
          {"Umsetzungsstand der Anforderungen je Kapitel mit den offenen Punkten und ihrem Zieltermin",
           "ISB", "quartalsweise", tab("anforderungen", "→ Anforderungen"), {}},
          {"Unterzeichneter Beschluss der Geschäftsführung zur Billigung der Risikomanagementmaßnahmen (Art. 20 Abs. 1 "
           "NIS-2; Umsetzung und Überwachung nach § 38 Abs. 1 BSIG)",
           "Geschäftsführung selbst", "einmalig; erneut bei wesentlicher Änderung der Maßnahmen",
           doc("Beschluss_GF-Billigung-NIS2-Massnahmen.md", "→ GF-Billigungs-Beschluss"), {}}}},

        {"02", "Haftung & Reporting",
         "Nicht-delegierbare GF-Pflichten, regelmäßiges Reporting, BSI-Ansprechpartner und 24h-Meldevorlage.",
         "Die Geschäftsführung kann Aufgaben übertragen, aber nicht die Verantwortung: Sie billigt, überwacht und haftet.",
         {{{"Umsetzen, billigen, überwachen",
            "§ 38 Abs. 1 BSIG verpflichtet die Geschäftsleitung, die Risikomanagementmaßnahmen nach § 30 BSIG umzusetzen und "
            "ihre Umsetzung zu überwachen; die Billigung der Maßnahmen verlangt Art. 20 Abs. 1 NIS-2. Der ISB bereitet vor "
            "und berichtet – die Pflicht selbst bleibt bei der Leitung."},
           {"Persönliche Haftung",
            "Verletzt die Geschäftsleitung diese Pflichten schuldhaft, haftet sie der Einrichtung für den Schaden nach den "
            "Regeln des Gesellschaftsrechts (§ 38 Abs. 2 BSIG). Eine Übertragung auf Dritte entlastet nicht."},
           {"Schulungspflicht",
            "Geschäftsleitungen müssen regelmäßig an Schulungen teilnehmen, um Risiken und Risikomanagementpraktiken selbst "
            "beurteilen zu können (§ 38 Abs. 3 BSIG). Teilnahme und Inhalte werden nachgewiesen."},
           {"Bußgelder",
            "Besonders wichtigen Einrichtungen drohen bis zu 10 Mio. € oder 2 % des weltweiten Jahresumsatzes, wichtigen bis "
            "zu 7 Mio. € oder 1,4 % – jeweils der höhere Betrag."},
           {"Berichtslinie",
            "Der ISB berichtet direkt und in festem Rhythmus an die Geschäftsführung. Ein ausbleibender Bericht ist ein Befund, "
            "kein Zeichen dafür, dass alles in Ordnung ist."}}},
         {{"Management-Report zur Informationssicherheit: Kennzahlen, wesentliche Risiken, Vorfälle und Stand der Maßnahmen",
           "ISB", "quartalsweise", GF_REPORT, {}},
          {"Nachweis der eigenen Teilnahme an der Leitungsschulung nach § 38 Abs. 3 BSIG (Teilnahmebescheinigung, Inhalte, Dauer)",
           "Geschäftsführung selbst", "regelmäßig, in festem Turnus; zusätzlich bei wesentlicher Rechts- oder Lageänderung", {}, {}},
          {"Benannte Kontaktstelle gegenüber dem BSI mit Vertretung und Erreichbarkeit rund um die Uhr in der Kontaktliste",
           "ISB", "halbjährlich prüfen und bei Personalwechsel sofort", reg("23", "R23 · Kontakt-/Adresslisten"), {}},
          {"Freigegebene Vorlage für die 24-Stunden-Frühwarnung an das BSI mit festgelegtem Freigabeweg",
           "ISB mit Datenschutzbeauftragtem", "jährlich prüfen und nach jeder Übung anpassen",
           doc("Vorlage_24h-Erstmeldung-BSI_Meldebericht.md", "→ Vorlage 24-h-Erstmeldung BSI"), {}},
          {"Report an den Lenkungsausschuss mit Entscheidungsvorlagen zu Budget, Prioritäten und Risikoakzeptanz",
           "ISB", "halbjährlich",
           doc("Report_Lenkungsausschuss_Management-Report_halbjaehrlich.md", "→ Lenkungsausschuss-Report"), {}},
          {"Bericht des ISB als Grundlage der Managementbewertung: Zielerreichung, Audit- und Vorfallergebnisse, Ressourcenbedarf",
           "ISB", "jährlich, vor der Managementbewertung",
           report("managementbewertung", "→ Managementbewertung (Bericht)"), {}}}},

        {"03", "Zehn Pflichten (Art. 21)",
         "Status-Ampel je Pflicht a–j, SCRM-Owner benennen, rote Pflichten priorisieren.",
         "Zehn Pflichten, eine Ampel: Die Geschäftsführung weiß für jede Maßnahme a–j, ob sie grün, gelb oder rot steht – und "
         "warum.",
         {{{"a–j im Überblick",
            "Risikoanalyse und Sicherheitskonzepte (a), Bewältigung von Vorfällen (b), Betriebskontinuität und "
            "Krisenmanagement (c), Lieferkette (d), Sicherheit bei Erwerb, Entwicklung und Wartung (e), Bewertung der "
            "Wirksamkeit (f), Cyberhygiene und Schulung (g), Kryptografie (h), Personal, Zugriffskontrolle und Anlagen (i), "
            "MFA und gesicherte Kommunikation (j)."},
           {"Alle Gefahren",
            "Die Maßnahmen schützen Systeme und ihr physisches Umfeld vor allen Gefahren – vor Angriffen ebenso wie vor "
            "Stromausfall, Brand, Wasser oder Bedienfehlern."},
           {"Verhältnismäßig",
            "Angemessen heißt: abgewogen nach Risikoexposition, Größe, Eintrittswahrscheinlichkeit und Auswirkungen und "
            "ausgerichtet am Stand der Technik. Gefordert ist das Angemessene, nicht das Maximum."},
           {"Ampellogik",
            "Grün ist nur, was umgesetzt und nachgewiesen ist. Eine Richtlinie ohne gelebten Prozess steht auf Gelb, eine "
            "Pflicht ohne Zuständigen auf Rot."},
           {"Priorisierung",
            "Jede rote Pflicht erhält einen Verantwortlichen, ein Budget und einen Termin. Die Reihenfolge entscheidet die "
            "Geschäftsführung, nicht die IT allein."}}},
         {{"Status-Ampel je Pflicht a–j mit Begründung und Verweis auf den Nachweis",
           "ISB", "quartalsweise", report("compliance", "→ Compliance-Report (PDF)"), {}},
          {"Je Pflicht mindestens ein prüffähiger Wirksamkeitsnachweis – für Pflicht c die Protokolle der Restore-Tests",
           "ISB mit IT-Leitung", "quartalsweise", R26, {}},
          {"Benannter SCRM-Owner für die Sicherheit der Lieferkette (Pflicht d) mit Vertretung in der Rollenmatrix",
           "Geschäftsführung selbst", "einmalig; bei Wechsel sofort neu benennen", R2, {}},
          {"Maßnahmenplan für jede rote Pflicht mit Verantwortlichem, Budget und Zieltermin",
           "ISB", "monatlich fortschreiben, bis die Pflicht mindestens auf Gelb steht", R12, {}},
          {"Protokollierte Entscheidung der Geschäftsführung über Reihenfolge und Ressourcen der roten Pflichten",
           "Geschäftsführung selbst", "quartalsweise, im Lenkungsausschuss", {}, {}}}},

        {"04", "Risikomanagement",
         "Risikoregister mit Schaden × Eintrittswahrscheinlichkeit; akzeptierte Risiken bewusst entscheiden.",
         "Risiken werden nicht verboten, sondern entschieden: Jede Akzeptanz trägt eine Unterschrift und ein Ablaufdatum.",
         {{{"Bewertung",
            "Jedes Risiko wird nach Schadenshöhe und Eintrittswahrscheinlichkeit bewertet; daraus folgt seine Stufe. Die "
            "Skala gilt für alle Bereiche gleich, sonst lassen sich Risiken nicht vergleichen."},
           {"Risikoinhaber",
            "Jedes Risiko hat einen Inhaber aus dem Fachbereich. Wer einen Prozess verantwortet, verantwortet auch dessen "
            "Risiko – die IT liefert die technische Einschätzung."},
           {"Behandlung",
            "Vermeiden, vermindern, übertragen oder tragen: Die gewählte Option steht mit Maßnahme, Termin und erwartetem "
            "Restrisiko im Risikobehandlungsplan."},
           {"Bewusste Akzeptanz",
            "Hohe Restrisiken akzeptiert nur die Geschäftsführung – begründet, befristet und schriftlich. Stillschweigendes "
            "Dulden ist keine Akzeptanz."},
           {"Fortschreibung",
            "Neue Bedrohungen, Vorfälle, Projekte und Lieferanten lösen eine Neubewertung aus. Ein Risikoregister ist nie "
            "fertig, nur aktuell oder veraltet."}}},
         {{"Risikoregister mit Bewertung (Schaden × Eintrittswahrscheinlichkeit), Risikoinhaber und Entwicklung seit der "
           "letzten Bewertung",
           "ISB mit den Risikoinhabern", "quartalsweise", tab("risiko", "→ Risiko (R9)"), {}},
          {"Alle hohen Risiken und die fünf größten Risiken im Management-Report, mit Veränderung gegenüber dem Vorbericht",
           "ISB", "quartalsweise", GF_REPORT, {}},
          {"Risikobehandlungsplan mit Maßnahme, Verantwortlichem, Termin und Restrisiko je Risiko",
           "Risikoinhaber, koordiniert durch den ISB", "monatlich fortschreiben",
           reg("10", "R10 · Risikobehandlungsplan"), {}},
          {"Bedrohungskatalog als Grundlage der Bewertung, abgeglichen mit der aktuellen Lage (BSI-Lagebericht, "
           "Branchenwarnungen)",
           "ISB", "jährlich und nach jeder neuen Bedrohungslage",
           doc("Konzept_Bedrohungskatalog_BCM-Voranalyse.md", "→ Bedrohungskatalog (BCM-Voranalyse)"), {}},
          {"Liste der akzeptierten Risiken mit Begründung und Ablaufdatum, Wiedervorlage vor Fristablauf",
           "Geschäftsführung selbst; die Fristen überwacht der ISB",
           "bei jeder Akzeptanz; Wiedervorlage spätestens nach einem Jahr", tab("fristen", "→ Fristen-Kalender"), {}}}},

        {"05", "BCM / BIA / MTPD / RTO",
         "BIA mit MTPD je Prozess, Gap-Analyse RTO vs. MTPD, abgeleitete Wiederanlauf-Reihenfolge.",
         "Wie lange ein Prozess stehen darf, bestimmt das Geschäft, nicht die IT – die BIA macht daraus belastbare Zahlen.",
         {{{"BIA",
            "Die Business-Impact-Analyse bewertet je Geschäftsprozess, wie sich ein Ausfall über die Zeit auswirkt: "
            "finanziell, vertraglich, rechtlich, für Kunden und für den Ruf."},
           {"MTPD",
            "Die maximal tolerierbare Ausfallzeit ist die Grenze, ab der der Schaden nicht mehr tragbar ist. Sie legt der "
            "Prozessverantwortliche fest, die Geschäftsführung bestätigt sie."},
           {"RTO und RPO",
            "Die Wiederanlaufzeit (RTO) muss unter der MTPD liegen. Der tolerierbare Datenverlust (RPO) bestimmt, wie oft "
            "gesichert oder gespiegelt werden muss."},
           {"Lücken sichtbar machen",
            "Ist die tatsächlich erreichbare Wiederherstellungszeit länger als die MTPD, besteht eine Lücke. Sie wird mit "
            "Investition geschlossen oder als Risiko bewusst getragen."},
           {"Reihenfolge",
            "Aus MTPD und Abhängigkeiten folgt die Reihenfolge des Wiederanlaufs. Sie wird vorher festgelegt und nicht in der "
            "Krise ausgehandelt."}}},
         {{"BIA mit MTPD, RTO und RPO je kritischem Prozess, von den Prozessverantwortlichen bestätigt",
           "BCM-Beauftragter mit den Prozessverantwortlichen", "jährlich und bei wesentlicher Prozessänderung", BIA_TAB, {}},
          {"Gap-Analyse: erreichbare Wiederherstellungszeit (RTO) gegen MTPD, mit Maßnahme oder Risikoentscheidung je Lücke",
           "BCM-Beauftragter mit IT-Leitung", "jährlich, nach der BIA", BIA_TAB, {}},
          {"Von der Geschäftsführung freigegebene Wiederanlauf-Reihenfolge der Prozesse und Systeme im Notfallplan",
           "BCM-Beauftragter", "jährlich und nach jeder Notfallübung", NOTFALLPLAN, {}}}},

        {"06", "Backup & Notfallübungen (DR)",
         "Restore-Tests statt Backup-Reports, 3-2-1-Regel, DR-Runbooks und Tabletop-Übung mit GF.",
         "Eine Sicherung ist erst dann etwas wert, wenn ihre Wiederherstellung bewiesen ist.",
         {{{"Restore statt Report",
            "Die Meldung „Sicherung erfolgreich“ sagt nichts darüber, ob sich ein System wiederherstellen lässt. Beweiskraft "
            "hat nur ein protokollierter Restore-Test mit gemessener Dauer."},
           {"3-2-1-Regel",
            "Drei Kopien der Daten auf zwei verschiedenen Medien, davon eine außer Haus – ergänzt um eine unveränderbare oder "
            "vom Netz getrennte Kopie, die eine Ransomware nicht erreicht."},
           {"Sicherung absichern",
            "Backup-Systeme haben eigene Zugangsdaten mit MFA und sind vom zentralen Verzeichnisdienst getrennt. Sonst "
            "verschlüsseln Angreifer die Sicherungen gleich mit."},
           {"DR-Runbooks",
            "Runbooks beschreiben je IT-Ressource Schritt für Schritt den Wiederanlauf, so dass auch eine Vertretung ihn "
            "ausführen kann. Sie liegen offline vor, denn im Ernstfall sind Wiki und Dateiserver womöglich verschlüsselt."},
           {"Üben mit der Leitung",
            "Eine Tabletop-Übung mit der Geschäftsführung zeigt, ob Entscheidungswege, Kontaktlisten und Meldefristen tragen – "
            "bevor ein echter Vorfall es zeigt."}}},
         {{"Protokolle der Restore-Tests der kritischen Systeme mit gemessener Wiederherstellungsdauer im Vergleich zum RTO",
           "IT-Leitung", "quartalsweise", R26, {}},
          {"Datensicherungsrichtlinie mit 3-2-1-Regel und mindestens einer unveränderbaren oder getrennten Kopie",
           "IT-Leitung, freigegeben durch den ISB", "jährlich prüfen",
           doc("06_Richtlinie zur Datensicherung.md", "→ Richtlinie Datensicherung"), {}},
          {"DR-Runbook je kritischer IT-Ressource, aktuell und offline verfügbar",
           "IT-Leitung", "jährlich und nach jeder wesentlichen Systemänderung",
           doc("Vorlage_Wiederanlaufplan_je_IT-Ressource.md", "→ Vorlage Wiederanlaufplan"), {}},
          {"Vollständiger Wiederanlauf eines kritischen Systems aus der Sicherung als Test – nicht nur einzelner Dateien",
           "IT-Leitung", "jährlich, wechselnde Systeme", R26, {}},
          {"Tabletop-Übung mit der Geschäftsführung zu einem Ransomware-Szenario, mit schriftlicher Auswertung",
           "BCM-Beauftragter mit ISB; die Geschäftsführung nimmt selbst teil", "jährlich", NOTFALLPLAN, {}},
          {"Maßnahmen aus Test- und Übungsbefunden im Maßnahmenregister, mit Termin bis zum Abschluss verfolgt",
           "ISB", "nach jeder Übung; Stand quartalsweise", R12, {}}}},

        {"07", "Schwachstellen & Patch",
         "Patch-Quote als Kennzahl, gepflegtes Asset-Inventar, CVE-Beobachtung, Sicherheits-Klauseln im Lastenheft.",
         "Bekannte Lücken werden heute binnen Tagen ausgenutzt – die Patch-Quote ist eine Kennzahl der Geschäftsführung, keine "
         "reine Technikfrage.",
         {{{"Inventar zuerst",
            "Gepatcht wird nur, was im Inventar steht. Ein gepflegtes Asset-Inventar mit Verantwortlichen und Support-Ende ist "
            "die Grundlage jedes Schwachstellenmanagements."},
           {"Patch-Quote",
            "Gemessen wird der Anteil der Systeme, die sicherheitskritische Updates innerhalb der festgelegten Frist erhalten "
            "haben – getrennt nach Kritikalität der Systeme."},
           {"CVE-Beobachtung",
            "Sicherheitswarnungen der Hersteller, des BSI und des CERT-Bund werden laufend ausgewertet. Eine aktiv "
            "ausgenutzte Lücke wird außerhalb des normalen Zyklus geschlossen."},
           {"Ring-Rollout",
            "Updates laufen in Ringen – Testgruppe, Pilot, Fläche. So fallen Fehler früh auf, ohne dass das Schließen der "
            "Lücke verschleppt wird."},
           {"Sicherheit beim Einkauf",
            "Sicherheitsanforderungen gehören ins Lastenheft: zugesagte Update-Dauer, Meldung von Schwachstellen durch den "
            "Hersteller, sichere Grundkonfiguration, Protokollierung."}}},
         {{"Patch-Quote je Kritikalitätsstufe und Zahl der offenen kritischen Schwachstellen über der Frist",
           "IT-Leitung", "monatlich", R11, {}},
          {"Vollständiges IT-System-Inventar mit Verantwortlichem, Kritikalität und Support-Ende",
           "IT-Leitung", "halbjährlich abgleichen", R3, {}},
          {"Auswertung der Sicherheitswarnungen (CVE) mit Bewertung, Entscheidung und Frist je relevanter Lücke",
           "ISB mit IT-Leitung", "wöchentlich; bei kritischen Warnungen am selben Tag", R11, {}},
          {"Sicherheitsanforderungen im Lastenheft jeder IT-Beschaffung, vor Vertragsschluss geprüft",
           "Einkauf mit ISB", "bei jeder Beschaffung",
           doc("Konzept_Lastenheft_Sicherheitsanforderungen_IT-Beschaffung.md", "→ Lastenheft Sicherheitsanforderungen"), {}},
          {"Patch- und Ring-Rollout-Konzept mit Fristen je Kritikalität und einem Verfahren für Notfall-Patches",
           "IT-Leitung", "jährlich",
           doc("Konzept_Patch-Ring-Rollout.md", "→ Patch-/Ring-Rollout-Konzept"), {}}}},

        {"08", "Zugriff & MFA",
         "MFA-Abdeckung, privilegierte Konten, Offboarding-Nachweis und gepflegte CMDB.",
         "Gestohlene Zugangsdaten sind der häufigste Einstieg – MFA und wenige, überwachte Administratorkonten schließen die "
         "meisten Türen.",
         {{{"MFA",
            "Multi-Faktor-Authentisierung gilt für alle Fernzugänge, Cloud-Dienste, E-Mail und administrativen Zugänge. "
            "Ausnahmen sind befristet, begründet und dokumentiert."},
           {"Privilegierte Konten",
            "Administratoren arbeiten mit getrennten Admin-Konten, nie mit ihrem Alltagskonto. Notfallkonten sind versiegelt, "
            "jede Nutzung wird protokolliert und nachbereitet."},
           {"Minimale Rechte",
            "Rechte werden nach Aufgabe vergeben und regelmäßig von den Fachvorgesetzten bestätigt. Wer die Rechte vergibt, "
            "bestätigt sie nicht selbst."},
           {"Offboarding",
            "Bei Austritt oder Wechsel werden Zugänge spätestens am letzten Arbeitstag entzogen – auch bei Beschäftigten von "
            "Dienstleistern. Der Nachweis ist eine datierte Checkliste."},
           {"CMDB",
            "Die CMDB verbindet Systeme, Konten und Verantwortliche. Ohne sie bleibt offen, wer worauf zugreift und wen ein "
            "Ausfall trifft."}}},
         {{"MFA-Abdeckung in Prozent je Zugangsart (Fernzugang, Cloud, E-Mail, Administration) mit den offenen Ausnahmen",
           "IT-Leitung", "quartalsweise", R13, {}},
          {"Liste der privilegierten Konten mit Inhaber, Zweck und letzter Nutzung; Notfallkonten versiegelt",
           "IT-Leitung", "quartalsweise", reg("14", "R14 · Administrative Zugänge"), {}},
          {"Rezertifizierung der Berechtigungen durch die Fachvorgesetzten, mit Zahl der entzogenen Rechte",
           "Fachvorgesetzte, koordiniert durch den ISB", "halbjährlich; für kritische Systeme quartalsweise", R13, {}},
          {"Offboarding-Nachweis: Entzug aller Zugänge spätestens am letzten Arbeitstag, belegt durch eine Stichprobe der "
           "Austritte",
           "Personalwesen mit IT-Leitung", "bei jedem Austritt; Stichprobe quartalsweise", R13, {}},
          {"Gepflegte CMDB mit Systemen, Verantwortlichen und zugeordneten Konten, abgeglichen mit dem Inventar",
           "IT-Leitung", "halbjährlich", R3, {}},
          {"Richtlinie Personalsicherheit mit Regeln für Eintritt, Rollenwechsel und Austritt",
           "Personalwesen mit ISB", "jährlich prüfen",
           doc("11_Richtlinie zur Personalsicherheit.md", "→ Richtlinie Personalsicherheit"), {}}}},

        {"09", "Kryptografie & Krisenkommunikation",
         "Krypto-Konzept (4 Anwendungsfelder), Schlüssel-Management und ein Out-of-Band-Notfallkanal.",
         "Verschlüsselung schützt nur, solange die Schlüssel sicher sind – und im Ernstfall braucht die Leitung einen Kanal, "
         "den der Angreifer nicht mitliest.",
         {{{"Vier Anwendungsfelder",
            "Das Krypto-Konzept regelt Daten bei der Übertragung, gespeicherte Daten (Datenträger, Server, Sicherungen), "
            "E-Mail und Dokumente sowie Signaturen und Zertifikate."},
           {"Stand der Technik",
            "Zulässige Verfahren und Schlüssellängen richten sich nach der Technischen Richtlinie BSI TR-02102. Veraltete "
            "Verfahren werden mit Termin abgelöst."},
           {"Schlüsselverwaltung",
            "Für jeden Schlüssel und jedes Zertifikat sind Inhaber, Speicherort, Laufzeit und Vertretung bekannt. Ein "
            "unbemerkt abgelaufenes Zertifikat legt Dienste ebenso lahm wie ein Angriff."},
           {"Out-of-Band-Kanal",
            "Sind Mail/Groupware oder Telefonanlage kompromittiert oder ausgefallen, kommuniziert der Krisenstab über eine "
            "vorbereitete, unabhängige Notfall-Kommunikationsplattform."},
           {"Erreichbarkeit",
            "Die Kontaktlisten für den Krisenfall liegen auch offline und gedruckt vor. Sie helfen nur, wenn Nummern und "
            "Vertretungen stimmen."}}},
         {{"Krypto-Konzept für die vier Anwendungsfelder, ausgerichtet an BSI TR-02102",
           "ISB mit IT-Leitung", "jährlich", doc("Vorlage_Kryptokonzept.md", "→ Vorlage Kryptokonzept"), {}},
          {"Schlüssel- und Zertifikatsverzeichnis mit Inhaber, Speicherort, Laufzeit und Vertretung",
           "IT-Leitung", "quartalsweise", R21, {}},
          {"Vorschau der in den nächsten 90 Tagen ablaufenden Zertifikate und Schlüssel mit Verantwortlichem",
           "IT-Leitung", "monatlich", R21, {}},
          {"Getesteter Out-of-Band-Notfallkanal für den Krisenstab, unabhängig von Mail/Groupware und Telefonanlage",
           "ISB", "Test halbjährlich", NOTFALL_TAB, {}},
          {"Aktuelle Notfall-Kontaktliste (intern, Dienstleister, Behörden), offline und gedruckt hinterlegt",
           "ISB", "halbjährlich und bei jedem Personalwechsel in einer Schlüsselrolle", R23, {}}}},

        {"10", "Lieferketten-Sicherheit (SCRM)",
         "Lieferanten-Inventar, NIS-2-Konformität in Verträgen, Lieferanten-Audits und Subunternehmer-Kette.",
         "Die Sicherheit endet nicht am eigenen Netz: Wer Dienstleister anbindet, übernimmt auch ihr Risiko.",
         {{{"Inventar",
            "Erfasst werden alle Lieferanten und Dienstleister mit Zugang zu Systemen oder Daten oder mit Bedeutung für "
            "kritische Prozesse – jeweils mit ihrer Kritikalität."},
           {"Klare Zuständigkeit",
            "Der SCRM-Owner verantwortet das Lieferantenrisiko über Einkauf, IT und Fachbereiche hinweg. Ohne ihn fällt das "
            "Thema zwischen die Zuständigkeiten."},
           {"Verträge",
            "Verträge mit kritischen Lieferanten enthalten Sicherheitsanforderungen, eine Meldepflicht für Vorfälle binnen 24 "
            "Stunden, Auditrechte und Regeln für Unterauftragnehmer."},
           {"Prüfen statt vertrauen",
            "Kritische Lieferanten werden regelmäßig geprüft – per Selbstauskunft, Zertifikat oder Audit vor Ort. Die "
            "Ergebnisse fließen in die Risikobewertung ein."},
           {"Subunternehmer-Kette",
            "Die Anforderungen werden in der Kette weitergegeben. Entscheidend ist, wer die Daten tatsächlich verarbeitet oder "
            "die Systeme tatsächlich wartet."}}},
         {{"Lieferanten-Inventar mit Kritikalität und Bewertungsstand aller kritischen Lieferanten",
           "SCRM-Owner", "halbjährlich", LIEFERANTEN_TAB, {}},
          {"Freigabeweg für neue kritische Lieferanten mit den Rollen von Einkauf, SCRM-Owner und ISB in der Rollenmatrix",
           "SCRM-Owner mit Einkauf", "einmalig festlegen; Anwendung bei jeder Neuvergabe", R2, {}},
          {"NIS-2-konforme Sicherheitsklauseln (Meldepflicht, Auditrecht, Unterauftragnehmer) in allen Verträgen mit "
           "kritischen Lieferanten",
           "Einkauf mit Rechtsabteilung", "bei Abschluss und Verlängerung; Vertragsbestand jährlich prüfen",
           doc("Vorlage_Lieferanten-Sicherheitsvereinbarung_Cyber-Klauseln.md", "→ Vorlage Cyber-Klauseln"), {}},
          {"Ergebnis der Lieferanten-Audits bzw. Selbstauskünfte mit Ampel und vereinbarten Korrekturen",
           "SCRM-Owner", "jährlich je kritischem Lieferanten", report("lieferanten", "→ Lieferanten-Report"), {}},
          {"Offengelegte Subunternehmer-Kette der kritischen Lieferanten, mit Nachweis der weitergegebenen Anforderungen",
           "SCRM-Owner", "jährlich und bei jedem Wechsel eines Unterauftragnehmers", LIEFERANTEN_TAB, {}}}},

        {"11", "Incident Response & Meldepflicht",
         "IRP mit 6 Phasen, eingeübte 24h/72h/1-Monats-Kaskade an das BSI, Krisenstab-Rolle der GF.",
         "Im Vorfall zählt die erste Stunde: Wer dann erst Zuständigkeiten klärt, verpasst die 24-Stunden-Frist.",
         {{{"Sechs Phasen",
            "Vorbereitung, Erkennung und Analyse, Eindämmung, Beseitigung, Wiederherstellung, Nachbereitung. Der "
            "Incident-Response-Plan beschreibt je Phase Aufgaben, Rollen und Entscheidungen."},
           {"Erheblichkeit",
            "Erheblich ist ein Vorfall, der schwerwiegende Betriebsstörungen oder finanzielle Verluste verursachen oder "
            "andere erheblich schädigen kann. Die Einstufung trifft ein festgelegtes Gremium – schnell und dokumentiert."},
           {"Meldekaskade",
            "24 Stunden Frühwarnung, 72 Stunden Meldung, ein Monat Abschlussmeldung an das BSI. Sind personenbezogene Daten "
            "betroffen, läuft parallel die 72-Stunden-Frist der DSGVO."},
           {"Krisenstab",
            "Bei einem schweren Vorfall leitet die Geschäftsführung den Krisenstab oder benennt dessen Leitung. Sie entscheidet "
            "über Abschaltungen, Kommunikation, Lösegeldfragen und externe Hilfe."},
           {"Lernen",
            "Jeder Vorfall endet mit einer Nachbesprechung. Ihre Erkenntnisse werden zu Maßnahmen mit Termin, nicht nur zu "
            "einem Protokoll."}}},
         {{"Incident-Response-Plan mit sechs Phasen, Rollen und Eskalationsschwellen, allen Beteiligten bekannt",
           "ISB", "jährlich prüfen", NOTFALL_TAB, {}},
          {"Eingeübte Meldekaskade 24 h / 72 h / 1 Monat mit benannten Verantwortlichen und Vertretern",
           "ISB mit Datenschutzbeauftragtem", "Übung jährlich", NOTFALLPLAN, {}},
          {"Vorbereitete Textbausteine für die Krisenkommunikation an Beschäftigte, Kunden, Behörden und Presse",
           "Kommunikation mit ISB", "jährlich",
           doc("Playbook_Krisenkommunikation-Bausteine.md", "→ Playbook Krisenkommunikation"), {}},
          {"Festgelegte Rolle der Geschäftsführung im Krisenstab mit Vertretung und Entscheidungsbefugnissen",
           "Geschäftsführung selbst", "jährlich bestätigen", {}, {}},
          {"Krisenstab-Playbook mit Alarmierung, Besetzung, Sitzungsort und Vorlage für das Lagebild",
           "BCM-Beauftragter", "jährlich", doc("Playbook_BCM-Krisenstab.md", "→ BCM-Krisenstab-Playbook"), {}},
          {"Vorfallsregister mit Einstufung, Meldestatus und den Lehren aus jedem Vorfall",
           "ISB", "laufend; Auswertung quartalsweise", reg("19", "R19 · Vorfallsregister"), {}}}},

        {"12", "Cyberhygiene & Wirksamkeit",
         "Awareness-Programm, Pentest, Restore-Tests, interne Audits und jährliches Management-Review.",
         "Was nicht gemessen und geprüft wird, wirkt nur auf dem Papier – die Geschäftsführung verlangt Belege, keine "
         "Zusicherungen.",
         {{{"Awareness",
            "Alle Beschäftigten werden bei Eintritt und jährlich geschult, ergänzt um Phishing-Simulationen. Gemessen werden "
            "Teilnahmequote, Klickrate und Melderate."},
           {"Cyberhygiene",
            "Grundregeln wie sichere Passwörter, Bildschirmsperre, das Melden verdächtiger E-Mails und der Verzicht auf "
            "private Speichermedien gelten für alle – auch für die Leitung."},
           {"Technische Prüfung",
            "Penetrationstests von außen und innen zeigen, ob die Maßnahmen einem Angreifer standhalten. Befunde werden nach "
            "Schwere mit Frist behoben und nachgetestet."},
           {"Interne Audits",
            "Interne Audits prüfen nach einem Programm, ob die Regeln eingehalten werden und wirken. Niemand prüft seine eigene "
            "Arbeit."},
           {"Management-Review",
            "Einmal im Jahr bewertet die Geschäftsführung das ISMS als Ganzes – Ziele, Kennzahlen, Audits, Vorfälle, "
            "Ressourcen – und beschließt die Richtung für das nächste Jahr."}}},
         {{"Awareness-Programm für alle Beschäftigten mit Teilnahmequote, Phishing-Klickrate und Melderate",
           "Personalwesen mit ISB", "laufend; Bericht halbjährlich", {},
           "Onboarding, jährliche Auffrischung, Phishing-Simulationen und rollenspezifische Kurse über eine Lernplattform "
           "zuweisen und die Teilnahme automatisch nachweisen."},
          {"Kennzahlen zur Wirksamkeit im Management-Report: Entwicklung von Patch-Quote, MFA-Abdeckung, Schulungsquote und "
           "Vorfällen",
           "ISB", "quartalsweise", GF_REPORT, {}},
          {"Penetrationstest von außen und innen mit Befundliste und Behebungsstand",
           "ISB, durchgeführt von einem externen Prüfer", "jährlich und nach wesentlichen Änderungen der Infrastruktur", R11, {}},
          {"Restore-Ergebnisse im Jahresvergleich als Beleg, dass die Wiederherstellungsziele dauerhaft gehalten werden",
           "IT-Leitung", "jährlich, zum Management-Review", R26, {}},
          {"Ergebnis der internen Audits bzw. ISO-27001-Statusbericht mit Abweichungen und Korrekturmaßnahmen",
           "Interne Revision oder unabhängiger interner Auditor", "jährlich nach Auditprogramm",
           report("iso27001", "→ ISO-27001-Statusbericht"), {}},
          {"Protokoll des Management-Reviews mit Bewertung, Beschlüssen und Zielen, von der Geschäftsführung unterzeichnet",
           "Geschäftsführung selbst, vorbereitet vom ISB", "jährlich",
           doc("35_Managementbewertung (Management-Review).md", "→ Vorlage Management-Review"), {}},
          {"Abarbeitungsstand aller Korrekturmaßnahmen aus Audits, Tests und Vorfällen, mit den überfälligen Punkten",
           "ISB", "monatlich", R12, {}}}},
    };
}

}  // namespace

// Returns the one shared, read-only module list. Every call yields a reference to the same vector,
// which stays valid until the program ends.
const std::vector<SchulungModul>& DATA_SCHULUNG() {
    // The function-local static is built by build() on the first call only. Since C++11 that
    // initialisation is thread-safe, and building on first use avoids any dependence on the
    // construction order of other globals. If build() throws, the static stays uninitialised and
    // the next call tries again.
    static const std::vector<SchulungModul> modules = build();
    // Returning a const reference hands out the table without copying it, and callers cannot
    // change it.
    return modules;
}

}  // namespace meridal
