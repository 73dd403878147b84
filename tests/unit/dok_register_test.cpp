/*
 * Checks the static catalogue returned by `dokRegister()` against expectations kept in this file:
 * record counts by type and kind, the register records in order, and allowed values for status,
 * priority and clause numbers. Document records with a template must name a key from the document
 * library. The tables below are the reference data: `REGISTER_ERWARTET` lists the registers in
 * catalogue order, `BIBLIOTHEK_SCHLUESSEL` the library keys, and `ABSCHNITTE` the known section
 * numbers as one whitespace-separated string.
 */
#include "documents/dok_register.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace meridal {
namespace {

// Joins clause numbers with ", " in their stored order, so a record's clauses can be compared with
// one string in the table. Order matters: "A.2, 21.2, 4.4" is not sorted.
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// The register records are read by the register chips: names and clauses must be exact.
struct RegisterErwartung {
    // Exact register name as the catalogue stores it.
    const char* name;
    // Kind of register: Verzeichnis, Inventar, Register, Nachweis or Liste.
    const char* unterart;
    // Clauses as `joined` renders them, in stored order.
    const char* klauseln;
};
// 32 entries, one per register record, in the order `dokRegisterNurRegister()` returns them. The
// comparison is by index, so an inserted or reordered record fails from that point on.
const RegisterErwartung REGISTER_ERWARTET[] = {
    {"Dokumentenverzeichnis ISMS (Dokumentenlenkung)", "Verzeichnis", "6.4"},
    {"Verzeichnis der Verantwortlichkeiten / Rollenmatrix", "Verzeichnis", "4.2, 4.3, 4.4, 4.5, 4.6, 4.7, 4.8, 4.9, 4.10, 4.11, 4.12, 4.13, 5.3"},
    {"IT-System-Inventar", "Inventar", "10.2, 10.3, 10.6, 11.3"},
    {"Software-/Lizenzverzeichnis", "Verzeichnis", "10.2, 10.4"},
    {"Prozessverzeichnis (zentrale Prozesse & Prozesse mit hohem Schadenpotenzial)", "Verzeichnis", "9.2"},
    {"Verzeichnis wichtiger IT-Ressourcen", "Verzeichnis", "9.3"},
    {"Verzeichnis kritischer Informationen", "Verzeichnis", "9.4"},
    {"Verzeichnis kritischer IT-Ressourcen", "Verzeichnis", "9.5"},
    {"Risikoregister (Risikoidentifikation & -analyse)", "Register", "A.2, 10.4, 10.6, 11.4, 11.6, 12.3, 14.4, 15.3"},
    {"Risikobehandlungsplan", "Register", "A.2"},
    {"Schwachstellenregister", "Register", "8.2, 10.4, 17.3"},
    {"Maßnahmenregister (Maßnahmen-/Aktionsplan)", "Register", "A.2, 21.2, 4.4"},
    {"Berechtigungs-/Identitätsverzeichnis (Zugänge, Zugriffs- & Zutrittsrechte)", "Verzeichnis", "15.2, 15.3, 15.4, 10.4"},
    {"Verzeichnis administrativer Zugänge", "Verzeichnis", "10.4, 15.3, 16.5"},
    {"Wechseldatenträger-Verzeichnis", "Verzeichnis", "12.2, 12.3"},
    {"Verzeichnis mobiler IT-Systeme", "Verzeichnis", "10.5"},
    {"Schulungs- und Awareness-Nachweise", "Nachweis", "8.3, 7.3"},
    {"Nachweis Geschäftsleitungsschulung (NIS-2 / § 38 BSIG)", "Nachweis", "8.3"},
    {"Vorfallsregister / Logbuch der Sicherheitsvorfälle", "Register", "17.4, 10.4, 10.6, 11.4, 15.4, 19.2"},
    {"BSI-Meldungsregister (erhebliche Sicherheitsvorfälle)", "Nachweis", "17.4"},
    {"Krypto-/Schlüsselverzeichnis", "Verzeichnis", "19.2, 19.3"},
    {"Protokollierungsquellen-Verzeichnis", "Verzeichnis", "10.4, 11.5, 21.2"},
    {"Kontakt-/Erreichbarkeits- und Adresslisten (intern/extern, Notfall)", "Liste", "17.4, 18.3, 18.4"},
    {"Kennzahlen-/KPI-Register", "Register", "21.2"},
    {"Test- und Übungsnachweise (Krisen-/Verfahrenstests)", "Nachweis", "18.4, 16.3"},
    {"Datensicherungs- und Restore-Test-Nachweise", "Nachweis", "16.3, 16.6"},
    {"Lieferanten-/Dienstleisterverzeichnis (mit SLA/Audit)", "Verzeichnis", "14.3, 14.4, 4.13"},
    {"Verzeichnis administrativer Tätigkeiten (wichtige IT-Systeme)", "Nachweis", "10.6, 11.4"},
    {"Abhängigkeitsverzeichnis & Wiederherstellungsreihenfolge", "Verzeichnis", "17.5"},
    {"Ausnahmeregister (genehmigte Abweichungen)", "Register", "6.3, 6.5"},
    {"Verzeichnis der Erkennungsmaßnahmen (Detection-Nachweis)", "Nachweis", "17.3"},
    {"Netzübergangs-/Konfigurationsverzeichnis (jährliche Prüfung)", "Nachweis", "11.4"},
};

// Library keys a "Dokument" record may point to (the document library, in library order).
const char* const BIBLIOTHEK_SCHLUESSEL[] = {
    "01_Richtlinie zur akzeptablen Nutzung von Unternehmenssystemen.md",
    "02_Richtlinie zur akzeptablen Nutzung von KI-Systemen.md",
    "03_Richtlinie fuer Change Management.md",
    "04_Richtlinie fuer Clear Desk Policy.md",
    "05_Richtlinie zur Nutzung von Cloud-Diensten.md",
    "06_Richtlinie zur Datensicherung.md",
    "07_Richtlinie zur Informationsklassifizierung und -schutz.md",
    "08_Richtlinie zur Informationssicherheit.md",
    "09_Richtlinie zur Protokollierung und Überwachung.md",
    "10_Richtlinie zur Netzwerksicherheit.md",
    "11_Richtlinie zur Personalsicherheit.md",
    "12_Richtlinie zur Handhabung von Wechseldatenträgern.md",
    "13_Richtlinie zum Management von Drittanbietern.md",
    "14_Richtlinie zum Benutzerzugangsmanagement.md",
    "15_Richtlinie zum Schwachstellenmanagement.md",
    "16_Richtlinie zur Verwaltung von Admin Tiers.md",
    "17_Richtlinie zur Verwaltung von Entra ID und Azure RBAC.md",
    "18_Richtlinie zur Verwaltung von AWS.md",
    "19_Richtlinie zur Verwaltung von Google Cloud Platform (GCP).md",
    "20_Richtlinie zur sicheren Nutzung von SAP.md",
    "21_Richtlinie zur sicheren Nutzung von OT (Operational Technology).md",
    "22_Richtlinie zur sicheren Nutzung von IoT (Internet of Things).md",
    "23_Richtlinie zur sicheren Nutzung von Infrastructure as Code (IaC).md",
    "24_Richtlinie zur sicheren Nutzung von Containerisierung.md",
    "25_Richtlinie zur sicheren Nutzung von Virtualisierung.md",
    "26_Richtlinie zur sicheren Nutzung von Azure Kubernetes Service (AKS).md",
    "27_Richtlinie zur sicheren Nutzung von Kubernetes.md",
    "28_Richtlinie zur sicheren Softwareentwicklung.md",
    "29_Richtlinie für das Incident Management.md",
    "30_Richtlinie für das Business Continuity Management.md",
    "31_Richtlinie für das Disaster Recovery Management.md",
    "32_Richtlinie für BYOD und Mobile Device Management (MDM).md",
    "33_Richtlinie für Gebäudesicherheit.md",
    "34_Richtlinie für das Security Operations Center (SOC).md",
    "35_Managementbewertung (Management-Review).md",
    "Vorlage_Kryptokonzept.md",
    "Vorlage_Lieferanten-Sicherheitsvereinbarung_Cyber-Klauseln.md",
    "Vorlage_Netzwerkplan.md",
    "Vorlage_Risikoakzeptanz-Erklaerung.md",
    "Vorlage_Sicherheitskonzept_Entwicklung.md",
    "Vorlage_Verfahren_Aktualitaet_Wissen.md",
    "Vorlage_Verfahren_Ausmusterung_Wiederverwendung.md",
    "Vorlage_Verfahren_Kennzahlenerhebung.md",
    "Vorlage_Verfahren_Risikomanagement.md",
    "Vorlage_Verfahren_Schluesselmanagement.md",
    "Vorlage_Verfahren_Verlust_mobile_Systeme.md",
    "Vorlage_Vertrag_Individualsoftware_Quellcode-Hinterlegung.md",
    "Vorlage_Vertraulichkeitserklaerung_NDA.md",
    "Vorlage_Wiederanlaufplan_je_IT-Ressource.md",
    "Konzept_Berechtigungs-_und_Rollenkonzept.md",
    "Konzept_Backup-_und_Datensicherungskonzept.md",
    "Konzept_Loesch-_und_Aufbewahrungskonzept.md",
    "Konzept_Protokollierungs-_und_Monitoring-Konzept.md",
    "Konzept_Patch-_und_Schwachstellenmanagement-Konzept.md",
    "Konzept_Netzsegmentierungs-_und_Zonenkonzept.md",
    "Konzept_Datenklassifizierungskonzept.md",
    "Konzept_Cloud-Sicherheitskonzept.md",
    "Konzept_Mobile-Device-_und_BYOD-Konzept.md",
    "Playbook_Ransomware.md",
    "Playbook_Phishing_Account-Kompromittierung.md",
    "Playbook_Datenpanne_Datenabfluss.md",
    "Playbook_Malware_Endpoint-Befall.md",
    "Playbook_DDoS.md",
    "Playbook_BEC_CEO-Fraud.md",
    "Playbook_Cloud_M365-Kompromittierung.md",
    "Playbook_Krisenkommunikation.md",
    "Playbook_NIS-2-Meldepflicht.md",
    "Leitlinie_BCM-Notfall.md",
    "Merkblatt_E-Mail-Phishing-Sicherheit.md",
    "Merkblatt_KI-Nutzung.md",
    "Merkblatt_Passwoerter-MFA.md",
    "Merkblatt_Mobiles-Arbeiten-Homeoffice.md",
    "Merkblatt_Social-Engineering-CEO-Fraud.md",
    "Merkblatt_Vertrauliche-Daten-Clear-Desk.md",
    "Merkblatt_Sicherheitsvorfall-melden.md",
    "Plan_Incident-Response-Plan_IRP.md",
    "Vorlage_24h-Erstmeldung-BSI_Meldebericht.md",
    "Konzept_Lastenheft_Sicherheitsanforderungen_IT-Beschaffung.md",
    "Playbook_Krisenkommunikation-Bausteine.md",
    "Report_Lenkungsausschuss_Management-Report_halbjaehrlich.md",
    "Checkliste_KI-Einsatz_EU-AI-Act.md",
    "Beschluss_GF-Billigung-NIS2-Massnahmen.md",
    "Konzept_Bedrohungskatalog_BCM-Voranalyse.md",
    "Konzept_Patch-Ring-Rollout.md",
    "Playbook_BCM-Krisenstab.md",
};

// Section numbers of the guideline, plus the appendix prefix "A.2" used for the risk management block.
const char* const ABSCHNITTE =
    "1.3 4.2 4.3 4.4 4.5 4.6 4.7 4.8 4.9 4.10 4.11 4.12 4.13 5.2 5.3 6.2 6.3 6.4 6.5 6.6 7.2 7.3 7.4 "
    "8.2 8.3 9.1 9.2 9.3 9.4 9.5 9.6 10.2 10.3 10.4 10.5 10.6 10.7 11.2 11.3 11.4 11.5 11.6 12.2 12.3 "
    "13.1 13.2 13.3 13.4 14.2 14.3 14.4 15.2 15.3 15.4 16.1 16.2 16.3 16.4 16.5 16.6 17.1 17.2 17.3 17.4 "
    "17.5 18.1 18.2 18.3 18.4 18.5 19.1 19.2 19.3 20.2 20.3 21.2 A.1 A.2 A.2.1 A.2.2 A.2.3 A.2.4 A.2.5 "
    "A.2.6";

// 97 records split into 65 documents and 32 registers. The document kinds add up to 65 (1 + 36 + 3
// + 3 + 17 + 3 + 2).
TEST(DokRegister, CountsByTypeAndKindOfDocument) {
    const auto& all = dokRegister();
    ASSERT_EQ(all.size(), 97u);
    std::map<std::string, int> typ, unterartDok;
    for (const auto& e : all) {
        ++typ[e.typ];
        // Kinds are counted for documents only, because register kinds are checked against the
        // table in the next test.
        if (e.typ == "Dokument") ++unterartDok[e.unterart];
    }
    EXPECT_EQ(typ, (std::map<std::string, int>{{"Dokument", 65}, {"Register", 32}}));
    EXPECT_EQ(unterartDok, (std::map<std::string, int>{{"Leitlinie", 1}, {"Richtlinie", 36}, {"Konzept", 3},
                                                       {"Plan", 3}, {"Verfahren", 17}, {"Erklärung", 3},
                                                       {"Vertrag", 2}}));
    EXPECT_EQ(all.front().name, "IS-Leitlinie zur Informationssicherheit");
    // Index 64 is the 65th record, matching the number of documents.
    EXPECT_EQ(all[64].name, "Risikoakzeptanz-Erklärung des Topmanagements");
}

// Each register must match its table row by name, kind and clauses, recommend "Register zur
// Pflege", define columns and name no template.
TEST(DokRegister, RegisterRecordsMatchTheCatalogueInOrder) {
    const auto& regs = dokRegisterNurRegister();
    ASSERT_EQ(regs.size(), std::size(REGISTER_ERWARTET));
    for (std::size_t i = 0; i < regs.size(); ++i) {
        // Names the register in failure output, since the loop goes by index.
        SCOPED_TRACE(REGISTER_ERWARTET[i].name);
        EXPECT_EQ(regs[i]->name, REGISTER_ERWARTET[i].name);
        EXPECT_EQ(regs[i]->unterart, REGISTER_ERWARTET[i].unterart);
        EXPECT_EQ(joined(regs[i]->vds_klauseln), REGISTER_ERWARTET[i].klauseln);
        // Every register record carries the same recommendation text.
        EXPECT_EQ(regs[i]->empfehlung, "Register zur Pflege");
        EXPECT_FALSE(regs[i]->register_spalten.empty());
        EXPECT_TRUE(regs[i]->vorhandene_vorlage.empty());
    }
}

// Every record has a status and priority from fixed sets, a non-empty purpose, and clauses found
// in the known section list. Names are unique, and documents recommend a template and have no
// register columns.
TEST(DokRegister, FieldsStayWithinTheirValueSets) {
    const std::set<std::string> status{"Vorlage vorhanden", "teilweise", "fehlt"};
    const std::set<std::string> prio{"hoch", "mittel", "niedrig"};
    std::set<std::string> abschnitte;
    std::istringstream in(ABSCHNITTE);
    // Splits the section string on whitespace into the set of known numbers.
    for (std::string s; in >> s;) abschnitte.insert(s);
    std::set<std::string> namen;
    for (const auto& e : dokRegister()) {
        SCOPED_TRACE(e.name);
        // `insert` reports false for a name seen before, which marks a duplicate.
        EXPECT_TRUE(namen.insert(e.name).second) << "doppelter Name";
        EXPECT_TRUE(status.count(e.status));
        EXPECT_TRUE(prio.count(e.prio));
        EXPECT_FALSE(e.zweck.empty());
        EXPECT_FALSE(e.vds_klauseln.empty());
        // A clause outside the section list fails and is named in the message.
        for (const auto& k : e.vds_klauseln) EXPECT_TRUE(abschnitte.count(k)) << "unbekannter Abschnitt " << k;
        if (e.typ == "Dokument") {
            EXPECT_EQ(e.empfehlung, "Dokumentvorlage");
            EXPECT_TRUE(e.register_spalten.empty());
        }
    }
}

// A document whose status is "fehlt" names no template. Any other document must name one of the
// library keys, and more than 50 do.
TEST(DokRegister, DocumentTemplatesAreLibraryKeysExactlyWhenNotMissing) {
    const std::set<std::string> keys(std::begin(BIBLIOTHEK_SCHLUESSEL), std::end(BIBLIOTHEK_SCHLUESSEL));
    // 85 distinct keys, so a duplicated entry in the table fails here first.
    ASSERT_EQ(keys.size(), 85u);
    int mitVorlage = 0;
    for (const auto& e : dokRegister()) {
        if (e.typ != "Dokument") continue;
        SCOPED_TRACE(e.name);
        // A missing template means the field stays empty.
        if (e.status == "fehlt") {
            EXPECT_TRUE(e.vorhandene_vorlage.empty());
        } else {
            // "Vorlage vorhanden" and "teilweise" both require a real library key.
            EXPECT_TRUE(keys.count(e.vorhandene_vorlage)) << "kein Bibliotheksschlüssel: " << e.vorhandene_vorlage;
            ++mitVorlage;
        }
    }
    EXPECT_GT(mitVorlage, 50);
}

}  // namespace
}  // namespace meridal
