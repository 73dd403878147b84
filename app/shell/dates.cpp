#include "shell/dates.hpp"

#include <cstdio>

namespace meridal {
namespace {
// Days since 1970-01-01 ↔ proleptic Gregorian date (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}
}  // namespace

CivilDateTime civilFromEpochMs(std::int64_t ms) {
    std::int64_t days = ms / 86400000;
    std::int64_t rest = ms % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    CivilDateTime c{};
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(rest / 3600000);
    c.minute = static_cast<int>(rest / 60000 % 60);
    c.second = static_cast<int>(rest / 1000 % 60);
    c.millisecond = static_cast<int>(rest % 1000);
    return c;
}

std::int64_t epochMsFromCivil(const CivilDateTime& c) {
    return daysFromCivil(c.year, unsigned(c.month), unsigned(c.day)) * 86400000 + c.hour * 3600000LL +
           c.minute * 60000LL + c.second * 1000LL + c.millisecond;
}

std::string fmtDateDE(const CivilDateTime& c) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d", c.day, c.month, c.year);
    return b;
}

std::string fmtDateTimeShort(const CivilDateTime& c) {
    char b[24];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d %02d:%02d", c.day, c.month, c.year, c.hour, c.minute);
    return b;
}

std::string isoDate(const CivilDateTime& c) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", c.year, c.month, c.day);
    return b;
}

std::string isoTimestamp(std::int64_t ms) {
    const auto c = civilFromEpochMs(ms);
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", c.year, c.month, c.day, c.hour, c.minute,
                  c.second, c.millisecond);
    return b;
}

}  // namespace meridal

namespace meridal {

std::optional<std::int64_t> parseIsoTimestamp(std::string_view s) {
    auto digits = [&](std::size_t pos, std::size_t n, int& out) {
        if (pos + n > s.size()) return false;
        out = 0;
        for (std::size_t i = pos; i < pos + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    CivilDateTime c{};
    if (!digits(0, 4, c.year) || s.size() < 16 || s[4] != '-' || !digits(5, 2, c.month) || s[7] != '-' ||
        !digits(8, 2, c.day) || (s[10] != 'T' && s[10] != ' ') || !digits(11, 2, c.hour) || s[13] != ':' ||
        !digits(14, 2, c.minute))
        return std::nullopt;
    std::size_t i = 16;
    if (i < s.size() && s[i] == ':') {
        if (!digits(i + 1, 2, c.second)) return std::nullopt;
        i += 3;
        if (i < s.size() && s[i] == '.') {
            std::size_t j = i + 1;
            int ms = 0, n = 0;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
                if (n < 3) ms = ms * 10 + (s[j] - '0');
                ++n;
                ++j;
            }
            if (n == 0) return std::nullopt;
            while (n < 3) { ms *= 10; ++n; }
            c.millisecond = ms;
            i = j;
        }
    }
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.hour > 23 || c.minute > 59 || c.second > 60)
        return std::nullopt;
    std::int64_t offsetMin = 0;
    if (i < s.size() && s[i] == 'Z') {
        ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        int hh = 0, mm = 0;
        if (!digits(i + 1, 2, hh)) return std::nullopt;
        std::size_t j = i + 3;
        if (j < s.size() && s[j] == ':') ++j;
        if (!digits(j, 2, mm)) return std::nullopt;
        offsetMin = (s[i] == '-' ? -1 : 1) * (hh * 60 + mm);
        i = j + 2;
    } else {
        return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return epochMsFromCivil(c) - offsetMin * 60000;
}

CivilDateTime localCivil(std::int64_t epochMs, int utcOffsetMinutes) {
    return civilFromEpochMs(epochMs + std::int64_t(utcOffsetMinutes) * 60000);
}

std::string fmtTimeHMS(const CivilDateTime& c) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", c.hour, c.minute, c.second);
    return b;
}

}  // namespace meridal
