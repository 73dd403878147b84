/*
 * Holds the fixed list of Markdown template file names, the two relative directories for templates
 * and their worked examples, and a function that derives an example file's name from a template
 * name. The array and the base paths are plain constants. templateExampleName is a pure string
 * function that touches neither of them.
 */
#include "documents/template_files.hpp"

namespace meridal {

// Lists 49 names: the numbered files 00 to 34, then the Vorlage_ files in alphabetical order. Each
// entry is a full file name with its .md extension, spaces, parentheses and non-ASCII letters
// exactly as written. If TEMPLATE_FILE_COUNT is larger than the listed count, the trailing
// elements are empty views. If it is smaller, the initializer does not compile.
const std::array<std::string_view, TEMPLATE_FILE_COUNT> TEMPLATE_FILES = {
    "00_Anleitung.md",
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
};

// Relative to the process's working directory. It ends in a slash, so appending a name works
// directly: "./dokumente/" + "00_Anleitung.md" gives "./dokumente/00_Anleitung.md".
const std::string_view TEMPLATE_BASE = "./dokumente/";
// A subdirectory of TEMPLATE_BASE, also ending in a slash.
const std::string_view TEMPLATE_EXAMPLE_BASE = "./dokumente/beispiele/";

// Inserts _BEISPIEL before a trailing .md. For example, "06_Richtlinie zur Datensicherung.md"
// becomes "06_Richtlinie zur Datensicherung_BEISPIEL.md". A name without that exact lowercase
// suffix just gets _BEISPIEL appended: "a.MD" becomes "a.MD_BEISPIEL", and an empty name becomes
// "_BEISPIEL".
std::string templateExampleName(std::string_view templateFile) {
    constexpr std::string_view ext = ".md";
    // The length test runs first, so substr is never given a start position past the end. For
    // names shorter than three characters that call would throw std::out_of_range.
    const bool md = templateFile.size() >= ext.size() &&
                    templateFile.substr(templateFile.size() - ext.size()) == ext;
    // templateFile is a view passed by value, so trimming it changes only this local copy, not the
    // caller's string.
    if (md) templateFile.remove_suffix(ext.size());
    return std::string(templateFile) + "_BEISPIEL" + (md ? std::string(ext) : std::string());
}

}  // namespace meridal
