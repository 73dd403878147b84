#pragma once
// Catalogue of the document types and registers the VdS 10100 guideline expects.
// Fixed program data. Only the "Register" records are read at run time (register chips);
// the "Dokument" records describe the expected documents and where the library covers them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace meridal {

struct DokRegisterEintrag {
    std::string name;
    std::string typ;                          // "Dokument" | "Register"
    std::string unterart;                     // "Leitlinie", "Richtlinie", …, "Verzeichnis", "Nachweis", …
    std::vector<std::string> vds_klauseln;    // guideline section numbers, e.g. "16.3", "A.2"
    std::string zweck;
    std::string empfehlung;                   // "Dokumentvorlage" | "Register zur Pflege"
    std::string status;                       // "Vorlage vorhanden" | "teilweise" | "fehlt"
    std::string vorhandene_vorlage;           // library key, or empty
    std::vector<std::string> register_spalten;  // suggested columns; empty for documents
    std::string prio;                         // "hoch" | "mittel" | "niedrig"
};

// All 97 records: the 65 document types first, then the 32 registers in register order.
const std::vector<DokRegisterEintrag>& dokRegister();

// The 32 records of typ "Register", in catalogue order (candidates of the register chips).
const std::vector<const DokRegisterEintrag*>& dokRegisterNurRegister();

}  // namespace meridal
