#pragma once
// Delivered norm mappings as plain tables (data/reports/norms.cpp). Read them through
// reports/norms.hpp.
#include <cstddef>

namespace meridal::data {

struct LetterList {
    char letter;
    const char* ids;  // ", "-separated, may be empty
};
struct NormControlRow {
    const char* id;
    const char* title;
    const char* desc;
};
struct Art21NachweisRow {
    char letter;
    const char* docs[6];  // library keys; ends at the first nullptr
    const char* regs;     // register numbers, ", "-separated
    const char* hint;
};
struct DsgvoTomRow {
    const char* key;
    const char* name;
    const char* letters;
    const char* hint;
};
struct Iso42001Row {
    const char* key;
    const char* normRef;
    const char* name;
    const char* aiAct;
    const char* docs[3];  // library keys without ".md"; ends at the first nullptr
    bool risks;
};
struct KiDocRow {
    const char* key;
    const char* name;
};

extern const LetterList NIS2_ISO27001[];
extern const std::size_t NIS2_ISO27001_COUNT;
extern const LetterList NIS2_ISO22301[];
extern const std::size_t NIS2_ISO22301_COUNT;
extern const NormControlRow ISO27001_CONTROLS[];
extern const std::size_t ISO27001_CONTROLS_COUNT;
extern const NormControlRow ISO22301_CLAUSES[];
extern const std::size_t ISO22301_CLAUSES_COUNT;
extern const LetterList ISO_VDS[];
extern const std::size_t ISO_VDS_COUNT;
extern const Art21NachweisRow ART21_NACHWEIS[];
extern const std::size_t ART21_NACHWEIS_COUNT;
extern const DsgvoTomRow DSGVO_TOM[];
extern const std::size_t DSGVO_TOM_COUNT;
extern const Iso42001Row NIS2_ISO42001[];
extern const std::size_t NIS2_ISO42001_COUNT;
extern const KiDocRow KI_DOCS[];
extern const std::size_t KI_DOCS_COUNT;

}  // namespace meridal::data
