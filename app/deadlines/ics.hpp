#pragma once
// Calendar files (iCalendar) from deadline items: one all-day event per deadline with a
// display reminder seven days before, CR LF lines folded at 75 octets, UTF-8 without BOM.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "deadlines/deadlines.hpp"

namespace meridal {

std::string icsEsc(std::string_view text);
// Cut into pieces of whole UTF-8 characters: at most 75 octets, then 74 after CR LF + space.
std::string icsFold(std::string_view line);
// "reg-row-col-date-<time base 36><random>@korvant-nis2", reduced to safe characters.
std::string icsUid(const FristItem& item, std::int64_t nowMs, std::string_view random36);
// `stamp` as "YYYYMMDDTHHMMSSZ".
std::string fristIcsEvent(const FristItem& item, std::string_view stamp, std::string_view uid);
// The whole file; `uids` one per item.
std::string fristIcs(const std::vector<FristItem>& items, std::int64_t nowMs, const std::vector<std::string>& uids);
std::string icsStamp(std::int64_t nowMs);
std::string fristIcsFileName(const FristItem& item);
inline constexpr const char* FRIST_ICS_ALL_NAME = "NIS2-Fristen_alle.ics";
inline constexpr const char* ICS_MIME = "text/calendar;charset=utf-8";

std::string base36(std::uint64_t v);

}  // namespace meridal
