#pragma once
// Deadlines: every dated review, due and validity date of the registers (classified by column
// heading), the BIA review dates and the documents' next reviews, built afresh on every call.
#include <string>
#include <string_view>
#include <vector>

#include "shell/dates.hpp"
#include "state/state.hpp"

namespace meridal {

struct FristStatus {
    std::string key;  // "overdue", "soon", "later"
    std::int64_t days = 0;
    std::string label;
};

struct FristItem {
    std::string regNr;    // register number as text, "BIA", "DOC" or "ANF" (evidence validity)
    int regNum = 0;       // the number, 0 for BIA and DOC
    std::string regName;
    int rowIdx = -1, col = -1;
    std::string docFile;  // DOC items
    std::string procId;   // BIA items
    std::string reqId;    // ANF items
    std::string eintrag, bezeichnung, fristArt, raw;
    CivilDate date;
    FristStatus st;
};

// Is a column with this heading a deadline column? `showAll`: "Alle Datumsspalten anzeigen".
bool isFristCol(std::string_view heading, bool showAll);
FristStatus fristStatus(const CivilDate& date, const CivilDate& today);
inline std::string fmtFristDate(const CivilDate& d) { return fmtDateDE(d); }

// Every deadline, by date; ties keep collection order (registers, BIA, documents, requirements).
std::vector<FristItem> collectFristen(State& s, const CivilDate& today);
bool fristShowAll(const State& s);

// The documents the register keeps, in register order, with their titles: library documents
// with a working copy, then own documents.
struct FristDoc {
    std::string key, title;
};
std::vector<FristDoc> fristDocList(const State& s);

}  // namespace meridal
