#pragma once
// The document store inside the record: working copies (`docs`), own documents
// (`customDocs`) and the register metadata (`docMeta`), with the lookups every view uses.
// Nothing here saves, records undo or writes the change log; the callers do.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/library.hpp"
#include "state/state.hpp"

namespace meridal {

inline constexpr std::array<std::string_view, 4> DOC_META_STATUS = {"Entwurf", "In Prüfung", "Freigegeben", "Archiviert"};
inline constexpr const char* DOCREG_KEY = "__docreg";

// A library entry, or the descriptor of an own document (empty variants, `own` set), so that
// view, editor and export treat both alike.
struct DocEntry {
    std::string file;
    std::string title;
    std::string_view normbezug;
    std::string_view html_leer;
    std::string_view html_beispiel;
    bool own = false;
    const LibraryDoc* lib = nullptr;
};

bool isOwnDocKey(const State& s, std::string_view key);
std::optional<DocEntry> docByFile(const State& s, std::string_view key);
std::string docTitle(const DocEntry& e);
// Display title of a listed key: library title, own document's title, its heading, the key.
std::string docMetaTitle(const State& s, std::string_view key);
std::string docKategorie(const DocEntry& e);

json::object* getDocWork(State& s, std::string_view key);
const json::object* getDocWork(const State& s, std::string_view key);
// The working copy, created from the empty template when missing (empty text for an unknown key).
json::object& docEnsureWork(State& s, std::string_view key, std::int64_t nowMs);
bool docIsGefuehrt(const State& s, std::string_view key);
// Keys shown in the register: adopted library entries in library order, then own documents in
// the order of `customDocs`, then working copies of own documents that have lost their entry
// (undo does not cover `customDocs`), each once.
std::vector<std::string> docListGefuehrt(const State& s);
// The descriptors of docListGefuehrt in its order, found in one pass (a list of a thousand own
// documents is no quadratic search).
std::vector<DocEntry> docEntriesGefuehrt(const State& s);
// The working copy's html, else the empty template, else empty text.
std::string docCurrentHTML(const State& s, std::string_view key);
// Sets `updated` of the working copy and, for an own document, of its entry.
void docTouch(State& s, std::string_view key, std::int64_t nowMs);

std::string docToday(const LocalTime& t);
// The metadata record, every missing, empty or invalid field set to its default. With an empty
// key a detached record with the defaults (stored nowhere).
json::object& ensureDocMeta(State& s, std::string_view key, const LocalTime& t);
std::string docMetaField(const json::object& meta, std::string_view field);
// A status outside DOC_META_STATUS reads as "Entwurf".
std::string normDocStatus(std::string_view status);

// Title normaliser of the register migration: lower case, no file extension, no number prefix,
// only a–z, 0–9, ä, ö, ü and ß (characters, not bytes).
std::string _docNorm(std::string_view text);
// The one-time takeover of register R1's rows into the dynamic register. True when it changed
// the record (it always sets its flag when it runs through).
bool migrateR1ToDocMeta(State& s, const LocalTime& t);
// Its row step: columns found by heading text; without a title column the second cell is the title.
void migrateDocRows(State& s, const std::vector<std::string_view>& headings, const json::array& rows, const LocalTime& t);

// Adopts every library entry (empty template where no working copy exists) and fills its
// known placeholders from the master data.
struct BulkAdoption {
    int newlyAdopted = 0;
    int replaced = 0;
};
BulkAdoption docsAdoptAll(State& s, const LocalTime& t);

// "custom-<ms>-<5 base-36 characters>.html"; `random` gives the five characters' source.
std::string newCustomDocKey(std::int64_t nowMs, std::uint64_t random);

// Export names: "VdS10100_" + normName with "_" for blanks, cut to 60 ("dokument" when empty)
// + extension; the print title cuts to 50 and has no fallback word.
std::string docExportFileName(const DocEntry& e, std::string_view ext);
std::string docPrintTitle(std::string_view title);
// The Word-readable HTML document of a document body (bytes, starting with a byte-order mark).
std::string docWordFile(std::string_view title, std::string_view bodyHtml);

}  // namespace meridal
