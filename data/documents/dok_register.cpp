#include "documents/dok_register.hpp"

#include <cstddef>
#include <iterator>

namespace meridal {
namespace {

// One record per block. Clause lists are separated by ", ", suggested columns by " | ".
struct DokRegisterRaw {
    const char* name;
    const char* typ;
    const char* unterart;
    const char* klauseln;
    const char* zweck;
    const char* empfehlung;
    const char* status;
    const char* vorlage;
    const char* spalten;
    const char* prio;
};

constexpr const char* DOK = "Dokument";
constexpr const char* REG = "Register";
constexpr const char* VORLAGE = "Dokumentvorlage";
constexpr const char* PFLEGE = "Register zur Pflege";
constexpr const char* VORHANDEN = "Vorlage vorhanden";
constexpr const char* TEILWEISE = "teilweise";
constexpr const char* FEHLT = "fehlt";

const DokRegisterRaw DOK_REGISTER_RAW[] = {
    // ---- Leitlinie
    {"IS-Leitlinie zur Informationssicherheit", DOK, "Leitlinie", "5.2, 5.3",
     "Legt Stellenwert, Ziele und Verantwortung der Informationssicherheit fest und dokumentiert das Bekenntnis des Topmanagements.",
     VORLAGE, VORHANDEN, "08_Richtlinie zur Informationssicherheit.md", "", "hoch"},

    // ---- Richtlinien
    {"IS-Richtlinie zum Aufbau und zur Funktionsweise des ISMS", DOK, "Richtlinie", "6.2, 6.3, 6.4",
     "Beschreibt Rollen, Dokumentenlenkung, Berichtswege und den Verbesserungskreislauf des ISMS.",
     VORLAGE, TEILWEISE, "08_Richtlinie zur Informationssicherheit.md", "", "hoch"},
    {"IS-Richtlinie für Nutzer (Nutzungsregelungen IT)", DOK, "Richtlinie", "6.5",
     "Regelt verbindlich, wie Mitarbeiter IT-Systeme, E-Mail, Internet und Informationen der Organisation nutzen dürfen.",
     VORLAGE, VORHANDEN, "01_Richtlinie zur akzeptablen Nutzung von Unternehmenssystemen.md", "", "hoch"},
    {"IS-Richtlinie zur Nutzung von KI-Systemen", DOK, "Richtlinie", "6.6",
     "Legt zugelassene KI-Dienste, erlaubte Eingabedaten und die Prüfpflicht für KI-Ergebnisse fest.",
     VORLAGE, VORHANDEN, "02_Richtlinie zur akzeptablen Nutzung von KI-Systemen.md", "", "mittel"},
    {"IS-Richtlinie Änderungsmanagement (Change Management)", DOK, "Richtlinie", "10.3, 10.6",
     "Stellt sicher, dass Änderungen an IT-Systemen geplant, bewertet, freigegeben, dokumentiert und rückholbar sind.",
     VORLAGE, VORHANDEN, "03_Richtlinie fuer Change Management.md", "", "hoch"},
    {"IS-Richtlinie Clear Desk und Clear Screen", DOK, "Richtlinie", "6.5, 13.1",
     "Regelt den Schutz von Unterlagen, Datenträgern und Bildschirmen am Arbeitsplatz bei Abwesenheit.",
     VORLAGE, VORHANDEN, "04_Richtlinie fuer Clear Desk Policy.md", "", "mittel"},
    {"IS-Richtlinie zur Nutzung von Cloud-Diensten", DOK, "Richtlinie", "14.2, 14.4",
     "Legt Auswahl, Freigabe, Konfiguration und Exit-Fähigkeit von Cloud-Diensten fest.",
     VORLAGE, VORHANDEN, "05_Richtlinie zur Nutzung von Cloud-Diensten.md", "", "hoch"},
    {"IS-Richtlinie Datensicherung und -wiederherstellung", DOK, "Richtlinie", "16.1, 16.2, 16.5",
     "Verpflichtet zu regelmäßigen, geschützten und getesteten Datensicherungen aller relevanten Speicherorte.",
     VORLAGE, VORHANDEN, "06_Richtlinie zur Datensicherung.md", "", "hoch"},
    {"IS-Richtlinie Informationsklassifizierung und Schutzkategorien", DOK, "Richtlinie", "9.1, 9.4",
     "Definiert Schutzklassen für Informationen und die daraus folgenden Handhabungsregeln.",
     VORLAGE, VORHANDEN, "07_Richtlinie zur Informationsklassifizierung und -schutz.md", "", "hoch"},
    {"IS-Richtlinie Protokollierung und Überwachung", DOK, "Richtlinie", "10.4, 10.6, 11.5",
     "Legt fest, welche Ereignisse protokolliert, wie lange aufbewahrt und wie sie ausgewertet werden.",
     VORLAGE, VORHANDEN, "09_Richtlinie zur Protokollierung und Überwachung.md", "", "hoch"},
    {"IS-Richtlinie Netzwerke und Verbindungen", DOK, "Richtlinie", "11.2, 11.3, 11.4, 11.5, 11.6",
     "Regelt Netzwerkplan, Segmentierung, Netzübergänge, Fernzugang und den Schutz aktiver Komponenten.",
     VORLAGE, VORHANDEN, "10_Richtlinie zur Netzwerksicherheit.md", "", "hoch"},
    {"IS-Richtlinie Personalsicherheit (Mitarbeiter)", DOK, "Richtlinie", "7.2, 7.3, 7.4",
     "Regelt Sicherheitsaspekte vor Einstellung, bei Aufnahme sowie bei Wechsel oder Beendigung der Tätigkeit.",
     VORLAGE, VORHANDEN, "11_Richtlinie zur Personalsicherheit.md", "", "hoch"},
    {"IS-Richtlinie mobile Datenträger", DOK, "Richtlinie", "12.2, 12.3",
     "Legt fest, welche Wechseldatenträger mit welchen Informationen und mit welchem Schutz genutzt werden dürfen.",
     VORLAGE, VORHANDEN, "12_Richtlinie zur Handhabung von Wechseldatenträgern.md", "", "mittel"},
    {"IS-Richtlinie externe IT-Ressourcen und Dienstleister", DOK, "Richtlinie", "4.13, 14.2, 14.3",
     "Regelt Auswahl, vertragliche Absicherung und Überwachung von Dienstleistern und externen IT-Ressourcen.",
     VORLAGE, VORHANDEN, "13_Richtlinie zum Management von Drittanbietern.md", "", "hoch"},
    {"IS-Richtlinie Zugänge, Zugriffs- und Zutrittsrechte", DOK, "Richtlinie", "15.2, 15.4",
     "Legt Beantragung, Genehmigung, Vergabe, Rezertifizierung und Entzug von Rechten nach dem Minimalprinzip fest.",
     VORLAGE, VORHANDEN, "14_Richtlinie zum Benutzerzugangsmanagement.md", "", "hoch"},
    {"IS-Richtlinie Schwachstellen- und Patchmanagement", DOK, "Richtlinie", "8.2, 10.4",
     "Regelt das Erkennen, Bewerten und fristgerechte Beheben von Schwachstellen.",
     VORLAGE, VORHANDEN, "15_Richtlinie zum Schwachstellenmanagement.md", "", "hoch"},
    {"IS-Richtlinie administrative Zugänge (Admin-Tiering)", DOK, "Richtlinie", "10.4, 15.3",
     "Trennt administrative Konten nach Ebenen und legt Schutzmaßnahmen für privilegierte Zugänge fest.",
     VORLAGE, VORHANDEN, "16_Richtlinie zur Verwaltung von Admin Tiers.md", "", "hoch"},
    {"IS-Richtlinie Identitäts- und Rollenverwaltung in Entra ID und Azure", DOK, "Richtlinie", "14.4, 15.2, 15.3",
     "Regelt Rollenvergabe, bedingten Zugriff und privilegierte Identitäten im Cloud-Verzeichnisdienst.",
     VORLAGE, VORHANDEN, "17_Richtlinie zur Verwaltung von Entra ID und Azure RBAC.md", "", "mittel"},
    {"IS-Richtlinie Betrieb von AWS-Umgebungen", DOK, "Richtlinie", "14.2, 14.4",
     "Legt Kontenstruktur, Zugriffsschutz, Protokollierung und Härtung von AWS-Umgebungen fest.",
     VORLAGE, VORHANDEN, "18_Richtlinie zur Verwaltung von AWS.md", "", "niedrig"},
    {"IS-Richtlinie Betrieb von Google-Cloud-Umgebungen", DOK, "Richtlinie", "14.2, 14.4",
     "Legt Projektstruktur, Zugriffsschutz, Protokollierung und Härtung von GCP-Umgebungen fest.",
     VORLAGE, VORHANDEN, "19_Richtlinie zur Verwaltung von Google Cloud Platform (GCP).md", "", "niedrig"},
    {"IS-Richtlinie sichere Nutzung von ERP-Systemen (SAP)", DOK, "Richtlinie", "10.6, 15.2",
     "Regelt Berechtigungen, Funktionstrennung, Notfallzugänge und Transportwesen im ERP-System.",
     VORLAGE, VORHANDEN, "20_Richtlinie zur sicheren Nutzung von SAP.md", "", "mittel"},
    {"IS-Richtlinie Produktions- und Steuerungstechnik (OT)", DOK, "Richtlinie", "10.7, 11.5, 13.2",
     "Schützt Steuerungen, Leitstände und Maschinennetze durch Segmentierung, Fernwartungsregeln und Änderungskontrolle.",
     VORLAGE, VORHANDEN, "21_Richtlinie zur sicheren Nutzung von OT (Operational Technology).md", "", "hoch"},
    {"IS-Richtlinie vernetzte Geräte (IoT)", DOK, "Richtlinie", "10.4, 11.5",
     "Legt Beschaffung, Inventarisierung, Netztrennung und Aktualisierung vernetzter Geräte fest.",
     VORLAGE, VORHANDEN, "22_Richtlinie zur sicheren Nutzung von IoT (Internet of Things).md", "", "mittel"},
    {"IS-Richtlinie Infrastructure as Code", DOK, "Richtlinie", "10.3, 20.2",
     "Regelt Versionierung, Review, Geheimnisverwaltung und Freigabe von Infrastrukturcode.",
     VORLAGE, VORHANDEN, "23_Richtlinie zur sicheren Nutzung von Infrastructure as Code (IaC).md", "", "niedrig"},
    {"IS-Richtlinie Containerisierung", DOK, "Richtlinie", "10.4, 20.2",
     "Legt Anforderungen an Basis-Images, Registry, Laufzeitrechte und Schwachstellenscans von Containern fest.",
     VORLAGE, VORHANDEN, "24_Richtlinie zur sicheren Nutzung von Containerisierung.md", "", "niedrig"},
    {"IS-Richtlinie Virtualisierung", DOK, "Richtlinie", "10.4, 10.6",
     "Regelt Härtung, Administration und Trennung von Hypervisoren und virtuellen Maschinen.",
     VORLAGE, VORHANDEN, "25_Richtlinie zur sicheren Nutzung von Virtualisierung.md", "", "mittel"},
    {"IS-Richtlinie Azure Kubernetes Service (AKS)", DOK, "Richtlinie", "10.4, 14.4",
     "Legt Cluster-Konfiguration, Identitäten, Netzrichtlinien und Überwachung für AKS fest.",
     VORLAGE, VORHANDEN, "26_Richtlinie zur sicheren Nutzung von Azure Kubernetes Service (AKS).md", "", "niedrig"},
    {"IS-Richtlinie Kubernetes-Plattformen", DOK, "Richtlinie", "10.4, 20.2",
     "Regelt Rollenrechte, Namespaces, Pod-Sicherheit und Geheimnisse in Kubernetes-Clustern.",
     VORLAGE, VORHANDEN, "27_Richtlinie zur sicheren Nutzung von Kubernetes.md", "", "niedrig"},
    {"IS-Richtlinie sichere Softwareentwicklung", DOK, "Richtlinie", "20.2, 20.3",
     "Verankert Sicherheitsanforderungen, Code-Review, Tests und Freigaben im Entwicklungsprozess.",
     VORLAGE, VORHANDEN, "28_Richtlinie zur sicheren Softwareentwicklung.md", "", "mittel"},
    {"IS-Richtlinie Sicherheitsvorfälle (Incident Management)", DOK, "Richtlinie", "17.1, 17.2",
     "Legt Meldepflichten, Einstufung, Zuständigkeiten und Dokumentation von Sicherheitsvorfällen fest.",
     VORLAGE, VORHANDEN, "29_Richtlinie für das Incident Management.md", "", "hoch"},
    {"IS-Richtlinie IT-Krisen und Business Continuity", DOK, "Richtlinie", "18.1, 18.2",
     "Regelt Ausrufung, Organisation und Bewältigung von IT-Krisen sowie die Notfallvorsorge.",
     VORLAGE, VORHANDEN, "30_Richtlinie für das Business Continuity Management.md", "", "hoch"},
    {"IS-Richtlinie Wiederherstellung nach Ausfällen (Disaster Recovery)", DOK, "Richtlinie", "16.3, 17.5",
     "Legt Wiederanlaufziele, Wiederherstellungsreihenfolge und Tests für wichtige IT-Ressourcen fest.",
     VORLAGE, VORHANDEN, "31_Richtlinie für das Disaster Recovery Management.md", "", "hoch"},
    {"IS-Richtlinie mobile IT-Systeme und BYOD", DOK, "Richtlinie", "10.5",
     "Regelt Verschlüsselung, Geräteverwaltung, Verlustmeldung und die Zulassung privater Geräte.",
     VORLAGE, VORHANDEN, "32_Richtlinie für BYOD und Mobile Device Management (MDM).md", "", "hoch"},
    {"IS-Richtlinie Umgebung und Gebäudesicherheit", DOK, "Richtlinie", "13.1, 13.2, 13.3, 13.4",
     "Legt Zutrittsschutz, Schutz von Serverräumen und Verteilern sowie Schutz vor Elementarschäden fest.",
     VORLAGE, VORHANDEN, "33_Richtlinie für Gebäudesicherheit.md", "", "mittel"},
    {"IS-Richtlinie Sicherheitsüberwachung (SOC)", DOK, "Richtlinie", "10.6, 17.3",
     "Regelt Aufgaben, Betriebszeiten, Eskalation und Anwendungsfälle der Sicherheitsüberwachung.",
     VORLAGE, VORHANDEN, "34_Richtlinie für das Security Operations Center (SOC).md", "", "mittel"},
    {"IS-Richtlinie Kryptografie", DOK, "Richtlinie", "19.1, 19.2, 19.3",
     "Legt fest, wann verschlüsselt oder signiert wird und welche Verfahren und Schlüssellängen zulässig sind.",
     VORLAGE, TEILWEISE, "Vorlage_Kryptokonzept.md", "", "hoch"},
    {"IS-Richtlinie IT-Systeme (Inventarisierung, Lebenszyklus, Basisschutz)", DOK, "Richtlinie", "10.2, 10.3, 10.4",
     "Regelt Inventarisierung, Inbetriebnahme, Härtung, Schadsoftwareschutz und Ausmusterung aller IT-Systeme.",
     VORLAGE, FEHLT, "", "", "hoch"},

    // ---- Konzepte
    {"Datensicherungskonzept", DOK, "Konzept", "16.3, 16.4, 16.6",
     "Beschreibt je Speicherort Sicherungsart, Rhythmus, Aufbewahrung, Auslagerung und Wiederherstellungstests.",
     VORLAGE, VORHANDEN, "Konzept_Backup-_und_Datensicherungskonzept.md", "", "hoch"},
    {"Kryptokonzept", DOK, "Konzept", "19.1, 19.2, 19.3",
     "Dokumentiert Einsatzbereiche, zulässige Verfahren und das Schlüsselmanagement der Kryptografie.",
     VORLAGE, VORHANDEN, "Vorlage_Kryptokonzept.md", "", "hoch"},
    {"Sicherheitskonzept für Entwicklungen und Anpassungen", DOK, "Konzept", "20.2, 20.3",
     "Legt je Vorhaben die Sicherheitsanforderungen, Prüfschritte und Abnahmekriterien fest.",
     VORLAGE, VORHANDEN, "Vorlage_Sicherheitskonzept_Entwicklung.md", "", "mittel"},

    // ---- Pläne
    {"Netzwerkplan", DOK, "Plan", "11.2",
     "Stellt Netzsegmente, Netzübergänge, aktive Komponenten und externe Verbindungen aktuell dar.",
     VORLAGE, VORHANDEN, "Vorlage_Netzwerkplan.md", "", "hoch"},
    {"Wiederanlaufplan", DOK, "Plan", "17.5",
     "Beschreibt je wichtiger IT-Ressource Notbetrieb, Wiederherstellungsschritte, Abhängigkeiten und Zuständigkeiten.",
     VORLAGE, VORHANDEN, "Vorlage_Wiederanlaufplan_je_IT-Ressource.md", "", "hoch"},
    {"IT-Krisenplan", DOK, "Plan", "18.3, 18.4, 18.5",
     "Regelt Krisenstab, Alarmierung, Kommunikationswege und Entscheidungsbefugnisse in einer IT-Krise.",
     VORLAGE, TEILWEISE, "Playbook_BCM-Krisenstab.md", "", "hoch"},

    // ---- Verfahren
    {"Verfahren zur Lenkung der ISMS-Dokumente", DOK, "Verfahren", "6.2, 6.4",
     "Regelt Erstellung, Prüfung, Freigabe, Verteilung, Überarbeitung und Archivierung der ISMS-Dokumente.",
     VORLAGE, FEHLT, "", "", "mittel"},
    {"Verfahren Aufnahme der Tätigkeit", DOK, "Verfahren", "7.2, 7.3",
     "Beschreibt Überprüfung, Verpflichtung, Einweisung und Rechtevergabe für neue Mitarbeiter.",
     VORLAGE, TEILWEISE, "11_Richtlinie zur Personalsicherheit.md", "", "hoch"},
    {"Verfahren Beendigung/Wechsel der Tätigkeit", DOK, "Verfahren", "7.4",
     "Stellt Rückgabe von Betriebsmitteln, Entzug von Rechten und Wissensübergabe beim Austritt oder Wechsel sicher.",
     VORLAGE, TEILWEISE, "11_Richtlinie zur Personalsicherheit.md", "", "hoch"},
    {"Verfahren Aktualität des Wissens", DOK, "Verfahren", "8.2",
     "Sorgt dafür, dass ISB und IT-Verantwortliche Bedrohungen, Schwachstellen und Rechtsänderungen zeitnah kennen.",
     VORLAGE, VORHANDEN, "Vorlage_Verfahren_Aktualitaet_Wissen.md", "", "mittel"},
    {"Verfahren Schulung und Sensibilisierung", DOK, "Verfahren", "8.3",
     "Plant zielgruppengerechte Schulungen, weist die Teilnahme nach und misst den Lernerfolg.",
     VORLAGE, FEHLT, "", "", "hoch"},
    {"Verfahren Schutzkategorisierung", DOK, "Verfahren", "9.1, 9.2, 9.3, 9.4, 9.5",
     "Ordnet Prozesse, Informationen und IT-Ressourcen nachvollziehbar den Schutzkategorien zu.",
     VORLAGE, TEILWEISE, "Konzept_Datenklassifizierungskonzept.md", "", "hoch"},
    {"Verfahren Inbetriebnahme und Änderung von IT-Systemen", DOK, "Verfahren", "10.3",
     "Legt Prüfung, Freigabe und Dokumentation vor Inbetriebnahme und bei Änderungen von IT-Systemen fest.",
     VORLAGE, TEILWEISE, "03_Richtlinie fuer Change Management.md", "", "mittel"},
    {"Verfahren Ausmusterung und Wiederverwendung", DOK, "Verfahren", "10.3",
     "Stellt sicher, dass Informationen vor Ausmusterung oder Wiederverwendung von IT-Systemen sicher gelöscht werden.",
     VORLAGE, VORHANDEN, "Vorlage_Verfahren_Ausmusterung_Wiederverwendung.md", "", "mittel"},
    {"Verfahren bei Verlust mobiler IT-Systeme", DOK, "Verfahren", "10.5",
     "Regelt Meldung, Sperrung, Fernlöschung und Bewertung nach dem Verlust mobiler IT-Systeme.",
     VORLAGE, VORHANDEN, "Vorlage_Verfahren_Verlust_mobile_Systeme.md", "", "hoch"},
    {"Verfahren Vergabe und Entzug von Zugängen und Rechten", DOK, "Verfahren", "15.2, 15.3",
     "Beschreibt Antrag, Genehmigung, Umsetzung, Rezertifizierung und Entzug von Zugängen und Berechtigungen.",
     VORLAGE, TEILWEISE, "Konzept_Berechtigungs-_und_Rollenkonzept.md", "", "hoch"},
    {"Verfahren Datensicherung und -wiederherstellung", DOK, "Verfahren", "16.3, 16.6",
     "Beschreibt Durchführung, Kontrolle und Test von Sicherungen sowie die Wiederherstellung auf Anforderung.",
     VORLAGE, TEILWEISE, "Konzept_Backup-_und_Datensicherungskonzept.md", "", "hoch"},
    {"Verfahren zur Prüfung der Erkennungsmaßnahmen", DOK, "Verfahren", "17.3",
     "Bewertet regelmäßig, ob die eingesetzten Erkennungsmaßnahmen geeignet, verhältnismäßig und wirksam sind.",
     VORLAGE, TEILWEISE, "Konzept_Protokollierungs-_und_Monitoring-Konzept.md", "", "mittel"},
    {"Verfahren zur Reaktion auf Sicherheitsvorfälle", DOK, "Verfahren", "17.4",
     "Legt Erstmaßnahmen, Eskalation, Beweissicherung, BSI-Meldung und Nachbereitung von Sicherheitsvorfällen fest.",
     VORLAGE, VORHANDEN, "Plan_Incident-Response-Plan_IRP.md", "", "hoch"},
    {"Krisenbewältigungsverfahren", DOK, "Verfahren", "18.4",
     "Beschreibt die Arbeitsweise des IT-Krisenstabs von der Alarmierung bis zur Rückkehr in den Normalbetrieb.",
     VORLAGE, VORHANDEN, "Playbook_BCM-Krisenstab.md", "", "hoch"},
    {"Verfahren zum Schlüsselmanagement", DOK, "Verfahren", "19.2",
     "Regelt Erzeugung, Verteilung, Speicherung, Sicherung, Erneuerung und Vernichtung kryptografischer Schlüssel.",
     VORLAGE, VORHANDEN, "Vorlage_Verfahren_Schluesselmanagement.md", "", "mittel"},
    {"Verfahren zur Kennzahlenerhebung", DOK, "Verfahren", "21.2",
     "Legt Kennzahlen, Erhebungswege, Grenzwerte und die Berichterstattung zur Wirksamkeit des ISMS fest.",
     VORLAGE, VORHANDEN, "Vorlage_Verfahren_Kennzahlenerhebung.md", "", "mittel"},
    {"Verfahren zum Risikomanagement", DOK, "Verfahren", "A.1, A.2",
     "Beschreibt Methodik, Bewertungsskalen, Akzeptanzkriterien und Zyklus der Risikoidentifikation, -analyse und -behandlung.",
     VORLAGE, VORHANDEN, "Vorlage_Verfahren_Risikomanagement.md", "", "hoch"},

    // ---- Verträge
    {"Vertrag mit Dienstleistern (Sicherheitsanforderungen)", DOK, "Vertrag", "14.3, 14.4",
     "Verpflichtet Dienstleister vertraglich auf Sicherheitsanforderungen, Meldepflichten, Prüfrechte und Exit-Regelungen.",
     VORLAGE, VORHANDEN, "Vorlage_Lieferanten-Sicherheitsvereinbarung_Cyber-Klauseln.md", "", "hoch"},
    {"Vertrag zur Sicherung wichtiger Individualsoftware", DOK, "Vertrag", "14.4",
     "Sichert den Weiterbetrieb wichtiger Individualsoftware durch Hinterlegung von Quellcode und Dokumentation.",
     VORLAGE, VORHANDEN, "Vorlage_Vertrag_Individualsoftware_Quellcode-Hinterlegung.md", "", "niedrig"},

    // ---- Erklärungen
    {"Vertraulichkeitserklärung", DOK, "Erklärung", "4.13, 7.3",
     "Verpflichtet Mitarbeiter und externe Personen zur Vertraulichkeit über Informationen der Organisation.",
     VORLAGE, VORHANDEN, "Vorlage_Vertraulichkeitserklaerung_NDA.md", "", "hoch"},
    {"Kenntnisnahme- und Verpflichtungserklärung zu den IS-Richtlinien", DOK, "Erklärung", "6.2, 7.3",
     "Belegt, dass Nutzer die für sie geltenden IS-Richtlinien erhalten, verstanden und als verbindlich anerkannt haben.",
     VORLAGE, FEHLT, "", "", "mittel"},
    {"Risikoakzeptanz-Erklärung des Topmanagements", DOK, "Erklärung", "A.2",
     "Dokumentiert die bewusste Übernahme verbleibender Risiken durch das Topmanagement mit Begründung und Befristung.",
     VORLAGE, VORHANDEN, "Vorlage_Risikoakzeptanz-Erklaerung.md", "", "hoch"},

    // ---- Register (names and clauses feed the register chips)
    {"Dokumentenverzeichnis ISMS (Dokumentenlenkung)", REG, "Verzeichnis", "6.4",
     "Weist alle gelenkten ISMS-Dokumente mit Version, Status, Eigentümer und Prüfterminen nach.",
     PFLEGE, VORHANDEN, "",
     "Dok-ID | Dokumenttitel | Typ | Version | Status | Eigentümer | Freigegeben durch | Freigabedatum | Ablageort | Letzte Prüfung | Nächste Prüfung", "hoch"},
    {"Verzeichnis der Verantwortlichkeiten / Rollenmatrix", REG, "Verzeichnis", "4.2, 4.3, 4.4, 4.5, 4.6, 4.7, 4.8, 4.9, 4.10, 4.11, 4.12, 4.13, 5.3",
     "Dokumentiert Rollen, Personen, Vertretungen, Aufgaben, Befugnisse und Funktionstrennungskonflikte.",
     PFLEGE, VORHANDEN, "",
     "Rolle/Position | Person/Vertreter | Aufgaben | Berechtigungen | Verfügbare Mittel | Funktionstrennungs-Konflikt | Kompensierende Maßnahme | Letzte Prüfung | Nächste Prüfung", "hoch"},
    {"IT-System-Inventar", REG, "Inventar", "10.2, 10.3, 10.6, 11.3",
     "Erfasst alle IT-Systeme und aktiven Netzwerkkomponenten mit Standort, Zweck, Schutzkategorie und Lebenszyklus.",
     PFLEGE, VORHANDEN, "",
     "System-ID | Bezeichnung | Typ | Standort | Verwendungszweck | Schutzkategorie | Ansprechpartner | Software/Version | Lebenszyklusstatus | Nächste Prüfung", "hoch"},
    {"Software-/Lizenzverzeichnis", REG, "Verzeichnis", "10.2, 10.4",
     "Weist eingesetzte Software mit Bezugsquelle, Lizenz und Support-Ende nach.",
     PFLEGE, VORHANDEN, "",
     "Software | Hersteller | Version | Bezugsquelle | Einsatzzweck | Lizenztyp/Anzahl | Support-Ende (EOL) | Verantwortlicher | Nächste Prüfung", "mittel"},
    {"Prozessverzeichnis (zentrale Prozesse & Prozesse mit hohem Schadenpotenzial)", REG, "Verzeichnis", "9.2",
     "Benennt zentrale Prozesse und Prozesse mit hohem Schadenpotenzial samt MTA und abhängigen IT-Ressourcen.",
     PFLEGE, VORHANDEN, "",
     "Prozess-ID | Prozessbezeichnung | Einstufung | Begründung | Prozessverantwortlicher | MTA | Abhängige IT-Ressourcen | Freigabe Topmanagement | Nächste Prüfung", "hoch"},
    {"Verzeichnis wichtiger IT-Ressourcen", REG, "Verzeichnis", "9.3",
     "Dokumentiert die wichtigen IT-Ressourcen mit Begründung, MTA, abhängigen Prozessen und Notbetriebsniveau.",
     PFLEGE, VORHANDEN, "",
     "Ressourcen-ID | Bezeichnung | Begründung | MTA | Abhängige Prozesse | Verantwortlicher | Notbetriebsniveau | Nächste Prüfung", "hoch"},
    {"Verzeichnis kritischer Informationen", REG, "Verzeichnis", "9.4",
     "Benennt kritische Informationen mit Einstufungskriterien, Schwellen und verarbeitenden Systemen.",
     PFLEGE, VORHANDEN, "",
     "Info-ID | Bezeichnung der Information | Einstufungskriterien | Quantitative Schwelle | Begründung | Verarbeitende Prozesse/Systeme | Freigabe Topmanagement | Nächste Prüfung", "hoch"},
    {"Verzeichnis kritischer IT-Ressourcen", REG, "Verzeichnis", "9.5",
     "Dokumentiert IT-Ressourcen, die kritische Informationen verarbeiten, mit Begründung und Verantwortlichem.",
     PFLEGE, VORHANDEN, "",
     "Ressourcen-ID | Bezeichnung | Begründung der Kritikalität | Verarbeitete kritische Informationen | Verantwortlicher | Nächste Prüfung", "hoch"},
    {"Risikoregister (Risikoidentifikation & -analyse)", REG, "Register", "A.2, 10.4, 10.6, 11.4, 11.6, 12.3, 14.4, 15.3",
     "Hält identifizierte Risiken mit Eintrittswahrscheinlichkeit, Auswirkung, Risikowert und Eigentümer fest.",
     PFLEGE, VORHANDEN, "",
     "Risiko-ID | Asset/Prozess | Bedrohung | Schwachstelle | Eintrittswahrscheinlichkeit | Auswirkung | Risikowert | Risikoeigentümer | Behandlungsoption | Restrisiko | Nächste Prüfung", "hoch"},
    {"Risikobehandlungsplan", REG, "Register", "A.2",
     "Plant die Maßnahmen je Risiko mit Verantwortlichem, Fälligkeit, Wirksamkeitsprüfung und Akzeptanz.",
     PFLEGE, VORHANDEN, "",
     "Risiko-ID | Maßnahme | Verantwortlicher | Fälligkeit | Status | Wirksamkeitsprüfung | Restrisiko | Akzeptiert durch | Datum", "hoch"},
    {"Schwachstellenregister", REG, "Register", "8.2, 10.4, 17.3",
     "Verfolgt bekannte Schwachstellen von der Meldung über die Bewertung bis zur Behebung.",
     PFLEGE, VORHANDEN, "",
     "Schwachstellen-ID | Betroffenes System | Quelle | CVSS/Schweregrad | Entdeckt am | Behandlung | Verantwortlicher | Frist | Status | Behoben am", "hoch"},
    {"Maßnahmenregister (Maßnahmen-/Aktionsplan)", REG, "Register", "A.2, 21.2, 4.4",
     "Bündelt Maßnahmen aus Risiken, Audits, Vorfällen und Kennzahlen mit Verantwortung und Termin.",
     PFLEGE, VORHANDEN, "",
     "Maßnahmen-ID | Quelle | Beschreibung | Verantwortlicher | Priorität | Fälligkeit | Status | Wirksamkeit geprüft | Abschlussdatum", "hoch"},
    {"Berechtigungs-/Identitätsverzeichnis (Zugänge, Zugriffs- & Zutrittsrechte)", REG, "Verzeichnis", "15.2, 15.3, 15.4, 10.4",
     "Weist vergebene Konten und Rechte mit Genehmigung, Erforderlichkeit und Rezertifizierung nach.",
     PFLEGE, VORHANDEN, "",
     "Konto-/Nutzer-ID | Person | Konto-Typ | System/Ressource | Rechte/Rolle | Genehmigt von | Vergeben am | MFA aktiv | Letzte Rezertifizierung | Status", "hoch"},
    {"Verzeichnis administrativer Zugänge", REG, "Verzeichnis", "10.4, 15.3, 16.5",
     "Führt alle administrativen Konten mit Inhaber, Geltungsbereich, Tier und Notfallkennzeichen.",
     PFLEGE, VORHANDEN, "",
     "Admin-Konto-ID | Inhaber | System/Geltungsbereich | Tier | Funktionsumfang | MFA | Break-Glass | Letzte Prüfung | Status", "hoch"},
    {"Wechseldatenträger-Verzeichnis", REG, "Verzeichnis", "12.2, 12.3",
     "Weist ausgegebene Wechseldatenträger mit zulässigen Informationen, Verschlüsselung und Verbleib nach.",
     PFLEGE, VORHANDEN, "",
     "Datenträger-ID | Typ | Ausgegeben an | Erlaubte Informationen | Verschlüsselt | Ausgabedatum | Rückgabe/Entsorgung | Status", "mittel"},
    {"Verzeichnis mobiler IT-Systeme", REG, "Verzeichnis", "10.5",
     "Führt mobile IT-Systeme mit Nutzer, Verschlüsselung, MDM-Status und Verlustmeldungen.",
     PFLEGE, VORHANDEN, "",
     "Geräte-ID | Typ | Nutzer | Erlaubte Informationen | Verschlüsselt | MDM/Fernlöschung aktiv | Ausgabedatum | Verlustmeldung | Status", "mittel"},
    {"Schulungs- und Awareness-Nachweise", REG, "Nachweis", "8.3, 7.3",
     "Belegt durchgeführte Schulungen und Sensibilisierungen mit Teilnehmern und Lernerfolgskontrolle.",
     PFLEGE, VORHANDEN, "",
     "Schulungs-ID | Datum | Thema | Zielgruppe | Teilnehmer | Lernerfolgskontrolle | Nächster Turnus | Verantwortlicher", "hoch"},
    {"Nachweis Geschäftsleitungsschulung (NIS-2 / § 38 BSIG)", REG, "Nachweis", "8.3",
     "Belegt die regelmäßige Schulung der Geschäftsleitung nach § 38 Abs. 3 BSIG.",
     PFLEGE, VORHANDEN, "",
     "Person (Topmanagement) | Schulungsdatum | Inhalt/Anbieter | Nächste fällige Schulung | Nachweisdokument | Status", "hoch"},
    {"Vorfallsregister / Logbuch der Sicherheitsvorfälle", REG, "Register", "17.4, 10.4, 10.6, 11.4, 15.4, 19.2",
     "Dokumentiert jeden Sicherheitsvorfall von der Erkennung über Maßnahmen und Meldungen bis zur Ursachenanalyse.",
     PFLEGE, VORHANDEN, "",
     "Vorfall-ID | Erkannt am | Melder/Quelle | Beschreibung | Einstufung | Betroffene Systeme | Sofortmaßnahmen | Informierte Stellen | BSI-Meldungen | Ursache | Status", "hoch"},
    {"BSI-Meldungsregister (erhebliche Sicherheitsvorfälle)", REG, "Nachweis", "17.4",
     "Weist die fristgerechten Meldungen erheblicher Sicherheitsvorfälle an das BSI nach.",
     PFLEGE, VORHANDEN, "",
     "Vorfall-ID | Meldungstyp | Frist | Abgesendet am | Inhalt/Referenz | Verantwortlicher | Rückmeldung BSI | Status", "hoch"},
    {"Krypto-/Schlüsselverzeichnis", REG, "Verzeichnis", "19.2, 19.3",
     "Führt kryptografische Schlüssel und Zertifikate mit Zweck, Verfahren, Inhaber und Gültigkeit.",
     PFLEGE, VORHANDEN, "",
     "Schlüssel-ID | Verwendungszweck | Algorithmus | Schlüssellänge | Inhaber | Erzeugt am | Gültig bis | Status | In Datensicherung", "mittel"},
    {"Protokollierungsquellen-Verzeichnis", REG, "Verzeichnis", "10.4, 11.5, 21.2",
     "Weist nach, welche Systeme welche Ereignisse protokollieren, wo sie liegen und wie lange sie aufbewahrt werden.",
     PFLEGE, VORHANDEN, "",
     "Quelle/System | Protokollierte Ereignisse | Zentrale Ablage | Aufbewahrungsdauer | Zeitsynchronisation | Verantwortlicher | Nächste Prüfung", "mittel"},
    {"Kontakt-/Erreichbarkeits- und Adresslisten (intern/extern, Notfall)", REG, "Liste", "17.4, 18.3, 18.4",
     "Hält interne und externe Notfallkontakte mit autarken Erreichbarkeiten und Vertretungen aktuell.",
     PFLEGE, VORHANDEN, "",
     "Name/Stelle | Rolle | Telefon (autark/mobil) | E-Mail | Alternativer Kanal | Erreichbarkeit | Vertretung | Letzte Prüfung", "hoch"},
    {"Kennzahlen-/KPI-Register", REG, "Register", "21.2",
     "Führt die Kennzahlen des ISMS mit Erhebungsweg, Grenzwert, Istwert und Bewertung.",
     PFLEGE, VORHANDEN, "",
     "Kennzahl-ID | Bezeichnung | Bereich | Erhebungsweg | Zeitraum | Grenzwert | Istwert | Bewertung | Abgeleitete Maßnahme | Verantwortlicher", "mittel"},
    {"Test- und Übungsnachweise (Krisen-/Verfahrenstests)", REG, "Nachweis", "18.4, 16.3",
     "Belegt Krisen- und Verfahrensübungen mit Szenario, Teilnehmern, Feststellungen und Folgemaßnahmen.",
     PFLEGE, VORHANDEN, "",
     "Test-ID | Datum | Szenario | Testart | Teilnehmer | Ergebnis/Feststellungen | Abgeleitete Maßnahmen | Nächster Test", "mittel"},
    {"Datensicherungs- und Restore-Test-Nachweise", REG, "Nachweis", "16.3, 16.6",
     "Belegt Wiederherstellungstests je System mit Ergebnis und Einhaltung von RPO und RTO.",
     PFLEGE, VORHANDEN, "",
     "Test-ID | Datum | Geprüftes System | Testart | Durchgeführt von | Ergebnis | RPO/RTO eingehalten | Feststellungen | Nächster Test", "hoch"},
    {"Lieferanten-/Dienstleisterverzeichnis (mit SLA/Audit)", REG, "Verzeichnis", "14.3, 14.4, 4.13",
     "Führt Dienstleister mit Kritikalität, vereinbarten Sicherheitsanforderungen, SLA und letzter Bewertung.",
     PFLEGE, VORHANDEN, "",
     "Lieferant | Ansprechpartner | Bezogene IKT-Dienste | Kritikalität | SLA | Sicherheitsanforderungen vereinbart | NDA | Meldepflicht | Letzte Bewertung | Vertragsende/Exit", "hoch"},
    {"Verzeichnis administrativer Tätigkeiten (wichtige IT-Systeme)", REG, "Nachweis", "10.6, 11.4",
     "Protokolliert administrative Tätigkeiten an wichtigen IT-Systemen mit Begründung und Wirkung.",
     PFLEGE, VORHANDEN, "",
     "System-ID | Datum/Zeitpunkt | Administrator | Art der Tätigkeit | Begründung | Wirkung | Referenz", "mittel"},
    {"Abhängigkeitsverzeichnis & Wiederherstellungsreihenfolge", REG, "Verzeichnis", "17.5",
     "Dokumentiert Abhängigkeiten zwischen IT-Ressourcen und die daraus folgende Wiederherstellungsreihenfolge.",
     PFLEGE, VORHANDEN, "",
     "Ressourcen-ID | Bezeichnung | Abhängig von | Benötigt für | Rang | Parallel möglich | Angepasste MTA | Redundanz", "hoch"},
    {"Ausnahmeregister (genehmigte Abweichungen)", REG, "Register", "6.3, 6.5",
     "Weist genehmigte, befristete Abweichungen von Richtlinien mit kompensierenden Maßnahmen nach.",
     PFLEGE, VORHANDEN, "",
     "Ausnahme-ID | Betroffene Richtlinie | Beschreibung der Abweichung | Begründung | Genehmigt von | Gültig bis | Kompensierende Maßnahme | Status", "mittel"},
    {"Verzeichnis der Erkennungsmaßnahmen (Detection-Nachweis)", REG, "Nachweis", "17.3",
     "Belegt eingesetzte Erkennungsmaßnahmen und deren jährliche Bewertung auf Eignung und Wirksamkeit.",
     PFLEGE, VORHANDEN, "",
     "Maßnahme | Abgedeckter Bereich | Begründung der Eignung | Eingeführt | Verantwortlicher | Letzte Prüfung | Nächste Prüfung", "mittel"},
    {"Netzübergangs-/Konfigurationsverzeichnis (jährliche Prüfung)", REG, "Nachweis", "11.4",
     "Dokumentiert sicherheitsrelevante Einstellungen an Netzübergängen und deren jährliche Prüfung.",
     PFLEGE, VORHANDEN, "",
     "Übergang/Komponente | Sicherheitsrelevante Einstellung | Urheber | Zeitpunkt | Begründung | Verkehrsbeschränkung wirksam | Letzte jährliche Prüfung", "mittel"},
};

std::vector<std::string> splitList(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::size_t start = 0;
    while (true) {
        std::size_t pos = text.find(sep, start);
        std::string_view part = text.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
        if (!part.empty()) out.emplace_back(part);
        if (pos == std::string_view::npos) break;
        start = pos + sep.size();
    }
    return out;
}

}  // namespace

const std::vector<DokRegisterEintrag>& dokRegister() {
    static const std::vector<DokRegisterEintrag> all = [] {
        std::vector<DokRegisterEintrag> v;
        v.reserve(std::size(DOK_REGISTER_RAW));
        for (const auto& r : DOK_REGISTER_RAW) {
            v.push_back({r.name, r.typ, r.unterart, splitList(r.klauseln, ", "), r.zweck, r.empfehlung,
                         r.status, r.vorlage, splitList(r.spalten, " | "), r.prio});
        }
        return v;
    }();
    return all;
}

const std::vector<const DokRegisterEintrag*>& dokRegisterNurRegister() {
    static const std::vector<const DokRegisterEintrag*> regs = [] {
        std::vector<const DokRegisterEintrag*> v;
        for (const auto& e : dokRegister())
            if (e.typ == "Register") v.push_back(&e);
        return v;
    }();
    return regs;
}

}  // namespace meridal
