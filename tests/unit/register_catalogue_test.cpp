/*
 * Unit tests that check the register catalogue from DATA_REGISTER_BEISPIELE against a fixed table
 * of numbers, names, heading counts and example-row counts, and then against content rules. The
 * rules cover strict dates, bracketed placeholders, process dependencies into register 6, risk ids
 * and residual risks paired between registers 9 and 10, KPI and supplier rows, and the matching of
 * register 1 titles to library documents. The helpers reg and col throw when a register or heading
 * is missing, so a test fails instead of indexing out of range. registerByNr is tested with both
 * integer and text arguments.
 */
#include "documents/library.hpp"
#include "registers/catalogue.hpp"
#include "shell/text.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace meridal {
namespace {

// Expected values for one register. spalten is the heading count and beispiele is the example-row
// count.
struct Erwartung {
    int nr;
    const char* name;
    std::size_t spalten;
    std::size_t beispiele;
};
// Entries are compared with the catalogue by position, so their order must follow the catalogue's
// order. Register 8 expects zero example rows, so the tests' per-row loops do nothing for it.
const Erwartung ERWARTET[] = {
    {1, "Dokumentenverzeichnis ISMS (Dokumentenlenkung)", 11, 50},
    {2, "Verzeichnis der Verantwortlichkeiten / Rollenmatrix", 14, 8},
    {3, "IT-System-Inventar", 16, 8},
    {4, "Software-/Lizenzverzeichnis", 12, 8},
    {5, "Prozessverzeichnis (zentrale Prozesse & Prozesse mit hohem Schadenpotenzial)", 11, 7},
    {6, "Verzeichnis wichtiger und kritischer IT-Ressourcen", 13, 12},
    {7, "Verzeichnis kritischer Informationen", 10, 6},
    {8, "Verzeichnis kritischer IT-Ressourcen", 9, 0},
    {9, "Risikoregister (Risikoidentifikation & -analyse)", 15, 40},
    {10, "Risikobehandlungsplan", 12, 40},
    {11, "Schwachstellenregister", 13, 7},
    {12, "Maßnahmenregister (Maßnahmen-/Aktionsplan)", 11, 7},
    {13, "Berechtigungs-/Identitätsverzeichnis (Zugänge, Zugriffs- & Zutrittsrechte)", 12, 8},
    {14, "Verzeichnis administrativer Zugänge", 10, 6},
    {15, "Wechseldatenträger-Verzeichnis", 11, 6},
    {16, "Verzeichnis mobiler IT-Systeme", 11, 7},
    {17, "Schulungs- und Awareness-Nachweise", 10, 7},
    {18, "Nachweis Geschäftsleitungsschulung (NIS-2 / § 38 BSIG)", 6, 6},
    {19, "Vorfallsregister / Logbuch der Sicherheitsvorfälle", 14, 6},
    {20, "BSI-Meldungsregister (erhebliche Sicherheitsvorfälle)", 8, 6},
    {21, "Krypto-/Schlüsselverzeichnis", 9, 6},
    {22, "Protokollierungsquellen-Verzeichnis", 8, 7},
    {23, "Kontakt-/Erreichbarkeits- und Adresslisten (intern/extern, Notfall)", 9, 7},
    {24, "Kennzahlen-/KPI-Register", 12, 7},
    {25, "Test- und Übungsnachweise (Krisen-/Verfahrenstests)", 9, 6},
    {26, "Datensicherungs- und Restore-Test-Nachweise", 9, 6},
    {27, "Lieferanten-/Dienstleisterverzeichnis (mit SLA/Audit)", 13, 7},
    {28, "Verzeichnis administrativer Tätigkeiten (wichtige IT-Systeme)", 8, 6},
    {29, "Abhängigkeitsverzeichnis & Wiederherstellungsreihenfolge", 10, 7},
    {30, "Ausnahmeregister (genehmigte Abweichungen)", 9, 6},
    {31, "Verzeichnis der Erkennungsmaßnahmen (Detection-Nachweis)", 7, 6},
    {32, "Netzübergangs-/Konfigurationsverzeichnis (jährliche Prüfung)", 9, 6},
};

// Throws runtime_error naming the number when registerByNr returns null. An exception that escapes
// a test body fails that test.
const RegisterDef& reg(int nr) {
    const RegisterDef* r = registerByNr(nr);
    if (!r) throw std::runtime_error("Register fehlt: " + std::to_string(nr));
    return *r;
}

// Returns the index of the first heading equal to the given text, so the match is exact and
// case-sensitive. Throws if no heading matches.
std::size_t col(const RegisterDef& r, std::string_view heading) {
    for (std::size_t i = 0; i < r.spalten.size(); ++i)
        if (r.spalten[i] == heading) return i;
    throw std::runtime_error("Spalte fehlt: " + std::string(heading));
}

// Strict "DD.MM.YYYY" of a day that exists; the day count lets dates be compared.
std::optional<long> strictDate(std::string_view s) {
    static const std::regex re(R"(^(\d{2})\.(\d{2})\.(\d{4})$)");
    std::string text(s);
    std::smatch m;
    if (!std::regex_match(text, m, re)) return std::nullopt;
    // stoi cannot fail here, because the regex has already ensured that each group is only digits.
    int d = std::stoi(m[1]), mo = std::stoi(m[2]), y = std::stoi(m[3]);
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // Short-circuit order matters: len[mo - 1] is read only after mo is known to be 1..12. For
    // 2028, which is divisible by 4 but not by 100, February allows 29 days; for 2026 it allows
    // only 28.
    if (mo < 1 || mo > 12 || d < 1 || d > len[mo - 1] + (mo == 2 && leap)) return std::nullopt;
    // Each month takes a 31-wide slot, so order is preserved but differences are not real day
    // counts. For example, 01.03.2026 gives (2026*12+3)*31+1 = 753766.
    return (static_cast<long>(y) * 12 + mo) * 31 + d;
}

bool isPlaceholder(std::string_view s) {
    // Needs at least three characters, a leading '[' and a trailing ']', and no other bracket in
    // between. "[Datum]" passes, while "[]" and "[a][b]" fail.
    return s.size() > 2 && s.front() == '[' && s.back() == ']' && s.find_first_of("[]", 1) == s.size() - 1;
}

// Pads values below 10: 7 gives "07" and 12 gives "12".
std::string twoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

TEST(RegisterCatalogue, NumbersNamesHeadingsAndExampleCounts) {
    const auto& all = DATA_REGISTER_BEISPIELE();
    ASSERT_EQ(all.size(), std::size(ERWARTET));
    // Both accessors must hand back the same object, not copies.
    EXPECT_EQ(&registerCatalogue(), &all);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& r = all[i];
        const auto& e = ERWARTET[i];
        SCOPED_TRACE("R" + std::to_string(e.nr));
        EXPECT_EQ(r.nr, e.nr);
        EXPECT_EQ(r.name, e.name);
        EXPECT_EQ(r.spalten.size(), e.spalten);
        // Headings must be unique, because col returns only the first match.
        EXPECT_EQ(std::set<std::string_view>(r.spalten.begin(), r.spalten.end()).size(), r.spalten.size());
        // ASSERT ends the test here, so the row loop never runs against a wrong count.
        ASSERT_EQ(r.beispiele.size(), e.beispiele);
        for (std::size_t z = 0; z < r.beispiele.size(); ++z)
            EXPECT_EQ(r.beispiele[z].size(), r.spalten.size()) << "Zeile " << z + 1;
    }
    // Headings other code finds by exact text.
    EXPECT_EQ(reg(6).spalten[2], "Einstufung");
    EXPECT_EQ(reg(27).spalten[0], "Lieferant");
    EXPECT_EQ(reg(27).spalten[12], "Nächste Prüfung");
    EXPECT_EQ(reg(9).spalten[4], "Eintrittswahrscheinlichkeit");
    EXPECT_EQ(reg(9).spalten[5], "Auswirkung/Schadenshöhe");
}

TEST(RegisterCatalogue, DatesAndPlaceholders) {
    // Totals over every cell of every register. They pin the exact content of the catalogue.
    std::size_t dates = 0, placeholders = 0;
    for (const auto& r : DATA_REGISTER_BEISPIELE()) {
        // Set only for registers that have both review headings.
        std::optional<std::size_t> last, next;
        for (std::size_t i = 0; i < r.spalten.size(); ++i) {
            if (r.spalten[i] == "Letzte Prüfung") last = i;
            if (r.spalten[i] == "Nächste Prüfung") next = i;
        }
        for (std::size_t z = 0; z < r.beispiele.size(); ++z) {
            const auto& row = r.beispiele[z];
            for (auto cell : row) {
                if (strictDate(cell)) ++dates;
                if (isPlaceholder(cell)) ++placeholders;
                EXPECT_FALSE(cell.empty()) << "R" << r.nr << " Zeile " << z + 1;
            }
            // The order check runs only when both cells parse as strict dates, so a placeholder in
            // either cell skips that row.
            if (last && next) {
                auto l = strictDate(row[*last]), n = strictDate(row[*next]);
                if (l && n) {
                    EXPECT_LT(*l, *n) << "R" << r.nr << " Zeile " << z + 1;
                }
            }
        }
    }
    // Editing any cell so that it becomes or stops being a date or a placeholder changes these
    // totals.
    EXPECT_EQ(dates, 726u);
    EXPECT_EQ(placeholders, 81u);

    // In every register 10 row, the due and date columns must still hold their placeholders.
    const auto& r10 = reg(10);
    std::size_t faellig = col(r10, "Fälligkeit"), datum = col(r10, "Datum");
    for (const auto& row : r10.beispiele) {
        EXPECT_EQ(row[faellig], "[Fälligkeit]");
        EXPECT_EQ(row[datum], "[Datum]");
    }
    // Cases the strict reading must reject.
    for (const char* s : {"31.04.2026", "29.02.2026", "1.03.2026", "01.03.26", "01.03.2026 ", "2026-03-01"})
        EXPECT_FALSE(strictDate(s)) << s;
    // The accepting case: 2028 is a leap year.
    EXPECT_TRUE(strictDate("29.02.2028"));
}

TEST(RegisterCatalogue, RolesProcessesAndResources) {
    const auto& r2 = reg(2);
    bool scrm = false;
    for (const auto& row : r2.beispiele) scrm = scrm || row[0] == "SCRM-Owner (Lieferkettensicherheit)";
    EXPECT_TRUE(scrm);

    const auto& r6 = reg(6);
    std::set<std::string> r6Ids;
    ASSERT_EQ(r6.beispiele.size(), 12u);
    // The first six rows are WR-01..WR-06 with "wichtig"; the next six are KR-01..KR-06 with
    // "kritisch". For example, i = 7 gives "KR-" + twoDigits(7 % 6 + 1) = "KR-02".
    for (int i = 0; i < 12; ++i) {
        const auto& row = r6.beispiele[i];
        bool wichtig = i < 6;
        EXPECT_EQ(row[0], (wichtig ? "WR-" : "KR-") + twoDigits(i % 6 + 1));
        EXPECT_EQ(row[2], wichtig ? "wichtig" : "kritisch");
        // These five-character ids are what the register 5 dependency check looks up.
        r6Ids.insert(std::string(row[0]));
    }
    EXPECT_EQ(r6.beispiele[1][1], "MES FertigungsCockpit");
    EXPECT_EQ(r6.beispiele[1][col(r6, "MTA")], "8 h");

    const auto& r5 = reg(5);
    const std::regex mta(R"(^\d+ h$)");
    // These are found by their full heading text, so renaming a heading makes col throw.
    std::size_t einst = col(r5, "Einstufung (zentral/hohes Schadenpotenzial)");
    std::size_t mtaCol = col(r5, "MTA (max. tolerierbare Ausfallzeit)");
    std::size_t dep = col(r5, "Abhängige IT-Ressourcen");
    for (int i = 0; i < 7; ++i) {
        const auto& row = r5.beispiele[i];
        SCOPED_TRACE(std::string(row[0]));
        EXPECT_EQ(row[0], "PRZ-" + twoDigits(i + 1));
        EXPECT_TRUE(row[einst] == "zentral" || row[einst] == "hohes Schadenpotenzial");
        EXPECT_TRUE(std::regex_match(std::string(row[mtaCol]), mta));
        // Every comma-separated dependency names a resource of register 6 first.
        std::string deps(row[dep]);
        std::size_t start = 0;
        // Using <= means that a trailing comma yields an empty last part, which then fails the
        // lookup.
        while (start <= deps.size()) {
            std::size_t end = deps.find(',', start);
            std::string part = trim(deps.substr(start, end == std::string::npos ? std::string::npos : end - start));
            // "WR-01 MES, KR-03" splits into "WR-01 MES" and "KR-03", and the first five
            // characters of each must be a register 6 id. substr on a shorter part returns the
            // whole part.
            EXPECT_EQ(r6Ids.count(part.substr(0, 5)), 1u) << part;
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
}

TEST(RegisterCatalogue, RisksMatchRowByRowAndUseTheScale) {
    const auto& r9 = reg(9);
    const auto& r10 = reg(10);
    const std::set<std::string_view> stufen = {"niedrig", "mittel", "hoch"};
    std::size_t ew = col(r9, "Eintrittswahrscheinlichkeit"), aw = col(r9, "Auswirkung/Schadenshöhe");
    std::size_t rest9 = col(r9, "Restrisiko"), rest10 = col(r10, "Restrisiko");
    ASSERT_EQ(r9.beispiele.size(), 40u);
    ASSERT_EQ(r10.beispiele.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        // i = 0 gives "R-001" and i = 39 gives "R-040".
        std::string id = "R-0" + twoDigits(i + 1);
        EXPECT_EQ(r9.beispiele[i][0], id);
        EXPECT_EQ(r10.beispiele[i][0], id);
        EXPECT_EQ(stufen.count(r9.beispiele[i][ew]), 1u) << id;
        EXPECT_EQ(stufen.count(r9.beispiele[i][aw]), 1u) << id;
        EXPECT_EQ(stufen.count(r9.beispiele[i][rest9]), 1u) << id;
        // Rows of registers 9 and 10 are paired by position, so each residual risk must agree
        // between the two registers.
        EXPECT_EQ(r9.beispiele[i][rest9], r10.beispiele[i][rest10]) << id;
    }
}

TEST(RegisterCatalogue, KeyFiguresAndSuppliers) {
    const auto& r24 = reg(24);
    std::size_t bew = col(r24, "Bewertung (wirksam ja/nein)");
    ASSERT_EQ(r24.beispiele.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r24.beispiele[i][0], "KPI-" + twoDigits(i + 1));
        EXPECT_TRUE(r24.beispiele[i][bew] == "ja" || r24.beispiele[i][bew] == "nein");
    }

    std::set<std::string> keys;
    // Exactly seven distinct keys means that no two supplier names collide after trimming and
    // lowering.
    for (const auto& row : reg(27).beispiele) keys.insert(lowerDe(trim(row[0])));
    EXPECT_EQ(keys.size(), 7u);  // the lower-cased name keys the supplier assessments
    EXPECT_EQ(keys.count("secuwatch gmbh"), 1u);
    EXPECT_EQ(keys.count("systemhaus ostalb gmbh"), 1u);
}

// The first start adopts the library documents whose normalised title an R1 row carries.
std::string _docNorm(std::string_view s) {
    std::string t = lowerDe(trim(s));
    // Strips one trailing file extension, then a leading number with its separators. For example,
    // "01_leitlinie.docx" becomes "leitlinie".
    t = std::regex_replace(t, std::regex(R"(\.(md|html?|docx?|pdf|txt)$)"), "");
    t = std::regex_replace(t, std::regex(R"(^[0-9]+[_.\-\s]+)"), "");
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        unsigned char c = t[i];
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else if (c == 0xC3 && i + 1 < t.size()) {
            unsigned char n = t[i + 1];
            if (n == 0xA4 || n == 0xB6 || n == 0xBC || n == 0x9F) out += t.substr(i, 2);
            // Skips the second byte even when it is not kept, so it is never read as the start of
            // a pair.
            ++i;
        }
    }
    return out;
}

TEST(RegisterCatalogue, DocumentDirectoryNamesTheFirst49LibraryDocuments) {
    std::map<std::string, int> index;
    for (const auto& d : DATA_DOCS()) {
        // Title and file name both map to the document number. emplace keeps the first entry when
        // two keys collide.
        index.emplace(_docNorm(d.title), d.nr);
        index.emplace(_docNorm(d.file), d.nr);
    }
    const auto& r1 = reg(1);
    std::size_t titel = col(r1, "Dokumenttitel");
    std::set<int> named;
    std::vector<std::string_view> unmatched;
    for (const auto& row : r1.beispiele) {
        auto it = index.find(_docNorm(row[titel]));
        if (it == index.end()) {
            unmatched.push_back(row[titel]);
        } else {
            // insert reports false when a second row resolves to a document that is already named.
            EXPECT_TRUE(named.insert(it->second).second) << "doppelt: " << row[titel];
        }
    }
    // There are 49 distinct numbers with smallest 1 and largest 49, so together these checks
    // require exactly documents 1..49.
    ASSERT_EQ(named.size(), 49u);
    EXPECT_EQ(*named.begin(), 1);
    EXPECT_EQ(*named.rbegin(), 49);
    // Of the 50 rows, only one may stay unmatched, and its title must contain "Anleitung".
    ASSERT_EQ(unmatched.size(), 1u);
    EXPECT_NE(unmatched[0].find("Anleitung"), std::string_view::npos);
}

TEST(RegisterCatalogue, RegisterByNrComparesAsText) {
    EXPECT_EQ(registerByNr(9), &reg(9));
    struct Fall {
        const char* text;
        int nr;  // 0: none
    };
    // Surrounding whitespace is accepted. Leading zeros, signs, prefixes, suffixes, blanks and
    // numbers outside 1..32 yield null.
    const Fall faelle[] = {
        {"9", 9}, {" 9 ", 9}, {"\t27\n", 27}, {"1", 1}, {"32", 32},
        {"09", 0}, {"R9", 0}, {"9a", 0}, {"+9", 0}, {"-1", 0}, {"0", 0}, {"33", 0}, {"", 0}, {"  ", 0}, {"100", 0},
    };
    for (const auto& f : faelle) {
        const RegisterDef* r = registerByNr(std::string_view(f.text));
        if (f.nr) {
            ASSERT_NE(r, nullptr) << '"' << f.text << '"';
            EXPECT_EQ(r->nr, f.nr);
        } else {
            EXPECT_EQ(r, nullptr) << '"' << f.text << '"';
        }
    }
    // The integer overload also returns null for zero, for numbers above the last register and for
    // negatives.
    for (int n : {0, 33, -9}) EXPECT_EQ(registerByNr(n), nullptr);
}

}  // namespace
}  // namespace meridal
