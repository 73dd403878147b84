/*
 * Defines register 21, the inventory of keys and certificates with purpose, algorithm, parameters,
 * holder, lifetime, status and backup flag, exposed as REGISTER_21.
 */
#include "registers/catalogue.hpp"

#include <iterator>

// Keys and certificates; algorithms follow BSI TR-02102 except the recorded exception AUS-2026-05.
namespace meridal::data {
namespace {

// Nine headers, so the rows below use an inner extent of 9; this order is the only contract
// readers have for finding a column.
const char* const SPALTEN[] = {
    "Schlüssel-ID",
    "Verwendungszweck",
    "Algorithmus/Verfahren",
    "Schlüssellänge/Parameter",
    "Inhaber/Verantwortlicher",
    "Erzeugt am",
    "Gültig bis/Erneuerung",
    "Status (aktiv/zurückgezogen)",
    "In Datensicherung (ja/nein)",
};

// Six rows of nine cells. Creation and validity cells are usually dates but may state a rule
// instead, as in the third row, so date parsing must accept non-date text. The parameter column
// mixes bit lengths, a curve name and notes such as the recorded exception. Status and backup
// cells start with aktiv, ja or nein, followed by optional detail in parentheses, so checks have
// to match the leading word.
const char* const ZEILEN[][9] = {
    {"KEY-TLS-PORTAL",
     "TLS-Serverzertifikat Kundenportal (portal.musterfirma.example)",
     "ECDSA mit SHA-256, TLS 1.2/1.3",
     "P-256; öffentlich vertrauenswürdige CA, Laufzeit 200 Tage",
     "Lukas Hoffmann (Systemadministrator)",
     "02.10.2026",
     "20.04.2027",
     "aktiv (automatische Erneuerung 30 Tage vor Ablauf)",
     "nein (wird bei Verlust neu ausgestellt)"},
    {"KEY-CA-ROOT",
     "Interne Stammzertifizierungsstelle (offline) für Geräte-, VPN- und WLAN-Zertifikate",
     "RSA mit SHA-256",
     "4096 Bit",
     "Sabine Kessler (IT-Leiterin), Vier-Augen-Prinzip mit Lukas Hoffmann",
     "14.03.2023",
     "14.03.2033",
     "aktiv (offline im Tresor Serverraum, Nutzung nur zur Ausstellung der Sub-CA)",
     "ja (verschlüsselte Sicherung auf zwei Datenträgern an getrennten Orten)"},
    {"KEY-BL-CLIENTS",
     "BitLocker-Wiederherstellungsschlüssel aller Clients und Notebooks",
     "XTS-AES",
     "256 Bit, TPM mit PIN",
     "Service-Desk (Verwahrung in Entra ID, Abruf protokolliert)",
     "je Gerät bei der Einrichtung",
     "bis zur Neuverschlüsselung des Geräts; nach jeder Verwendung neu erzeugt",
     "aktiv",
     "ja (Bestandteil des Entra-ID-Mandanten)"},
    {"KEY-BAK-OFFSITE",
     "Verschlüsselung der Offsite-Kopie der Datensicherung",
     "AES-GCM (Veeam-Verschlüsselung)",
     "256 Bit, Schlüssel aus Passphrase mit 40 Zeichen",
     "Lukas Hoffmann (Systemadministrator)",
     "15.05.2024",
     "15.05.2027",
     "aktiv (jährliche Rotation)",
     "ja (Passphrase im Notfall-Tresor und versiegelt im Tresor der Geschäftsführung)"},
    {"KEY-EBICS",
     "EBICS-Teilnehmerschlüssel Zahlungsverkehr (Signatur, Authentifikation, Verschlüsselung)",
     "RSA, Signaturverfahren A006",
     "3072 Bit",
     "Claudia Mertens (Leiterin Finanzen)",
     "01.07.2025",
     "01.07.2028",
     "aktiv",
     "ja (verschlüsselte Schlüsseldatei, Kennwort im Passwortmanager)"},
    {"KEY-TERM-ZE",
     "Gerätezertifikate der Zeiterfassungsterminals",
     "RSA mit SHA-256",
     "2048 Bit (Ausnahme AUS-2026-05, unter dem Mindestmaß der TR-02102)",
     "Andrea Vogt (Leiterin Personal) mit Lukas Hoffmann",
     "05.05.2022",
     "04.05.2027",
     "aktiv bis zum Hardwaretausch, danach zurückgezogen",
     "nein"},
};

}  // namespace

// Same layout as the other registers here; r must stay below six and c below nine.
extern const RegisterTable REGISTER_21 = {
    21, "Krypto-/Schlüsselverzeichnis",
    std::size(SPALTEN), std::size(ZEILEN),
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t r, std::size_t c) -> const char* { return ZEILEN[r][c]; }};

}  // namespace meridal::data
