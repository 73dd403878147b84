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
