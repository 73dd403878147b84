// Legal obligations of the BSIG (NIS-2 transposition) as the requirement catalogue references
// them. prio, status and kommentar are sample values shipped with the catalogue.
#include "requirements/catalogue_tables.hpp"

namespace meridal::data {

namespace {

constexpr const char* K_RISIKOEXPOSITION = "Maßnahmen basierend auf Risiko-Exposition und gesellschaftlichen und wirtschaftlichen Auswirkungen (§30 (1) Satz 1)";
constexpr const char* K_DOKUMENTATION = "Dokumentation der NIS2 Risiko-Management Maßnahmen (§30 (1) Satz 3)";
constexpr const char* K_ISMS = "Konzepte für IT-Sicherheit (ISMS) (§30 (2) Nr. 1)";
constexpr const char* K_RISIKO = "Konzepte zur Risiko-Analyse (IT-RM) (§30 (2) Nr. 1)";
constexpr const char* K_ALLGEFAHREN = "Allgefahrenansatz und Stand der Technik (§30 (2) Satz 1)";
constexpr const char* K_VORFAELLE = "Bewältigung von Sicherheitsvorfällen (§30 (2) Nr. 2)";
constexpr const char* K_BCM = "Aufrechterhaltung Betrieb (BCM) (§30 (2) Nr. 3)";
constexpr const char* K_DR = "Wiederherstellung nach Notfällen (DR und IT-SCM) (§30 (2) Nr. 3)";
constexpr const char* K_BACKUP = "Backup-Management (§30 (2) Nr. 3)";
constexpr const char* K_KRISE = "Krisenmanagement (§30 (2) Nr. 3)";
constexpr const char* K_LIEFERKETTE = "Sicherheit der Lieferkette (§30 (2) Nr. 4)";
constexpr const char* K_ANBIETER = "Sicherheitsaspekte zu Anbietern und Dienstleistern (§30 (2) Nr. 4)";
constexpr const char* K_EINKAUF = "Sicherheit beim Einkauf von IT (§30 (2) Nr. 5)";
constexpr const char* K_ENTWICKLUNG = "Sicherheit bei der Entwicklung von IT (§30 (2) Nr. 5)";
constexpr const char* K_WARTUNG = "Sicherheit bei der Wartung von IT (§30 (2) Nr. 5)";
constexpr const char* K_SCHWACHSTELLEN = "Management und Offenlegung von Schwachstellen (§30 (2) Nr. 5)";
constexpr const char* K_WIRKSAMKEIT = "Bewertung der Wirksamkeit von Maßnahmen (§30 (2) Nr. 6)";
constexpr const char* K_CYBERHYGIENE = "Cyberhygiene und Awareness (§30 (2) Nr. 7)";
constexpr const char* K_SCHULUNG = "Schulungen Informationssicherheit (§30 (2) Nr. 7)";
constexpr const char* K_KRYPTO = "Kryptografie und Verschlüsselung (§30 (2) Nr. 8)";
constexpr const char* K_PERSONAL = "Personalsicherheit (HR-Security) (§30 (2) Nr. 9)";
constexpr const char* K_ZUGRIFF = "Konzepte für Zugriffskontrolle (§30 (2) Nr. 9)";
constexpr const char* K_ANLAGEN = "Management von Anlagen (Asset Management) (§30 (2) Nr. 9)";
constexpr const char* K_UMWELT = "Umweltsicherheit und unterstützende Versorgungseinrichtungen (§30 (2) Nr. 9)";
constexpr const char* K_PHYSISCH = "Schutz vor ökologischen und physischen Bedrohungen (§30 (2) Nr. 9)";
constexpr const char* K_MFA = "Multi-Faktor-Authentifizierung (MFA) und kontinuierliche Authentifizierung (SSO) (§30 (2) Nr. 10)";
constexpr const char* K_KOMMUNIKATION = "Gesicherte Sprach-, Video- und Textkommunikation (§30 (2) Nr. 10)";
constexpr const char* K_NOTFALLKOMM = "Gesicherte Notfallkommunikationssysteme (§30 (2) Nr. 10)";
constexpr const char* K_ANGRIFFSERKENNUNG = "Systeme zur Angriffserkennung (§31 (2))";
constexpr const char* K_MELDEPFLICHT = "Meldepflichten (§32 (1))";
constexpr const char* K_REGISTRIERUNG = "Registrierung Einrichtung (§33 (1))";
constexpr const char* K_REG_BESONDERE = "Registrierung besondere Einrichtung (§34 (1))";
constexpr const char* K_UNTERRICHTUNG = "Unterrichtung Kunden (§35 (1))";
constexpr const char* K_GEGENMASSNAHMEN = "Gegenmaßnahmen Kunden (§35 (2))";
constexpr const char* K_GF_VERANTWORTUNG = "Verantwortung Geschäftsführung (§38 (1))";
constexpr const char* K_GF_SCHULUNG = "Schulungen Geschäftsführung (§38 (3))";

}  // namespace

// nr, kategorie, paragraph, text, prio, status, kommentar
const ItactRow DATA_ITACT[] = {
    {"§30 (1) Satz 1", K_RISIKOEXPOSITION, "§30 (1) Satz 1", "Es sind geeignete, verhältnismäßige und wirksame technische und organisatorische Maßnahmen zu ergreifen, um Störungen der Verfügbarkeit, Integrität und Vertraulichkeit der für die Diensterbringung genutzten IT-Systeme, Komponenten und Prozesse zu vermeiden und die Folgen von Sicherheitsvorfällen gering zu halten. Die Verhältnismäßigkeit ist anhand der Risikoexposition, der Größe der Einrichtung, der Umsetzungskosten sowie der Eintrittswahrscheinlichkeit und Schwere möglicher Vorfälle einschließlich ihrer gesellschaftlichen und wirtschaftlichen Auswirkungen zu begründen.", "hoch", "Teilweise", "Abwägung der Verhältnismäßigkeit liegt bisher nur für die Kernprozesse schriftlich vor."},
    {"§30 (1) Satz 3", K_DOKUMENTATION, "§30 (1) Satz 3", "Die Einhaltung der Risikomanagementpflichten ist so zu dokumentieren, dass nachvollziehbar ist, welche Maßnahmen auf Grundlage welcher Risikobewertung ergriffen, von wem sie freigegeben und wann sie zuletzt auf Wirksamkeit geprüft wurden. Die Dokumentation muss dem BSI auf Anforderung kurzfristig vorgelegt werden können.", "hoch", "Offen", ""},

    {"1.1.1", K_ISMS, "§30 (2) Nr. 1", "Es ist eine Leitlinie zur Sicherheit der Netz- und Informationssysteme zu erlassen, die von der Geschäftsleitung gebilligt ist und Sicherheitsziele, Geltungsbereich, die Grundsätze des Risikomanagements sowie die Verpflichtung zur fortlaufenden Verbesserung festlegt.", "hoch", "Teilweise", "Entwurf der Leitlinie liegt vor, Freigabe durch die Geschäftsführung steht aus."},
    {"1.1.2", K_ISMS, "§30 (2) Nr. 1", "Leitlinie und themenspezifische Richtlinien sind mindestens jährlich sowie nach erheblichen Sicherheitsvorfällen und wesentlichen Änderungen von Betrieb oder Risikolage zu überprüfen, bei Bedarf anzupassen und den Beschäftigten und betroffenen Dritten in verständlicher Form bekannt zu machen.", "mittel", "Offen", ""},
    {"1.2.1", K_ISMS, "§30 (2) Nr. 1", "Rollen, Verantwortlichkeiten und Befugnisse für die Informationssicherheit sind festzulegen, namentlich zuzuweisen, zu dokumentieren und der Geschäftsleitung zur Billigung vorzulegen.", "hoch", "Offen", ""},
    {"1.2.2", K_ISMS, "§30 (2) Nr. 1", "Für die Informationssicherheit ist eine fachlich geeignete verantwortliche Person zu benennen, die über ausreichende zeitliche und finanzielle Mittel verfügt und unmittelbar an die Geschäftsleitung berichtet.", "hoch", "Nicht erfüllt", ""},
    {"1.2.3", K_ISMS, "§30 (2) Nr. 1", "Miteinander unvereinbare Aufgaben – insbesondere Beantragung, Genehmigung, Umsetzung und Kontrolle sicherheitsrelevanter Tätigkeiten – sind zu trennen, soweit die Größe der Einrichtung dies zulässt; wo keine Trennung möglich ist, sind kompensierende Kontrollen festzulegen.", "mittel", "Offen", ""},
    {"1.2.4", K_ISMS, "§30 (2) Nr. 1", "Beschäftigte und eingebundene Dritte sind zu verpflichten, die Sicherheitsvorgaben einzuhalten und Schwachstellen, verdächtige Ereignisse und Vorfälle unverzüglich über die festgelegten Meldewege zu melden.", "hoch", "Offen", ""},
    {"1.2.5", K_ISMS, "§30 (2) Nr. 1", "Kontakte zu den zuständigen Behörden sowie zu Fachgremien und Informationsverbünden für Cybersicherheit sind zu pflegen; die Zuständigkeit für diese Kontakte ist festzulegen.", "niedrig", "Offen", ""},
    {"1.2.6", K_ISMS, "§30 (2) Nr. 1", "Die Zuweisung sicherheitsrelevanter Rollen ist regelmäßig und bei organisatorischen Änderungen zu überprüfen; für jede dieser Rollen ist eine Vertretung zu regeln.", "mittel", "Offen", ""},

    {"2.1.1", K_RISIKO, "§30 (2) Nr. 1", "Es ist ein Rahmen für das Risikomanagement festzulegen, der die Methode zur Identifikation, Analyse und Bewertung von Risiken für Netz- und Informationssysteme, die Kriterien für die Risikoakzeptanz und die Zuständigkeit für einzelne Risiken bestimmt.", "hoch", "Offen", ""},
    {"2.1.2", K_RISIKO, "§30 (2) Nr. 1", "Risiken sind unter Einbeziehung aller Gefahrenarten, der Abhängigkeiten von Dritten und der Erkenntnisse aus früheren Vorfällen zu identifizieren, nach Eintrittswahrscheinlichkeit und Auswirkung zu bewerten und zu priorisieren.", "hoch", "Nicht erfüllt", ""},
    {"2.1.3", K_RISIKO, "§30 (2) Nr. 1", "Für die Behandlung der Risiken ist ein Plan mit Maßnahmen, Verantwortlichen und Fristen aufzustellen; verbleibende Risiken sind von den Risikoverantwortlichen ausdrücklich zu akzeptieren, die Akzeptanz ist zu begründen und zu dokumentieren.", "hoch", "Offen", ""},
    {"2.2.1", K_RISIKO, "§30 (2) Nr. 1", "Die Einhaltung der Sicherheitsrichtlinien, der themenspezifischen Vorgaben und der gesetzlichen Pflichten ist regelmäßig zu überprüfen; das Ergebnis ist der Geschäftsleitung zu berichten.", "mittel", "Offen", ""},
    {"2.2.2", K_RISIKO, "§30 (2) Nr. 1", "Festgestellte Abweichungen von Sicherheitsvorgaben sind zu erfassen, hinsichtlich ihres Risikos zu bewerten und bis zur Behebung mit Verantwortlichem und Frist nachzuverfolgen.", "mittel", "Offen", ""},
    {"2.2.3", K_RISIKO, "§30 (2) Nr. 1", "Die Risikoanalyse ist in festgelegten Abständen sowie nach erheblichen Vorfällen und wesentlichen Änderungen an Diensten, Systemen oder der Bedrohungslage zu wiederholen; die Risikobehandlung ist entsprechend anzupassen.", "hoch", "Offen", ""},
    {"2.3.1", K_RISIKO, "§30 (2) Nr. 1", "Der Ansatz für das Management der Informationssicherheit und seine Umsetzung sind in geplanten Abständen unabhängig zu überprüfen.", "mittel", "Nicht erfüllt", ""},
    {"2.3.2", K_RISIKO, "§30 (2) Nr. 1", "Unabhängige Überprüfungen sind von fachkundigen Personen durchzuführen, die für den geprüften Bereich keine Verantwortung tragen und in ihrem Urteil nicht weisungsgebunden sind.", "mittel", "Offen", ""},
    {"2.3.3", K_RISIKO, "§30 (2) Nr. 1", "Die Ergebnisse unabhängiger Überprüfungen sind der Geschäftsleitung vorzulegen; für festgestellte Mängel sind Korrekturmaßnahmen mit Verantwortlichen und Fristen festzulegen.", "mittel", "Offen", ""},
    {"2.3.4", K_RISIKO, "§30 (2) Nr. 1", "Nach erheblichen Sicherheitsvorfällen sowie bei wesentlichen organisatorischen oder technischen Änderungen ist eine außerplanmäßige Überprüfung zu veranlassen.", "niedrig", "Offen", ""},

    {"§30 (2) Satz 1", K_ALLGEFAHREN, "§30 (2) Satz 1", "Die Risikomanagementmaßnahmen sollen den Stand der Technik einhalten und einschlägige europäische und internationale Normen berücksichtigen; sie müssen auf einem gefahrenübergreifenden Ansatz beruhen, der neben Cyberangriffen auch physische Gefahren, Versorgungsausfälle, menschliche Fehler und Naturereignisse einbezieht.", "hoch", "Offen", ""},

    {"3.1.1", K_VORFAELLE, "§30 (2) Nr. 2", "Es ist ein Verfahren zur Bewältigung von Sicherheitsvorfällen festzulegen, das Rollen, Meldewege, Vorfallkategorien, Eskalationsstufen und die Dokumentation der Bearbeitung regelt.", "hoch", "Teilweise", "Meldeweg über den IT-Service-Desk ist eingerichtet, Eskalationsstufen fehlen noch."},
    {"3.1.2", K_VORFAELLE, "§30 (2) Nr. 2", "Den an der Vorfallbewältigung beteiligten Personen sind Zuständigkeiten und Befugnisse zuzuweisen; ihre Erreichbarkeit auch außerhalb der Geschäftszeiten ist sicherzustellen.", "hoch", "Offen", ""},
    {"3.1.3", K_VORFAELLE, "§30 (2) Nr. 2", "Das Verfahren zur Vorfallbewältigung ist regelmäßig zu erproben, nach jedem erheblichen Vorfall zu überprüfen und mit den Plänen zur Aufrechterhaltung des Betriebs abzustimmen.", "mittel", "Offen", ""},
    {"3.2.1", K_VORFAELLE, "§30 (2) Nr. 2", "Netz- und Informationssysteme sind so zu überwachen, dass Ereignisse, die einen Sicherheitsvorfall darstellen können, erkannt und Auffälligkeiten zeitnah bewertet werden.", "hoch", "Nicht erfüllt", ""},
    {"3.2.2", K_VORFAELLE, "§30 (2) Nr. 2", "Es ist festzulegen, welche Ereignisse zu protokollieren sind – mindestens An- und Abmeldungen, Rechteänderungen, Zugriffe auf schutzbedürftige Daten und Änderungen an Sicherheitskomponenten –, und die Protokollierung ist auf allen relevanten Systemen zu aktivieren.", "hoch", "Teilweise", "Server und Firewall protokollieren, Arbeitsplatzsysteme noch nicht angebunden."},
    {"3.2.3", K_VORFAELLE, "§30 (2) Nr. 2", "Protokolldaten sind vor unbefugter Veränderung und Löschung zu schützen, für einen festgelegten Zeitraum aufzubewahren und so vorzuhalten, dass sie bei Bedarf ausgewertet werden können.", "hoch", "Offen", ""},
    {"3.2.4", K_VORFAELLE, "§30 (2) Nr. 2", "Protokolle sind regelmäßig, für kritische Systeme möglichst automatisiert, auszuwerten; Auffälligkeiten sind einer zuständigen Person zur Bearbeitung zuzuweisen.", "mittel", "Nicht erfüllt", ""},
    {"3.2.5", K_VORFAELLE, "§30 (2) Nr. 2", "Die Systemzeit aller protokollierenden Systeme ist mit einer verlässlichen Zeitquelle zu synchronisieren, damit Ereignisse systemübergreifend zeitlich zugeordnet werden können.", "niedrig", "Offen", ""},
    {"3.2.6", K_VORFAELLE, "§30 (2) Nr. 2", "Der Datenverkehr an Netzübergängen und zwischen Sicherheitszonen ist auf unbefugte Verbindungen und ungewöhnliche Datenabflüsse zu überwachen.", "mittel", "Offen", ""},
    {"3.2.7", K_VORFAELLE, "§30 (2) Nr. 2", "Überwachung und Protokollierung sind regelmäßig auf Vollständigkeit und Wirksamkeit zu prüfen und an neue Systeme und veränderte Bedrohungen anzupassen.", "mittel", "Offen", ""},
    {"3.3.1", K_VORFAELLE, "§30 (2) Nr. 2", "Es ist ein einfacher, jederzeit nutzbarer Meldeweg einzurichten, über den Beschäftigte, Dienstleister und Kunden verdächtige Ereignisse melden können; jede Meldung ist nachvollziehbar zu erfassen.", "hoch", "Teilweise", ""},
    {"3.3.2", K_VORFAELLE, "§30 (2) Nr. 2", "Die Beschäftigten sind darüber zu unterrichten, welche Ereignisse sie melden müssen und wie sie sich bis zum Eintreffen der Zuständigen verhalten, ohne Spuren zu verändern.", "mittel", "Offen", ""},
    {"3.4.1", K_VORFAELLE, "§30 (2) Nr. 2", "Gemeldete und erkannte Ereignisse sind anhand festgelegter Kriterien zu bewerten; dabei ist zu entscheiden, ob ein Sicherheitsvorfall und ob ein meldepflichtiger erheblicher Sicherheitsvorfall vorliegt.", "hoch", "Nicht erfüllt", ""},
    {"3.4.2", K_VORFAELLE, "§30 (2) Nr. 2", "Sicherheitsvorfälle sind nach Schwere, Art und Auswirkung auf die erbrachten Dienste einzustufen; die Einstufung und ihre Begründung sind zu dokumentieren.", "mittel", "Offen", ""},
    {"3.5.1", K_VORFAELLE, "§30 (2) Nr. 2", "Auf Sicherheitsvorfälle ist nach dokumentierten Verfahren zu reagieren: Schaden eindämmen, Ursache beseitigen, betroffene Systeme geprüft wiederherstellen und den Normalbetrieb ausdrücklich freigeben.", "hoch", "Offen", ""},
    {"3.5.2", K_VORFAELLE, "§30 (2) Nr. 2", "Für typische Vorfallarten wie Schadsoftwarebefall, kompromittierte Benutzerkonten, Datenabfluss und Ausfall zentraler Dienste sind Reaktionsabläufe vorzuhalten.", "hoch", "Offen", ""},
    {"3.5.3", K_VORFAELLE, "§30 (2) Nr. 2", "Spuren, Protokolle und Datenträger, die für die Aufklärung oder eine Strafverfolgung benötigt werden, sind gerichtsverwertbar zu sichern und unverändert aufzubewahren.", "mittel", "Offen", ""},
    {"3.5.4", K_VORFAELLE, "§30 (2) Nr. 2", "Die Kommunikation während eines Vorfalls ist zu regeln, einschließlich der Unterrichtung der Geschäftsleitung, betroffener Organisationseinheiten, Dienstleister und, soweit erforderlich, der Behörden.", "hoch", "Offen", ""},
    {"3.5.5", K_VORFAELLE, "§30 (2) Nr. 2", "Die Bearbeitung jedes Sicherheitsvorfalls ist mit Zeitpunkten, getroffenen Entscheidungen, Maßnahmen und beteiligten Personen zu dokumentieren.", "mittel", "Offen", ""},
    {"3.6.1", K_VORFAELLE, "§30 (2) Nr. 2", "Nach erheblichen Sicherheitsvorfällen ist eine Nachbetrachtung durchzuführen, die die Grundursachen ermittelt und Verbesserungsmaßnahmen ableitet.", "mittel", "Offen", ""},
    {"3.6.2", K_VORFAELLE, "§30 (2) Nr. 2", "Erkenntnisse aus Vorfällen und Nachbetrachtungen sind in die Risikoanalyse, die Sicherheitsmaßnahmen und die Schulungsinhalte zu übernehmen.", "mittel", "Offen", ""},
    {"3.6.3", K_VORFAELLE, "§30 (2) Nr. 2", "Die Umsetzung der aus Vorfällen abgeleiteten Maßnahmen ist nachzuverfolgen und ihr Abschluss zu dokumentieren.", "niedrig", "Offen", ""},

    {"4.1.1", K_BCM, "§30 (2) Nr. 3", "Für die Aufrechterhaltung des Betriebs ist ein Plan zu erstellen, der auf einer Analyse der Auswirkungen von Ausfällen auf die Geschäftsprozesse beruht und für die kritischen Prozesse tolerierbare Ausfallzeiten und ein Notbetriebsniveau festlegt.", "hoch", "Nicht erfüllt", ""},
    {"4.1.2", K_BCM, "§30 (2) Nr. 3", "Für den Ausfall wichtiger IT-Ressourcen sind Notfallverfahren, Ersatzlösungen und Verantwortliche festzulegen; die dafür erforderlichen Mittel sind vorzuhalten.", "hoch", "Offen", ""},
    {"4.1.3", K_BCM, "§30 (2) Nr. 3", "Die Pläne zur Aufrechterhaltung des Betriebs sind regelmäßig zu testen; die Tests sind auszuwerten und die Pläne nach Tests, Vorfällen und wesentlichen Änderungen fortzuschreiben.", "hoch", "Offen", ""},
    {"4.1.4", K_DR, "§30 (2) Nr. 3", "Für IT-Systeme und Dienste sind Wiederherstellungspläne vorzuhalten, die Reihenfolge, Abhängigkeiten, Wiederanlaufzeiten und Zuständigkeiten festlegen; ihre Durchführbarkeit ist durch Übungen nachzuweisen.", "hoch", "Teilweise", "Wiederanlaufpläne für ERP und Dateiablage vorhanden, Produktionsleittechnik fehlt."},
    {"4.2.1", K_BACKUP, "§30 (2) Nr. 3", "Daten, Software und Konfigurationen sind nach einem dokumentierten Datensicherungskonzept zu sichern, das Umfang, Häufigkeit, Aufbewahrungsdauer und Verantwortliche festlegt.", "hoch", "Teilweise", ""},
    {"4.2.2", K_BACKUP, "§30 (2) Nr. 3", "Sicherungskopien sind räumlich getrennt und gegen unbefugten Zugriff, Manipulation und Verschlüsselung durch Schadsoftware geschützt aufzubewahren; mindestens eine Kopie ist offline oder unveränderbar zu halten.", "hoch", "Nicht erfüllt", "Alle Sicherungen liegen derzeit auf einem NAS im Serverraum."},
    {"4.2.3", K_BACKUP, "§30 (2) Nr. 3", "Die Wiederherstellbarkeit der Sicherungen ist regelmäßig durch Wiederherstellungstests nachzuweisen; Ergebnis und Dauer der Tests sind zu dokumentieren.", "hoch", "Offen", ""},
    {"4.2.4", K_BACKUP, "§30 (2) Nr. 3", "Sicherungsläufe sind zu überwachen; fehlgeschlagene oder unvollständige Sicherungen sind unverzüglich zu erkennen und nachzuholen.", "hoch", "Offen", ""},
    {"4.2.5", K_BACKUP, "§30 (2) Nr. 3", "Für Systeme mit hohen Verfügbarkeitsanforderungen sind Redundanzen für Daten, Systeme, Netzanbindungen und Versorgung zu schaffen.", "hoch", "Offen", ""},
    {"4.2.6", K_BACKUP, "§30 (2) Nr. 3", "Das Datensicherungskonzept ist bei Änderungen an Systemen, Datenbeständen oder Wiederherstellungsanforderungen zu überprüfen und anzupassen.", "niedrig", "Offen", ""},
    {"4.3.1", K_KRISE, "§30 (2) Nr. 3", "Es ist ein Krisenmanagement einzurichten, das Kriterien für die Ausrufung einer Krise, Zusammensetzung und Befugnisse eines Krisenstabs sowie dessen Alarmierung festlegt.", "hoch", "Offen", ""},
    {"4.3.2", K_KRISE, "§30 (2) Nr. 3", "Die Krisenkommunikation mit Behörden, Kunden, Dienstleistern und Öffentlichkeit ist über aktuelle Kontaktlisten und vorbereitete Kommunikationsinhalte sicherzustellen.", "hoch", "Offen", ""},
    {"4.3.3", K_KRISE, "§30 (2) Nr. 3", "Krisenstab und Krisenabläufe sind regelmäßig zu üben; die Übungen sind auszuwerten und die Erkenntnisse umzusetzen.", "mittel", "Nicht erfüllt", ""},
    {"4.3.4", K_KRISE, "§30 (2) Nr. 3", "Nach jeder Krise ist eine Auswertung vorzunehmen; Krisenplan, Kontaktlisten und Vorsorgemaßnahmen sind entsprechend zu aktualisieren.", "mittel", "Offen", ""},

    {"5.1.1", K_LIEFERKETTE, "§30 (2) Nr. 4", "Es ist eine Richtlinie zur Sicherheit der Lieferkette festzulegen, die die Sicherheitsanforderungen an Anbieter und Diensteanbieter nach der Kritikalität der bezogenen Leistungen abstuft.", "hoch", "Offen", ""},
    {"5.1.2", K_LIEFERKETTE, "§30 (2) Nr. 4", "Bei der Auswahl von Anbietern sind deren Cybersicherheitsniveau, die Qualität ihrer Entwicklungs- und Betriebsprozesse und ihre Fähigkeit zur Vorfallbewältigung zu berücksichtigen.", "mittel", "Offen", ""},
    {"5.1.3", K_LIEFERKETTE, "§30 (2) Nr. 4", "Mit Anbietern sind Sicherheitsanforderungen, Meldepflichten bei Sicherheitsvorfällen, Prüf- und Auditrechte sowie Regelungen zur Rückgabe und Löschung von Daten bei Vertragsende vertraglich zu vereinbaren.", "hoch", "Teilweise", "Neue Verträge enthalten die Klauseln, Altverträge werden bis Jahresende nachverhandelt."},
    {"5.1.4", K_LIEFERKETTE, "§30 (2) Nr. 4", "Die Einhaltung der vereinbarten Sicherheitsanforderungen durch Anbieter ist regelmäßig zu überwachen und zu bewerten, etwa durch Selbstauskünfte, Nachweise oder Audits.", "hoch", "Nicht erfüllt", ""},
    {"5.1.5", K_LIEFERKETTE, "§30 (2) Nr. 4", "Risiken aus der Abhängigkeit von einzelnen Anbietern sind zu bewerten; für kritische Leistungen sind Ausweichlösungen oder Ausstiegsszenarien vorzusehen.", "mittel", "Offen", ""},
    {"5.1.6", K_LIEFERKETTE, "§30 (2) Nr. 4", "Ergebnisse koordinierter Risikobewertungen kritischer Lieferketten auf Unionsebene sowie Warnungen des BSI zu Herstellern und Produkten sind bei Beschaffung und Betrieb zu berücksichtigen.", "mittel", "Offen", ""},
    {"5.1.7", K_LIEFERKETTE, "§30 (2) Nr. 4", "Zugänge von Dienstleistern zu Systemen und Informationen sind auf das für den Auftrag Erforderliche zu beschränken, zu überwachen und nach Abschluss der Tätigkeit zu entziehen.", "hoch", "Offen", ""},
    {"5.2", K_ANBIETER, "§30 (2) Nr. 4", "Es ist ein aktuelles Verzeichnis der Anbieter und Diensteanbieter zu führen, das bezogene Leistungen, Ansprechpartner, Kritikalität und Abhängigkeiten der eigenen Dienste ausweist.", "mittel", "Teilweise", ""},

    {"6.1.1", K_EINKAUF, "§30 (2) Nr. 5", "Vor dem Erwerb von IT-Produkten und -Diensten sind Sicherheitsanforderungen festzulegen und in Ausschreibung und Auswahl nachweisbar zu berücksichtigen.", "mittel", "Offen", ""},
    {"6.1.2", K_EINKAUF, "§30 (2) Nr. 5", "Bei der Beschaffung sind Angaben zum Unterstützungszeitraum, zur Bereitstellung von Sicherheitsupdates und zum Umgang des Herstellers mit Schwachstellen einzuholen und zu bewerten.", "mittel", "Offen", ""},
    {"6.1.3", K_EINKAUF, "§30 (2) Nr. 5", "Erworbene Komponenten und Dienste sind vor der Inbetriebnahme darauf zu prüfen, ob sie die festgelegten Sicherheitsanforderungen erfüllen.", "mittel", "Offen", ""},
    {"6.2.1", K_ENTWICKLUNG, "§30 (2) Nr. 5", "Für eigene und beauftragte Softwareentwicklung sind Regeln zur sicheren Entwicklung festzulegen, die den gesamten Lebenszyklus von der Anforderung bis zur Außerbetriebnahme abdecken.", "mittel", "Offen", ""},
    {"6.2.2", K_ENTWICKLUNG, "§30 (2) Nr. 5", "Sicherheitsanforderungen sind bereits in der Spezifikation festzulegen und in Entwurf, Umsetzung und Abnahme nachweisbar zu berücksichtigen.", "mittel", "Offen", ""},
    {"6.2.3", K_ENTWICKLUNG, "§30 (2) Nr. 5", "Entwicklungs-, Test- und Produktivumgebungen sind zu trennen; Produktivdaten dürfen nur anonymisiert oder gleichwertig geschützt für Tests verwendet werden.", "mittel", "Offen", ""},
    {"6.2.4", K_ENTWICKLUNG, "§30 (2) Nr. 5", "Software ist vor der Freigabe auf Sicherheitsmängel zu testen; bei ausgelagerter Entwicklung ist die Einhaltung der Entwicklungsregeln zu überprüfen.", "mittel", "N/A", "Keine eigene Softwareentwicklung; Eigenanpassungen nur über Konfiguration der Standardsoftware."},
    {"6.3.1", K_WARTUNG, "§30 (2) Nr. 5", "Für Hardware, Software, Dienste und Netze sind sichere Standardkonfigurationen (Härtungsvorgaben) festzulegen und bei jeder Inbetriebnahme anzuwenden.", "hoch", "Teilweise", "Härtungsvorgaben für Windows-Clients umgesetzt, Server und Netzwerkkomponenten noch offen."},
    {"6.3.2", K_WARTUNG, "§30 (2) Nr. 5", "Konfigurationen sind zu dokumentieren; Abweichungen von der Sollkonfiguration sind zu erkennen und zu beheben.", "mittel", "Offen", ""},
    {"6.3.3", K_WARTUNG, "§30 (2) Nr. 5", "Konfigurationen sind regelmäßig und nach Änderungen zu überprüfen; die Härtungsvorgaben sind dem Stand der Technik entsprechend fortzuschreiben.", "mittel", "Offen", ""},
    {"6.4.1", K_WARTUNG, "§30 (2) Nr. 5", "Änderungen an Netz- und Informationssystemen sind in einem geregelten Verfahren zu planen, auf Risiken zu bewerten, zu genehmigen, zu testen und zu dokumentieren.", "hoch", "Offen", ""},
    {"6.4.2", K_WARTUNG, "§30 (2) Nr. 5", "Für dringende Änderungen ist ein beschleunigtes Verfahren festzulegen; solche Änderungen sind nachträglich zu dokumentieren und zu bewerten.", "mittel", "Offen", ""},
    {"6.4.3", K_WARTUNG, "§30 (2) Nr. 5", "Wartungs- und Reparaturarbeiten dürfen nur von befugtem Personal durchgeführt werden; sie sind zu protokollieren, Fernwartungszugänge sind nur anlassbezogen und kontrolliert freizuschalten.", "hoch", "Teilweise", ""},
    {"6.4.4", K_WARTUNG, "§30 (2) Nr. 5", "Vor Änderungen ist eine Rückfallmöglichkeit sicherzustellen; nach Änderungen ist zu prüfen, ob die Sicherheitsfunktionen unverändert wirksam sind.", "mittel", "Offen", ""},
    {"6.5.1", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Sicherheitstests für Netz- und Informationssysteme sind risikoorientiert zu planen und durchzuführen, insbesondere vor der Inbetriebnahme und nach wesentlichen Änderungen.", "hoch", "Nicht erfüllt", ""},
    {"6.5.2", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Art, Umfang und Häufigkeit der Sicherheitstests – etwa Schwachstellenscans, Penetrationstests oder Quellcodeprüfungen – sind nach der Kritikalität der Systeme festzulegen.", "mittel", "Offen", ""},
    {"6.5.3", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Testergebnisse sind zu bewerten; festgestellte Schwachstellen sind in die Schwachstellenbehandlung zu übernehmen.", "mittel", "Offen", ""},
    {"6.6.1", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Sicherheitsupdates sind nach ihrer Veröffentlichung zeitnah und risikoorientiert einzuspielen; für kritische Updates sind verbindliche Höchstfristen festzulegen.", "hoch", "Teilweise", "Betriebssysteme automatisiert, Fachanwendungen und Firmware noch manuell."},
    {"6.6.2", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Updates sind nur aus vertrauenswürdigen Quellen zu beziehen und vor der Verteilung auf Auswirkungen zu prüfen; kann ein Update nicht eingespielt werden, sind kompensierende Maßnahmen zu ergreifen.", "hoch", "Offen", ""},
    {"6.7.1", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Netzwerke sind durch Firewalls, Zugangskontrollen und Filterung vor unbefugtem Zugriff zu schützen.", "hoch", "Offen", ""},
    {"6.7.2", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Es ist ein aktueller Netzplan mit Netzübergängen, Sicherheitszonen und Verbindungen zu Dritten zu führen.", "mittel", "Teilweise", ""},
    {"6.7.3", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Nicht benötigte Dienste, Ports und Verbindungen sind zu deaktivieren; Fernzugänge sind nur über gesicherte und authentisierte Verfahren zuzulassen.", "hoch", "Offen", ""},
    {"6.8.1", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Netze sind nach Schutzbedarf und Funktion zu segmentieren; der Verkehr zwischen den Segmenten ist auf das Erforderliche zu beschränken.", "hoch", "Nicht erfüllt", ""},
    {"6.8.2", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Systeme zur Administration und Systeme mit kritischen Funktionen sind in eigenen, besonders geschützten Segmenten zu betreiben.", "hoch", "Offen", ""},
    {"6.8.3", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Segmentierung und Filterregeln sind regelmäßig auf Aktualität und Wirksamkeit zu überprüfen; nicht mehr benötigte Regeln sind zu entfernen.", "mittel", "Offen", ""},
    {"6.9.1", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Systeme sind durch aktuelle Erkennungs- und Abwehrmaßnahmen vor Schadsoftware und nicht autorisierter Software zu schützen.", "hoch", "Offen", ""},
    {"6.9.2", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Die Ausführung nicht freigegebener Software ist zu verhindern oder wirksam einzuschränken; Daten aus unsicheren Quellen sind vor der Verwendung zu prüfen.", "hoch", "Offen", ""},
    {"6.10.1", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Informationen über Schwachstellen der eingesetzten Produkte sind aus verlässlichen Quellen, insbesondere Warnungen des BSI und der Hersteller, systematisch zu beziehen und zu bewerten.", "hoch", "Offen", ""},
    {"6.10.2", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Schwachstellen sind nach Kritikalität zu priorisieren und innerhalb festgelegter Fristen zu beheben oder durch Ersatzmaßnahmen zu entschärfen.", "hoch", "Nicht erfüllt", ""},
    {"6.10.3", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Es ist ein Verfahren zur koordinierten Offenlegung festzulegen, über das Dritte Schwachstellen in eigenen Produkten und Diensten melden können.", "niedrig", "Offen", ""},
    {"6.10.4", K_SCHWACHSTELLEN, "§30 (2) Nr. 5", "Der Umgang mit jeder Schwachstelle – Bewertung, Entscheidung, Frist und Behebung – ist nachvollziehbar zu dokumentieren.", "mittel", "Offen", ""},

    {"7.1.1", K_WIRKSAMKEIT, "§30 (2) Nr. 6", "Es sind Konzepte und Verfahren festzulegen, mit denen die Wirksamkeit der Risikomanagementmaßnahmen bewertet wird, einschließlich Kennzahlen, Zielwerten, Messmethoden und Verantwortlichen.", "hoch", "Nicht erfüllt", ""},
    {"7.1.2", K_WIRKSAMKEIT, "§30 (2) Nr. 6", "Die Wirksamkeit der Maßnahmen ist in festgelegten Abständen zu messen und auszuwerten; die Ergebnisse sind der Geschäftsleitung zu berichten.", "hoch", "Nicht erfüllt", ""},
    {"7.1.3", K_WIRKSAMKEIT, "§30 (2) Nr. 6", "Aus den Bewertungsergebnissen sind Verbesserungen abzuleiten; ihre Umsetzung ist nachzuverfolgen.", "mittel", "Offen", ""},

    {"8", K_CYBERHYGIENE, "§30 (2) Nr. 7", "Grundlegende Verfahren der Cyberhygiene sind festzulegen und in der gesamten Einrichtung anzuwenden, darunter sichere Anmeldedaten, aktuelle Software, sichere Grundkonfiguration, regelmäßige Datensicherung und ein vorsichtiger Umgang mit E-Mail und Internet.", "hoch", "Offen", ""},
    {"8.1.1", K_CYBERHYGIENE, "§30 (2) Nr. 7", "Alle Beschäftigten einschließlich der Geschäftsleitung sind durch ein Sensibilisierungsprogramm mit Cyberrisiken und den Regeln der Cyberhygiene vertraut zu machen.", "hoch", "Teilweise", ""},
    {"8.1.2", K_CYBERHYGIENE, "§30 (2) Nr. 7", "Sensibilisierungsmaßnahmen sind regelmäßig zu wiederholen, an aktuelle Angriffsmuster wie Phishing und Social Engineering anzupassen; die Teilnahme ist nachzuweisen.", "hoch", "Offen", ""},
    {"8.1.3", K_CYBERHYGIENE, "§30 (2) Nr. 7", "Die Wirksamkeit der Sensibilisierung ist zu überprüfen, etwa durch simulierte Phishing-Kampagnen oder Wissensabfragen.", "niedrig", "Offen", ""},
    {"8.2.1", K_SCHULUNG, "§30 (2) Nr. 7", "Der Schulungsbedarf von Beschäftigten mit sicherheitsrelevanten Aufgaben ist zu ermitteln; daraus ist ein Schulungsprogramm mit Inhalten, Zielgruppen und Turnus abzuleiten.", "mittel", "Offen", ""},
    {"8.2.2", K_SCHULUNG, "§30 (2) Nr. 7", "Neue Beschäftigte sind vor Aufnahme ihrer Tätigkeit in die für sie geltenden Sicherheitsregeln einzuweisen.", "hoch", "Offen", ""},
    {"8.2.3", K_SCHULUNG, "§30 (2) Nr. 7", "Beschäftigte in besonderen Rollen, etwa Administratoren, Informationssicherheitsbeauftragte und Vorfallbearbeiter, sind regelmäßig fachlich zu schulen.", "mittel", "Offen", ""},
    {"8.2.4", K_SCHULUNG, "§30 (2) Nr. 7", "Schulungsinhalte sind regelmäßig zu aktualisieren und an geänderte Systeme, Richtlinien und Bedrohungen anzupassen.", "niedrig", "Offen", ""},
    {"8.2.5", K_SCHULUNG, "§30 (2) Nr. 7", "Durchgeführte Schulungen sind mit Datum, Inhalten und Teilnehmenden zu dokumentieren.", "mittel", "Teilweise", ""},

    {"9", K_KRYPTO, "§30 (2) Nr. 8", "Für den Einsatz von Kryptografie und Verschlüsselung sind Konzepte und Verfahren festzulegen, die sich am Schutzbedarf der Informationen und am Stand der Technik ausrichten.", "hoch", "Offen", ""},
    {"9.1.1", K_KRYPTO, "§30 (2) Nr. 8", "Es ist festzulegen, welche Informationen bei Speicherung und Übertragung zu verschlüsseln sind und welche Verfahren, Algorithmen und Schlüssellängen dafür zulässig sind.", "hoch", "Nicht erfüllt", ""},
    {"9.1.2", K_KRYPTO, "§30 (2) Nr. 8", "Es ist ein Schlüsselmanagement einzurichten, das Erzeugung, Verteilung, Speicherung, Wechsel, Sperrung und Vernichtung kryptografischer Schlüssel und Zertifikate regelt.", "hoch", "Offen", ""},
    {"9.1.3", K_KRYPTO, "§30 (2) Nr. 8", "Die eingesetzten kryptografischen Verfahren sind regelmäßig am Stand der Technik zu messen; als unsicher geltende Verfahren sind abzulösen.", "mittel", "Offen", ""},

    {"10.1.1", K_PERSONAL, "§30 (2) Nr. 9", "Es ist sicherzustellen, dass Beschäftigte und eingesetzte Dienstleister ihre Pflichten zur Informationssicherheit kennen und sich zu deren Einhaltung verpflichten.", "hoch", "Offen", ""},
    {"10.1.2", K_PERSONAL, "§30 (2) Nr. 9", "Sicherheitspflichten einschließlich der Vertraulichkeit sind in Arbeitsverträgen, Stellenbeschreibungen oder gesonderten Verpflichtungserklärungen festzuhalten.", "hoch", "Offen", ""},
    {"10.1.3", K_PERSONAL, "§30 (2) Nr. 9", "Führungskräfte sind zu verpflichten, die Einhaltung der Sicherheitsregeln in ihrem Verantwortungsbereich vorzuleben und durchzusetzen.", "mittel", "Offen", ""},
    {"10.2.1", K_PERSONAL, "§30 (2) Nr. 9", "Für Positionen mit Zugang zu kritischen Systemen oder Informationen ist die Zuverlässigkeit der Bewerber im arbeits- und datenschutzrechtlich zulässigen Rahmen zu überprüfen.", "mittel", "Nicht erfüllt", "Umfang der Überprüfung mit Personalabteilung und Betriebsrat abstimmen."},
    {"10.2.2", K_PERSONAL, "§30 (2) Nr. 9", "Es ist festzulegen, für welche Rollen welche Überprüfungen erforderlich sind; die Überprüfungen sind vor Aufnahme der Tätigkeit abzuschließen.", "mittel", "Offen", ""},
    {"10.2.3", K_PERSONAL, "§30 (2) Nr. 9", "Überprüfungen sind in angemessenen Abständen und beim Wechsel in eine sensiblere Rolle zu wiederholen.", "niedrig", "Offen", ""},
    {"10.3.1", K_PERSONAL, "§30 (2) Nr. 9", "Bei Beendigung oder Wechsel der Tätigkeit sind Zugänge, Zugriffsrechte und Zutrittsmittel fristgerecht zu entziehen oder anzupassen.", "hoch", "Teilweise", ""},
    {"10.3.2", K_PERSONAL, "§30 (2) Nr. 9", "Es ist zu regeln und den Beschäftigten mitzuteilen, welche Sicherheitspflichten, insbesondere zur Vertraulichkeit, nach dem Ausscheiden fortgelten.", "mittel", "Offen", ""},
    {"10.4.1", K_PERSONAL, "§30 (2) Nr. 9", "Für Verstöße gegen Sicherheitsvorgaben ist ein geregeltes Verfahren festzulegen und den Beschäftigten bekannt zu geben.", "mittel", "Offen", ""},
    {"10.4.2", K_PERSONAL, "§30 (2) Nr. 9", "Verstöße sind verhältnismäßig, gleichbehandelnd und nachvollziehbar zu ahnden; die Mitbestimmungsrechte der Arbeitnehmervertretung sind zu wahren.", "niedrig", "Offen", ""},

    {"11", K_ZUGRIFF, "§30 (2) Nr. 9", "Für den logischen und physischen Zugang zu Netz- und Informationssystemen sind Konzepte der Zugriffskontrolle festzulegen, die dem Prinzip der minimalen Rechte folgen.", "hoch", "Offen", ""},
    {"11.1.1", K_ZUGRIFF, "§30 (2) Nr. 9", "Es ist eine Richtlinie für Zugang und Zugriff festzulegen, die die Anforderungen der Geschäftsprozesse und der Informationssicherheit gleichermaßen berücksichtigt.", "hoch", "Offen", ""},
    {"11.1.2", K_ZUGRIFF, "§30 (2) Nr. 9", "Zugriffsrechte sind nach den Grundsätzen „Kenntnis nur, wenn nötig“ und „minimale Rechte“ zu vergeben.", "hoch", "Offen", ""},
    {"11.1.3", K_ZUGRIFF, "§30 (2) Nr. 9", "Die Richtlinie zur Zugriffskontrolle ist regelmäßig zu überprüfen und bei organisatorischen oder technischen Änderungen anzupassen.", "mittel", "Offen", ""},
    {"11.2.1", K_ZUGRIFF, "§30 (2) Nr. 9", "Zugriffsrechte sind über ein dokumentiertes Verfahren zu beantragen, zu genehmigen, einzurichten, zu ändern und zu entziehen.", "hoch", "Teilweise", ""},
    {"11.2.2", K_ZUGRIFF, "§30 (2) Nr. 9", "Vergebene Zugriffsrechte sind regelmäßig von den Verantwortlichen zu bestätigen; nicht mehr benötigte Rechte sind zu entziehen.", "hoch", "Nicht erfüllt", ""},
    {"11.2.3", K_ZUGRIFF, "§30 (2) Nr. 9", "Es ist zu dokumentieren, wer über welche Zugriffsrechte verfügt und wer sie genehmigt hat.", "mittel", "Offen", ""},
    {"11.3.1", K_ZUGRIFF, "§30 (2) Nr. 9", "Privilegierte und administrative Konten sind auf das notwendige Maß zu beschränken, persönlich zuzuordnen und getrennt von den Konten für die tägliche Arbeit zu führen.", "hoch", "Teilweise", ""},
    {"11.3.2", K_ZUGRIFF, "§30 (2) Nr. 9", "Administrative Tätigkeiten sind nur mit starker Authentifizierung zuzulassen und zu protokollieren.", "hoch", "Nicht erfüllt", ""},
    {"11.3.3", K_ZUGRIFF, "§30 (2) Nr. 9", "Privilegierte Rechte sind in kurzen Abständen zu überprüfen; Notfallkonten sind besonders abzusichern und ihre Nutzung ist zu überwachen.", "mittel", "Offen", ""},
    {"11.4.1", K_ZUGRIFF, "§30 (2) Nr. 9", "Administrationssysteme sind ausschließlich für administrative Aufgaben zu verwenden; ihr Einsatz ist auf die dafür befugten Personen zu beschränken.", "mittel", "Offen", ""},
    {"11.4.2", K_ZUGRIFF, "§30 (2) Nr. 9", "Administrationssysteme sind von den übrigen Systemen zu trennen und gegen unbefugte Nutzung besonders zu schützen.", "mittel", "Offen", ""},
    {"11.5.1", K_ZUGRIFF, "§30 (2) Nr. 9", "Jede Person ist eindeutig zu identifizieren; gemeinsam genutzte Konten sind nur ausnahmsweise und mit dokumentierter Begründung zulässig.", "hoch", "Offen", ""},
    {"11.5.2", K_ZUGRIFF, "§30 (2) Nr. 9", "Identitäten sind über ihren gesamten Lebenszyklus zu verwalten; verwaiste Konten sind zu erkennen und zu deaktivieren.", "mittel", "Offen", ""},
    {"11.5.3", K_ZUGRIFF, "§30 (2) Nr. 9", "Konten von Dienstleistern sowie technische Konten sind eindeutig zu kennzeichnen und jeweils einer verantwortlichen Person zuzuordnen.", "mittel", "Offen", ""},
    {"11.6.1", K_ZUGRIFF, "§30 (2) Nr. 9", "Es sind sichere, der Kritikalität der Systeme angemessene Authentifizierungsverfahren einzusetzen.", "hoch", "Offen", ""},
    {"11.6.2", K_ZUGRIFF, "§30 (2) Nr. 9", "Für Passwörter und andere Authentisierungsmerkmale sind Regeln zu Mindestqualität, Schutz und unverzüglichem Wechsel bei Verdacht auf Kompromittierung festzulegen.", "hoch", "Offen", ""},
    {"11.6.3", K_ZUGRIFF, "§30 (2) Nr. 9", "Voreingestellte Zugangsdaten sind vor der Inbetriebnahme zu ändern; wiederholte Fehlanmeldungen sind technisch zu begrenzen.", "hoch", "Offen", ""},
    {"11.6.4", K_ZUGRIFF, "§30 (2) Nr. 9", "Authentisierungsmerkmale sind ausschließlich geschützt zu speichern und zu übertragen.", "mittel", "Offen", ""},

    {"12.1.1", K_ANLAGEN, "§30 (2) Nr. 9", "Für alle Informationen und Anlagen ist der Schutzbedarf hinsichtlich Vertraulichkeit, Integrität und Verfügbarkeit festzustellen.", "hoch", "Offen", ""},
    {"12.1.2", K_ANLAGEN, "§30 (2) Nr. 9", "Es ist ein Klassifizierungsschema mit Schutzstufen und den jeweils daraus folgenden Schutzanforderungen festzulegen.", "mittel", "Nicht erfüllt", ""},
    {"12.1.3", K_ANLAGEN, "§30 (2) Nr. 9", "Die Klassifizierung ist regelmäßig zu überprüfen und bei Änderungen der Nutzung oder des Umfelds anzupassen.", "niedrig", "Offen", ""},
    {"12.2.1", K_ANLAGEN, "§30 (2) Nr. 9", "Für Anlagen sind Regeln über ihren gesamten Lebenszyklus festzulegen, von Beschaffung, Inbetriebnahme und Nutzung über Transport bis zur Aussonderung.", "mittel", "Offen", ""},
    {"12.2.2", K_ANLAGEN, "§30 (2) Nr. 9", "Anlagen und Informationen sind entsprechend ihrer Klassifizierung zu kennzeichnen und zu behandeln.", "mittel", "Offen", ""},
    {"12.2.3", K_ANLAGEN, "§30 (2) Nr. 9", "Datenträger und Geräte sind vor der Entsorgung oder Wiederverwendung so zu löschen oder zu vernichten, dass die Daten nicht wiederhergestellt werden können.", "hoch", "Offen", ""},
    {"12.3.1", K_ANLAGEN, "§30 (2) Nr. 9", "Für Wechseldatenträger ist eine Richtlinie festzulegen, die Zulässigkeit, Verschlüsselung und Kontrolle der Nutzung regelt.", "mittel", "Offen", ""},
    {"12.3.2", K_ANLAGEN, "§30 (2) Nr. 9", "Die Nutzung von Wechseldatenträgern ist technisch zu beschränken; zugelassene Datenträger sind vor der Verwendung auf Schadsoftware zu prüfen.", "hoch", "Offen", ""},
    {"12.3.3", K_ANLAGEN, "§30 (2) Nr. 9", "Wechseldatenträger mit schutzbedürftigen Informationen sind zu verschlüsseln und beim Transport gegen Verlust und unbefugten Zugriff zu schützen.", "hoch", "Offen", ""},
    {"12.4.1", K_ANLAGEN, "§30 (2) Nr. 9", "Es ist ein vollständiges und aktuelles Inventar der Anlagen – Hardware, Software, Dienste und Informationen – zu führen.", "hoch", "Teilweise", "Hardware vollständig erfasst, Software und Cloud-Dienste fehlen noch."},
    {"12.4.2", K_ANLAGEN, "§30 (2) Nr. 9", "Für jede inventarisierte Anlage ist eine verantwortliche Person zu benennen; die Abhängigkeiten der Geschäftsprozesse von den Anlagen sind zu erfassen.", "mittel", "Offen", ""},
    {"12.4.3", K_ANLAGEN, "§30 (2) Nr. 9", "Das Inventar ist regelmäßig mit dem tatsächlichen Bestand abzugleichen; Abweichungen sind zu klären.", "mittel", "Offen", ""},
    {"12.5", K_ANLAGEN, "§30 (2) Nr. 9", "Bei Beendigung der Tätigkeit ist die Rückgabe oder Löschung der überlassenen Geräte, Datenträger und Informationen sicherzustellen und zu dokumentieren.", "mittel", "Offen", ""},

    {"13.1.1", K_UMWELT, "§30 (2) Nr. 9", "Netz- und Informationssysteme sind gegen Ausfälle und Störungen der Versorgung mit Strom, Klimatisierung und Telekommunikation zu schützen, etwa durch unterbrechungsfreie Stromversorgung und redundante Anbindungen.", "hoch", "Teilweise", "USV im Serverraum vorhanden; die Überbrückungszeit reicht nicht für ein geordnetes Herunterfahren aller Systeme."},
    {"13.1.2", K_UMWELT, "§30 (2) Nr. 9", "Versorgungseinrichtungen sind nach Herstellervorgaben zu warten und regelmäßig auf Funktion zu prüfen.", "mittel", "Offen", ""},
    {"13.1.3", K_UMWELT, "§30 (2) Nr. 9", "Auslastung und Kapazität der Versorgungseinrichtungen sind zu überwachen und bei steigendem Bedarf rechtzeitig anzupassen.", "niedrig", "Offen", ""},
    {"13.2.1", K_PHYSISCH, "§30 (2) Nr. 9", "Systeme sind vor physischen und umweltbedingten Gefahren wie Feuer, Wasser, Überhitzung, Blitzschlag und Einbruch zu schützen.", "hoch", "Offen", ""},
    {"13.2.2", K_PHYSISCH, "§30 (2) Nr. 9", "Für Serverräume und Netzwerkverteilstellen sind Schutzmaßnahmen nach dem Ergebnis der Risikoanalyse festzulegen und regelmäßig zu überprüfen.", "mittel", "Offen", ""},
    {"13.2.3", K_PHYSISCH, "§30 (2) Nr. 9", "Gefahrenmeldeanlagen sind zu überwachen; Alarme sind an eine ständig besetzte oder erreichbare Stelle weiterzuleiten.", "mittel", "Offen", ""},
    {"13.3.1", K_PHYSISCH, "§30 (2) Nr. 9", "Sicherheitsbereiche sind festzulegen; der Zutritt ist auf berechtigte Personen zu beschränken und technisch oder organisatorisch durchzusetzen.", "hoch", "Offen", ""},
    {"13.3.2", K_PHYSISCH, "§30 (2) Nr. 9", "Zutritte zu Sicherheitsbereichen sind zu protokollieren; Besucher und Fremdpersonal sind zu begleiten oder zu beaufsichtigen.", "mittel", "Offen", ""},
    {"13.3.3", K_PHYSISCH, "§30 (2) Nr. 9", "Zutrittsberechtigungen sind regelmäßig zu überprüfen; nicht mehr benötigte Berechtigungen und Schließmittel sind einzuziehen.", "mittel", "Offen", ""},
    {"11.7.1", K_MFA, "§30 (2) Nr. 10", "Für Fernzugänge, administrative Zugänge und Zugriffe auf kritische Systeme und Informationen sind Lösungen zur Multi-Faktor-Authentifizierung oder zur kontinuierlichen Authentifizierung einzusetzen.", "hoch", "Nicht erfüllt", "MFA nur für VPN aktiv; Cloud-Administration und E-Mail-Zugang folgen."},
    {"11.7.2", K_MFA, "§30 (2) Nr. 10", "Die Stärke der Authentifizierung ist an der Kritikalität der Systeme auszurichten; Ausnahmen von der Multi-Faktor-Authentifizierung sind zu begründen, zu befristen und zu dokumentieren.", "hoch", "Offen", ""},

    {"§30 (2) Nr. 10 (Transport)", K_KOMMUNIKATION, "§30 (2) Nr. 10", "Für die Sprach-, Video- und Textkommunikation sind gesicherte Lösungen mit Transportverschlüsselung und Authentisierung der Teilnehmenden einzusetzen, soweit die übermittelten Inhalte dies erfordern.", "mittel", "Offen", ""},
    {"§30 (2) Nr. 10 (Notfallkomm.)", K_NOTFALLKOMM, "§30 (2) Nr. 10", "Soweit angemessen, sind gesicherte Notfallkommunikationssysteme vorzuhalten, die unabhängig von der regulären IT-Infrastruktur funktionieren und Krisenstab, Beschäftigte und externe Stellen auch bei deren Ausfall erreichen.", "hoch", "Nicht erfüllt", ""},

    {"Kritis (§31 (2))", K_ANGRIFFSERKENNUNG, "§31 (2)", "Betreiber kritischer Anlagen haben Systeme zur Angriffserkennung einzusetzen, die geeignete Parameter und Merkmale aus dem laufenden Betrieb kontinuierlich und automatisch erfassen und auswerten, Bedrohungen fortwährend identifizieren und für eingetretene Störungen Beseitigungsmaßnahmen vorsehen.", "hoch", "Offen", ""},
    {"§32 (1)", K_MELDEPFLICHT, "§32 (1)", "Erhebliche Sicherheitsvorfälle sind der gemeinsamen Meldestelle von BSI und BBK zu melden: binnen 24 Stunden nach Kenntnis eine frühe Erstmeldung, binnen 72 Stunden eine Meldung mit erster Bewertung, auf Ersuchen Zwischenmeldungen und spätestens einen Monat nach der Meldung eine Abschlussmeldung.", "hoch", "Nicht erfüllt", ""},
    {"§33 (1)", K_REGISTRIERUNG, "§33 (1)", "Spätestens drei Monate nach erstmaliger Einstufung als besonders wichtige oder wichtige Einrichtung ist die Einrichtung beim BSI zu registrieren, unter Angabe von Name, Rechtsform und gegebenenfalls Registernummer, Anschrift, aktuellen Kontaktdaten einschließlich E-Mail-Adresse und Telefonnummer, Sektor und Branche sowie der Mitgliedstaaten, in denen sie Dienste erbringt; Änderungen dieser Angaben sind unverzüglich mitzuteilen.", "hoch", "Nicht erfüllt", ""},
    {"§34 (1)", K_REG_BESONDERE, "§34 (1)", "Anbieter von DNS-Diensten, Cloud-Computing- und Rechenzentrumsdiensten, Content-Delivery-Netzen sowie verwalteten Diensten und verwalteten Sicherheitsdiensten, Top-Level-Domain-Name-Registries und Domain-Registrierungsdienste sowie Anbieter von Online-Marktplätzen, Online-Suchmaschinen und Plattformen sozialer Netzwerke haben sich binnen drei Monaten zusätzlich mit Hauptniederlassung, weiteren Niederlassungen in der Union, Vertretern, Mitgliedstaaten der Diensterbringung und öffentlichen IP-Adressbereichen beim BSI zu registrieren.", "mittel", "Offen", ""},
    {"§35 (1)", K_UNTERRICHTUNG, "§35 (1)", "Weist das BSI dies an, sind die Empfänger der Dienste unverzüglich über einen erheblichen Sicherheitsvorfall zu unterrichten, der die Erbringung der Dienste beeinträchtigen kann; Zuständigkeit, Empfängerlisten und Textbausteine sind dafür vorzuhalten.", "mittel", "Offen", ""},
    {"§35 (2)", K_GEGENMASSNAHMEN, "§35 (2)", "Einrichtungen der Sektoren Finanz- und Versicherungswesen, Informationstechnik und Telekommunikation, Weltraum sowie digitale Dienste haben potenziell betroffene Empfänger ihrer Dienste unverzüglich über Maßnahmen zu unterrichten, die diese als Reaktion auf eine erhebliche Cyberbedrohung ergreifen können, und gegebenenfalls über die Bedrohung selbst.", "mittel", "Offen", "Prüfen, ob die IT-Dienstleistungen für Konzerngesellschaften eine Unterrichtungspflicht auslösen."},
    {"§38 (1)", K_GF_VERANTWORTUNG, "§38 (1)", "Die Geschäftsleitung hat die nach §30 zu ergreifenden Risikomanagementmaßnahmen umzusetzen, zu billigen und ihre Umsetzung zu überwachen; die Verantwortung dafür verbleibt auch dann bei ihr, wenn sie einzelne Aufgaben an Beschäftigte oder Dienstleister delegiert.", "hoch", "Teilweise", "Billigung in der Geschäftsführersitzung vorgesehen, Überwachung über Quartalsbericht des ISB."},
    {"§38 (3)", K_GF_SCHULUNG, "§38 (3)", "Die Mitglieder der Geschäftsleitung haben regelmäßig an Schulungen teilzunehmen, die ausreichende Kenntnisse zur Erkennung und Bewertung von Risiken und Risikomanagementpraktiken in der Informationssicherheit und zu deren Auswirkungen auf die erbrachten Dienste vermitteln.", "hoch", "Nicht erfüllt", "Erste Schulung der Geschäftsführung ist für das nächste Quartal angefragt."},
};
const std::size_t DATA_ITACT_COUNT = sizeof(DATA_ITACT) / sizeof(DATA_ITACT[0]);

}  // namespace meridal::data
