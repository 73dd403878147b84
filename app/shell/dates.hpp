#pragma once
// The one date helper: civil dates from epoch milliseconds and the German display forms.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace meridal {

struct CivilDateTime {
    int year, month, day, hour, minute, second, millisecond;
};

CivilDateTime civilFromEpochMs(std::int64_t epochMs);          // UTC
std::int64_t epochMsFromCivil(const CivilDateTime& c);          // UTC
std::string fmtDateDE(const CivilDateTime& c);                  // "DD.MM.YYYY"
std::string fmtDateTimeShort(const CivilDateTime& c);           // "DD.MM.YYYY HH:MM"
std::string isoDate(const CivilDateTime& c);                    // "YYYY-MM-DD"
std::string isoTimestamp(std::int64_t epochMs);                 // "YYYY-MM-DDTHH:MM:SS.mmmZ"

}  // namespace meridal

namespace meridal {
// "YYYY-MM-DDTHH:MM[:SS[.mmm]]Z" or with an offset; nullopt for anything else.
std::optional<std::int64_t> parseIsoTimestamp(std::string_view s);
// Local wall time of an epoch instant for a UTC offset in minutes.
CivilDateTime localCivil(std::int64_t epochMs, int utcOffsetMinutes);
std::string fmtTimeHMS(const CivilDateTime& c);                 // "HH:MM:SS"
}  // namespace meridal

namespace meridal {
// A calendar day without a time: day arithmetic counts days, so a 23- or 25-hour day (a
// clock change) can never move a date.
struct CivilDate {
    int year = 1970, month = 1, day = 1;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

std::int64_t daysFromCivilDate(const CivilDate& d);  // days since 1970-01-01
CivilDate civilDateFromDays(std::int64_t days);
bool civilDateExists(int year, int month, int day);
CivilDate addDays(const CivilDate& d, std::int64_t n);
std::int64_t daysBetween(const CivilDate& from, const CivilDate& to);  // to − from
// The same day a year later; 29 February becomes 1 March.
CivilDate plusOneYear(const CivilDate& d);
// The local calendar day of an instant (UTC offset in minutes, east positive).
CivilDate localDate(std::int64_t epochMs, int utcOffsetMinutes);
std::string fmtDateDE(const CivilDate& d);  // "DD.MM.YYYY"
std::string compactDate(const CivilDate& d);  // "YYYYMMDD"

// A date as people type it into a register cell, read from the start of the trimmed text:
// D.M.YY or D.M.YYYY (two-digit years below 70 are 20YY, else 19YY), else YYYY-M-D, each
// ending the text or followed by a character that is no letter, digit or "_" — so
// "01.01.2026 (jährlich)" is read and "01.01.202" is not. The day must exist.
std::optional<CivilDate> parseFristDate(std::string_view text);
// Today in a year, "DD.MM.YYYY": the date written by "Geprüft" and the deadline reset.
std::string fristTodayPlusYear(std::int64_t nowMs, int utcOffsetMinutes);

// Calendar weeks: weeks start on Monday (a Sunday belongs to the week before).
int weekdayMonday0(const CivilDate& d);  // Monday 0 … Sunday 6
CivilDate mondayOf(const CivilDate& d);
std::string isoDate(const CivilDate& d);  // "YYYY-MM-DD"
// Exactly "YYYY-MM-DD" of a day that exists; nothing else.
std::optional<CivilDate> parseIsoDate(std::string_view text);
// ISO-8601 week: the Thursday of the date's week decides the week-based year.
struct IsoWeek {
    int week = 1, year = 1970;
};
IsoWeek isoWeek(const CivilDate& d);
std::string isoWeekLabel(const CivilDate& d);  // "KW 01/2027"
}  // namespace meridal
