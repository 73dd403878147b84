#pragma once
// The document library as generated at build time from the Markdown sources.
#include <cstddef>

namespace meridal::data {

struct LibraryDocRow {
    int nr;                  // position in the library, 1–85
    const char* file;        // key, e.g. "06_Richtlinie zur Datensicherung.md"
    const char* title;
    const char* dokumentId;  // identifier in the template's header table ("" when it has none)
    const char* normbezug;
    const char* htmlLeer;    // empty template
    const char* htmlBeispiel;  // filled-in example for "Musterfirma GmbH"
};
extern const LibraryDocRow LIBRARY_DOCS[];
extern const std::size_t LIBRARY_DOCS_COUNT;

}  // namespace meridal::data
