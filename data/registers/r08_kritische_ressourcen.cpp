#include "registers/catalogue.hpp"

#include <iterator>

// Critical IT resources: merged into register 6 (rows with "Einstufung" "kritisch"). No examples;
// the table stays so that rows of older data can be moved over.
namespace meridal::data {
namespace {

const char* const SPALTEN[] = {
    "Ressourcen-ID",
    "Bezeichnung",
    "Kurzbeschreibung",
    "Begründung der Kritikalität",
    "Verarbeitete kritische Informationen",
    "Verantwortlicher",
    "Freigabe IT-Verantwortlicher",
    "Letzte Prüfung",
    "Nächste Prüfung",
};

}  // namespace

extern const RegisterTable REGISTER_08 = {
    8, "Verzeichnis kritischer IT-Ressourcen",
    std::size(SPALTEN), 0,
    [](std::size_t c) -> const char* { return SPALTEN[c]; },
    [](std::size_t, std::size_t) -> const char* { return nullptr; }};

}  // namespace meridal::data
