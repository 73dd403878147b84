// The supplier question sets. Every text is written for the supplier (formal "Sie") and stays
// within Windows-1252, so the questionnaire PDF can set it in the standard fonts.
#include "suppliers/fragen.hpp"

namespace meridal {
namespace {

constexpr std::string_view A = "Risikomanagement & ISMS";
constexpr std::string_view B = "Vorfallsbehandlung & Meldung";
constexpr std::string_view C = "Business Continuity & Backup";
constexpr std::string_view D = "Lieferketten-Sicherheit";
constexpr std::string_view E = "Beschaffung, Entwicklung & Schwachstellen";
constexpr std::string_view F = "Wirksamkeitsbewertung";
constexpr std::string_view G = "Cyber-Hygiene & Schulung";
constexpr std::string_view H = "Kryptografie & Verschlüsselung";
constexpr std::string_view I = "Personal, Zugriff & Assets";
constexpr std::string_view J = "MFA & gesicherte Kommunikation";

constexpr LfOption kOptE3[] = {{"Ausgereift (etablierter SSDLC)", 1.0},
                               {"Teilweise umgesetzt", 0.5},
                               {"Nicht vorhanden", 0.0},
                               {"Nicht zutreffend (keine Eigenentwicklung)", std::nullopt}};
constexpr LfOption kOptJ1[] = {{"Ja, flächendeckend", 1.0},
                               {"Ja, teilweise", 0.5},
                               {"Nein", 0.0},
                               {"Nicht zutreffend", std::nullopt}};

constexpr LfFrage kFragen[] = {
    {"lf_a1", A, "Betreiben Sie ein dokumentiertes Informationssicherheits-Managementsystem (ISMS), z. B. nach ISO/IEC 27001 oder BSI IT-Grundschutz?",
     "Nachweis: ISMS-Handbuch oder Geltungsbereich, Zertifikat bzw. Testat. Ein gelebtes ISMS umfasst Verantwortlichkeiten, Richtlinien, Risikobehandlung und regelmäßige Überprüfung.",
     "yes_no", {}, 5, "Art.21(2)(a)", "ISMS.1"},
    {"lf_a2", A, "Führen Sie mindestens jährlich eine strukturierte Risikoanalyse für Ihre Informationswerte und Dienstleistungen durch?",
     "Nachweis: aktuelle Risikoanalyse oder Risikoregister mit Datum, Methode (Eintrittswahrscheinlichkeit und Auswirkung) und abgeleiteten Maßnahmen.",
     "yes_no", {}, 4, "Art.21(2)(a)", "ISMS.1.A6"},
    {"lf_a3", A, "Liegt eine von Ihrer Geschäftsleitung verabschiedete Leitlinie zur Informationssicherheit vor?",
     "Nachweis: unterzeichnete oder freigegebene Sicherheitsleitlinie mit Datum der letzten Überprüfung und Angabe, wie sie den Beschäftigten bekannt gemacht wird.",
     "yes_no", {}, 3, "Art.21(2)(a)", "ISMS.1.A3"},
    {"lf_a4", A, "Wie ausgereift ist die Steuerung der Informationssicherheit durch Ihre Leitung (Verantwortlichkeiten, Ressourcen, Managementbewertung)?",
     "1 = keine festgelegten Zuständigkeiten und keine Berichterstattung an die Leitung; 5 = benannter Sicherheitsbeauftragter, eigenes Budget und jährliche Managementbewertung mit dokumentierten Entscheidungen. Nachweis: Organigramm, Bestellung, Protokoll der Managementbewertung.",
     "scale_1_5", {}, 3, "Art.21(2)(a)", "ISMS.1.A1"},

    {"lf_b1", B, "Beschreiben Sie Ihr Verfahren, mit dem Sie betroffene Kunden über Sicherheitsvorfälle informieren (wer meldet, über welchen Kanal, innerhalb welcher Frist).",
     "Bitte nennen Sie die zuständige Stelle oder Rolle, den Meldeweg (z. B. Telefon, E-Mail, Kundenportal) und die zugesagte Frist ab Kenntnis des Vorfalls. Nachweis: Prozessbeschreibung oder vertragliche Regelung.",
     "text", {}, 5, "Art.21(2)(b)", "DER.2.1"},
    {"lf_b2", B, "Verfügen Sie über einen dokumentierten Plan zur Behandlung von Sicherheitsvorfällen (Incident-Response-Plan)?",
     "Nachweis: Incident-Response-Plan mit Rollen, Eskalationsstufen, Kontaktliste und Vorgehen zur Beweissicherung; Datum der letzten Aktualisierung.",
     "yes_no", {}, 5, "Art.21(2)(b)", "DER.2.1"},
    {"lf_b3", B, "Werden Sicherheitsvorfälle zentral erfasst und mit einer Ursachenanalyse nachbereitet?",
     "Nachweis: Vorfallsregister oder Ticketsystem mit Kategorie, Zeitpunkten, Ursache und abgeleiteten Verbesserungen (Lessons Learned).",
     "yes_no", {}, 3, "Art.21(2)(b)", "DER.2.1.A4"},
    {"lf_b4", B, "Wie schnell reagieren Sie auf einen erkannten Sicherheitsvorfall und eskalieren ihn an die zuständigen Stellen?",
     "1 = keine festgelegte Reaktionszeit, Reaktion erst zu Geschäftszeiten; 5 = Bereitschaft rund um die Uhr, Erstreaktion innerhalb einer Stunde und festgelegte Eskalation an Leitung und Kunden. Nachweis: Bereitschaftsplan, SLA oder Auswertung vergangener Vorfälle.",
     "scale_1_5", {}, 4, "Art.21(2)(b)", "DER.2.1.A1"},

    {"lf_c1", C, "Wie ausgereift ist Ihre Datensicherungsstrategie (Umfang, Häufigkeit, getrennte Aufbewahrung, Wiederherstellungstests)?",
     "1 = keine geregelte Datensicherung; 5 = dokumentiertes Sicherungskonzept mit mindestens einer vom Netz getrennten oder unveränderbaren Kopie und regelmäßig protokollierten Rücksicherungstests. Nachweis: Datensicherungskonzept, Testprotokolle.",
     "scale_1_5", {}, 3, "Art.21(2)(c)", "CON.3"},
    {"lf_c2", C, "Haben Sie einen Notfall- bzw. Business-Continuity-Plan für die Leistungen, die Sie für uns erbringen?",
     "Nachweis: Notfallhandbuch oder BCM-Plan mit Wiederanlaufzeiten, Verantwortlichen und Ausweichmöglichkeiten für die an uns erbrachten Leistungen.",
     "yes_no", {}, 4, "Art.21(2)(c)", "DER.4"},
    {"lf_c3", C, "Werden Ihre Wiederanlauf- und Notfallpläne regelmäßig getestet oder geübt?",
     "Nachweis: Übungsplan und Protokoll der letzten Notfallübung oder des letzten Wiederanlauftests mit festgestellten Mängeln und deren Behebung.",
     "yes_no", {}, 3, "Art.21(2)(c)", "DER.4.A5"},
    {"lf_c4", C, "Ist eine Krisenmanagement-Organisation einschließlich Krisenkommunikation festgelegt?",
     "Nachweis: Beschreibung des Krisenstabs (Mitglieder, Einberufung, Entscheidungsbefugnisse) und der Kommunikationswege nach innen und zu Kunden.",
     "yes_no", {}, 3, "Art.21(2)(c)", "DER.4.A8"},

    {"lf_d1", D, "Bewerten Sie die Informationssicherheit Ihrer eigenen Unterauftragnehmer und Dienstleister?",
     "Nachweis: Verfahren zur Lieferantenbewertung (Fragebogen, Audit, Zertifikatsprüfung) und Beispiel einer durchgeführten Bewertung.",
     "yes_no", {}, 4, "Art.21(2)(d)", "OPS.2.3"},
    {"lf_d2", D, "Geben Sie Sicherheitsanforderungen vertraglich an Ihre Unterauftragnehmer weiter?",
     "Nachweis: Vertragsklauseln oder Mustervertrag mit Anforderungen zu Vertraulichkeit, Meldung von Vorfällen, Auditrechten und Datenlöschung.",
     "yes_no", {}, 3, "Art.21(2)(d)", "OPS.2.3.A1"},
    {"lf_d3", D, "Führen Sie ein Verzeichnis Ihrer kritischen Lieferanten und Dienstleister?",
     "Nachweis: Lieferantenverzeichnis mit Einstufung der Kritikalität, bezogenen Leistungen und Ansprechpartnern.",
     "yes_no", {}, 3, "Art.21(2)(d)", "OPS.2.3.A2"},
    {"lf_d4", D, "Wie gut steuern Sie Abhängigkeiten von Cloud- und IT-Dienstleistern (Auswahl, Überwachung, Ausstiegsstrategie)?",
     "1 = Abhängigkeiten sind nicht bekannt und werden nicht überwacht; 5 = alle Cloud- und IT-Dienste sind erfasst, bewertet und vertraglich geregelt, die Leistung wird überwacht und eine Exit-Strategie liegt vor. Nachweis: Cloud-Richtlinie, Dienstleisterübersicht, Exit-Plan.",
     "scale_1_5", {}, 3, "Art.21(2)(d)", "OPS.2.2"},

    {"lf_e1", E, "Betreiben Sie einen geregelten Prozess für Schwachstellen- und Patchmanagement?",
     "Nachweis: Patchrichtlinie mit Fristen je Schweregrad, Übersicht der Patchstände oder Auszug aus dem Patchmanagement-Werkzeug.",
     "yes_no", {}, 4, "Art.21(2)(e)", "OPS.1.1.3"},
    {"lf_e2", E, "Berücksichtigen Sie Informationssicherheit bei Beschaffung, Entwicklung und Wartung Ihrer Systeme?",
     "Nachweis: Sicherheitsanforderungen in Lastenheften, Freigabeverfahren vor Inbetriebnahme, Wartungs- und Änderungsprozess.",
     "yes_no", {}, 3, "Art.21(2)(e)", "CON.8"},
    {"lf_e3", E, "Wie ausgereift ist Ihre sichere Softwareentwicklung (Secure Software Development Lifecycle)?",
     "Nachweis: Entwicklungsrichtlinie, Code-Reviews, statische Codeanalyse, Prüfung von Fremdkomponenten und Sicherheitstests vor der Auslieferung. Entwickeln Sie selbst keine Software, wählen Sie „Nicht zutreffend“.",
     "select", kOptE3, 3, "Art.21(2)(e)", "CON.8.A1"},
    {"lf_e4", E, "Führen Sie regelmäßig Schwachstellenscans oder Penetrationstests durch?",
     "Nachweis: Scan-Berichte oder Zusammenfassung des letzten Penetrationstests mit Datum, Umfang und Stand der Behebung.",
     "yes_no", {}, 3, "Art.21(2)(e)", "DER.1"},

    {"lf_f1", F, "Überprüfen Sie die Wirksamkeit Ihrer Sicherheitsmaßnahmen regelmäßig, z. B. durch interne Audits?",
     "Nachweis: Auditprogramm und Bericht des letzten internen oder externen Audits mit Feststellungen und Maßnahmenverfolgung.",
     "yes_no", {}, 3, "Art.21(2)(f)", "ISMS.1.A11"},
    {"lf_f2", F, "Erheben Sie Kennzahlen zur Informationssicherheit (z. B. Patchquote, Vorfälle, Schulungsquote)?",
     "Nachweis: Kennzahlenbericht oder Dashboard mit Zielwerten und Entwicklung über die Zeit.",
     "yes_no", {}, 2, "Art.21(2)(f)", "DER.3.1"},
    {"lf_f3", F, "Wie ausgereift ist Ihr Prozess zur kontinuierlichen Verbesserung der Informationssicherheit?",
     "1 = Feststellungen werden nicht nachverfolgt; 5 = Feststellungen aus Audits, Vorfällen und Kennzahlen werden systematisch bewertet, mit Verantwortlichen und Terminen versehen und bis zur Wirksamkeitsprüfung verfolgt. Nachweis: Maßnahmenplan, Korrekturmaßnahmen-Register.",
     "scale_1_5", {}, 2, "Art.21(2)(f)", "DER.3.1.A1"},

    {"lf_g1", G, "Schulen Sie alle Beschäftigten regelmäßig zur Informationssicherheit?",
     "Nachweis: Schulungsplan, Inhalte und Teilnahmequote der letzten Sensibilisierungsmaßnahme (mindestens jährlich, auch für neue Beschäftigte).",
     "yes_no", {}, 4, "Art.21(2)(g)", "ORP.3"},
    {"lf_g2", G, "Sind grundlegende Maßnahmen der Cyber-Hygiene umgesetzt (aktueller Virenschutz, sichere Konfiguration, Passwortregeln, Updates)?",
     "Nachweis: Härtungs- oder Konfigurationsvorgaben, Richtlinie zu Passwörtern und Endgeräten, Übersicht des Schutzstatus der Endgeräte.",
     "yes_no", {}, 4, "Art.21(2)(g)", "OPS.1.1.4"},
    {"lf_g3", G, "Überprüfen Sie die Wirksamkeit der Sensibilisierung, z. B. durch Phishing-Simulationen?",
     "Nachweis: Auswertung der letzten Phishing-Simulation oder eines Wissenstests mit Klick- bzw. Bestehensquote.",
     "yes_no", {}, 2, "Art.21(2)(g)", "ORP.3.A4"},

    {"lf_h1", H, "Verschlüsseln Sie Daten bei der Übertragung (z. B. TLS 1.2 oder höher, VPN)?",
     "Nachweis: Kryptorichtlinie oder technische Dokumentation der eingesetzten Protokolle und Verfahren für alle Verbindungen, über die unsere Daten übertragen werden.",
     "yes_no", {}, 4, "Art.21(2)(h)", "CON.1"},
    {"lf_h2", H, "Verschlüsseln Sie gespeicherte Daten (Datenträger, Datenbanken, Datensicherungen)?",
     "Nachweis: Beschreibung der Speicherverschlüsselung (Verfahren, Schlüssellänge) für Server, Endgeräte und Sicherungsmedien.",
     "yes_no", {}, 3, "Art.21(2)(h)", "CON.1.A1"},
    {"lf_h3", H, "Liegt ein Kryptokonzept mit geregeltem Schlüsselmanagement vor?",
     "Nachweis: Kryptokonzept mit zulässigen Verfahren, Zuständigkeiten sowie Erzeugung, Aufbewahrung, Wechsel und Widerruf von Schlüsseln und Zertifikaten.",
     "yes_no", {}, 3, "Art.21(2)(h)", "CON.1.A5"},

    {"lf_i1", I, "Vergeben Sie Zugriffsrechte nach dem Prinzip der minimalen Rechte und rollenbasiert?",
     "Nachweis: Berechtigungskonzept mit Rollen und Genehmigungsverfahren; privilegierte Konten sind gesondert erfasst.",
     "yes_no", {}, 4, "Art.21(2)(i)", "ORP.4"},
    {"lf_i2", I, "Werden Zugriffsrechte regelmäßig überprüft und bei Austritt oder Wechsel zeitnah entzogen?",
     "Nachweis: Protokoll der letzten Rechterezertifizierung und Regelung zum Entzug von Rechten beim Austritt (Frist, Verantwortliche).",
     "yes_no", {}, 3, "Art.21(2)(i)", "ORP.4.A3"},
    {"lf_i3", I, "Führen Sie ein Inventar Ihrer Informationswerte (Assets) mit benannten Verantwortlichen?",
     "Nachweis: Asset-Inventar mit Systemen, Anwendungen und Datenbeständen, jeweils mit Verantwortlichem und Schutzbedarf.",
     "yes_no", {}, 3, "Art.21(2)(i)", "ISMS.1.A9"},
    {"lf_i4", I, "Sind personelle Sicherheitsmaßnahmen geregelt (Vertraulichkeitsvereinbarungen, Ein- und Austrittsprozesse)?",
     "Nachweis: Muster der Vertraulichkeitsverpflichtung sowie Checklisten für Eintritt, Wechsel und Austritt von Beschäftigten.",
     "yes_no", {}, 3, "Art.21(2)(i)", "ORP.2"},

    {"lf_j1", J, "Setzen Sie Multi-Faktor-Authentisierung (MFA) für administrative und privilegierte Zugänge ein?",
     "Nachweis: Übersicht der Systeme mit MFA-Pflicht für Administratoren und privilegierte Konten sowie das eingesetzte Verfahren (z. B. App, Hardware-Token).",
     "select", kOptJ1, 4, "Art.21(2)(j)", "ORP.4.A21"},
    {"lf_j2", J, "Nutzen Sie MFA auch für Fernzugriffe und Cloud-Dienste?",
     "Nachweis: Konfiguration oder Richtlinie, die MFA für VPN, Fernwartung und alle genutzten Cloud-Dienste vorschreibt.",
     "yes_no", {}, 3, "Art.21(2)(j)", "NET.3.3"},
    {"lf_j3", J, "Setzen Sie für vertrauliche Inhalte gesicherte Kommunikationswege ein (z. B. verschlüsselte E-Mail, sichere Dateiübertragung)?",
     "Nachweis: Richtlinie zur Kommunikation vertraulicher Informationen und eingesetzte Werkzeuge (z. B. S/MIME, PGP, gesicherter Datenraum).",
     "yes_no", {}, 2, "Art.21(2)(j)", "NET.1.1"},
    {"lf_j4", J, "Verfügen Sie über Notfallkommunikationsmittel, die unabhängig von Ihrer regulären IT funktionieren?",
     "Nachweis: Beschreibung der Ausweichkommunikation (z. B. Mobiltelefone, Messenger außerhalb der eigenen Infrastruktur, Notfall-Kontaktliste auf Papier).",
     "yes_no", {}, 3, "Art.21(2)(j)", "DER.4.A9"},
};

constexpr LfResidFrage kResid[] = {
    {"resid_meldekette", "Verpflichten Sie sich, uns relevante Sicherheitsvorfälle unverzüglich (z. B. innerhalb von 24–48 Stunden) zu melden?",
     "Nachweis: vertragliche Zusage oder Prozessbeschreibung mit Meldefrist, Meldeweg und Ansprechpartner. Ja bedeutet eine verbindliche Zusage.",
     "Art.21(2)(b) — Meldekette", "yes_no", true},
    {"resid_scope", "Deckt der Geltungsbereich Ihres Zertifikats genau die Leistung ab, die Sie für uns erbringen?",
     "Nachweis: Zertifikat mit Geltungsbereich und Erklärung zur Anwendbarkeit (SoA). Ja nur, wenn Standorte, Systeme und Prozesse unserer Leistung eingeschlossen sind.",
     "Art.21(2)(d) — Zertifikats-Scope", "yes_no", true},
    {"resid_subdienstleister", "Gewährleisten Sie bei Ihren Unterauftragnehmern ein gleichwertiges Sicherheitsniveau und informieren Sie uns über deren Einsatz?",
     "Nachweis: Liste der eingesetzten Unterauftragnehmer und vertragliche Weitergabe der Sicherheitsanforderungen.",
     "Art.21(2)(d) — Lieferkette", "yes_no", false},
    {"resid_eu_datenlokation", "Werden unsere Daten ausschließlich in der EU bzw. im EWR verarbeitet oder bei Drittlandübermittlung nach Art. 44 ff. DSGVO abgesichert?",
     "Nachweis: Angabe der Verarbeitungsorte und Rechenzentren; bei Drittländern Angemessenheitsbeschluss oder Standardvertragsklauseln.",
     "Art.21(2)(d) — Datenlokation", "yes_no", true},
    {"resid_auditrechte", "Räumen Sie uns Nachweis- und Auditrechte ein (Zertifikat, SoA, Auditbericht, Zusammenfassung von Penetrationstests)?",
     "Nachweis: Vertragsklausel zu Auditrechten oder Zusage, die genannten Unterlagen auf Anforderung vorzulegen.",
     "Art.21(2)(f) — Nachweisrechte", "yes_no", true},
    {"resid_patch_sla", "Haben Sie verbindliche Fristen für das Schließen von Schwachstellen und ein Verfahren zur koordinierten Offenlegung (CVD)?",
     "Nachweis: Patch-SLA je Schweregrad (z. B. kritisch innerhalb von 72 Stunden) und veröffentlichte Meldestelle für Schwachstellen.",
     "Art.21(2)(e) — Schwachstellen/CVD", "yes_no", true},
    {"resid_rto_rpo", "Sind für unsere kritischen Leistungen Wiederanlaufzeit (RTO) und maximaler Datenverlust (RPO) vertraglich vereinbart?",
     "Nachweis: SLA oder Vertragsanlage mit RTO- und RPO-Werten sowie Nachweis eines Wiederherstellungstests.",
     "Art.21(2)(c) — RTO/RPO", "yes_no", false},
    {"resid_produktsicherheit", "Entsprechen die gelieferten IKT-Produkte anerkannten Sicherheitsanforderungen (z. B. Security by Default, Update-Zusage)?",
     "Nachweis: Produktsicherheitserklärung, Angaben zum Supportzeitraum für Sicherheitsupdates oder Konformitätsnachweise.",
     "Art.21(2)(e) — Produktsicherheit", "yes_no", false},
};

}  // namespace

std::span<const LfFrage> DATA_LIEFERANTEN_FRAGEN() { return kFragen; }
std::span<const LfResidFrage> DATA_LF_FRAGEN_NIS2_RESID() { return kResid; }

}  // namespace meridal
