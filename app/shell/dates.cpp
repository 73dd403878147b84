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

namespace meridal {

std::int64_t daysFromCivilDate(const CivilDate& d) { return daysFromCivil(d.year, unsigned(d.month), unsigned(d.day)); }

CivilDate civilDateFromDays(std::int64_t days) {
    CivilDate d;
    civilFromDays(days, d.year, d.month, d.day);
    return d;
}

bool civilDateExists(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    const CivilDate back = civilDateFromDays(daysFromCivil(year, unsigned(month), unsigned(day)));
    return back.year == year && back.month == month && back.day == day;
}

CivilDate addDays(const CivilDate& d, std::int64_t n) { return civilDateFromDays(daysFromCivilDate(d) + n); }

std::int64_t daysBetween(const CivilDate& from, const CivilDate& to) { return daysFromCivilDate(to) - daysFromCivilDate(from); }

CivilDate plusOneYear(const CivilDate& d) {
    if (d.month == 2 && d.day == 29) return {d.year + 1, 3, 1};
    return {d.year + 1, d.month, d.day};
}

CivilDate localDate(std::int64_t epochMs, int utcOffsetMinutes) {
    const auto c = localCivil(epochMs, utcOffsetMinutes);
    return {c.year, c.month, c.day};
}

std::string fmtDateDE(const CivilDate& d) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.day, d.month, d.year);
    return b;
}

std::string compactDate(const CivilDate& d) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d%02d%02d", d.year, d.month, d.day);
    return b;
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// A "word" character in the sense of a regular expression's \w.
bool isWordChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// The run of digits at `i`: its value and length (at most 9 digits are summed).
std::size_t digitRun(std::string_view s, std::size_t i, int& value) {
    std::size_t n = 0;
    value = 0;
    while (i + n < s.size() && isDigit(s[i + n])) {
        if (n < 9) value = value * 10 + (s[i + n] - '0');
        ++n;
    }
    return n;
}
bool endsToken(std::string_view s, std::size_t i) { return i >= s.size() || !isWordChar(s[i]); }
}  // namespace

std::optional<CivilDate> parseFristDate(std::string_view text) {
    // Trimmed in place: this runs for every cell of every deadline column.
    constexpr std::string_view ws = " \t\r\n\f\v";
    const auto from = text.find_first_not_of(ws);
    if (from == std::string_view::npos) return std::nullopt;
    const std::string_view s = text.substr(from, text.find_last_not_of(ws) - from + 1);
    int a = 0, b = 0, c = 0;
    const std::size_t n1 = digitRun(s, 0, a);
    if (n1 >= 1 && n1 <= 2 && n1 < s.size() && s[n1] == '.') {
        const std::size_t p2 = n1 + 1;
        const std::size_t n2 = digitRun(s, p2, b);
        if (n2 >= 1 && n2 <= 2 && p2 + n2 < s.size() && s[p2 + n2] == '.') {
            const std::size_t p3 = p2 + n2 + 1;
            const std::size_t n3 = digitRun(s, p3, c);
            if ((n3 == 2 || n3 == 4) && endsToken(s, p3 + n3)) {
                const int year = n3 == 2 ? (c < 70 ? 2000 + c : 1900 + c) : c;
                if (civilDateExists(year, b, a)) return CivilDate{year, b, a};
                return std::nullopt;
            }
        }
    }
    if (n1 == 4 && n1 < s.size() && s[n1] == '-') {
        const std::size_t p2 = n1 + 1;
        const std::size_t n2 = digitRun(s, p2, b);
        if (n2 >= 1 && n2 <= 2 && p2 + n2 < s.size() && s[p2 + n2] == '-') {
            const std::size_t p3 = p2 + n2 + 1;
            const std::size_t n3 = digitRun(s, p3, c);
            if (n3 >= 1 && n3 <= 2 && endsToken(s, p3 + n3) && civilDateExists(a, b, c)) return CivilDate{a, b, c};
        }
    }
    return std::nullopt;
}

std::string fristTodayPlusYear(std::int64_t nowMs, int utcOffsetMinutes) {
    return fmtDateDE(plusOneYear(localDate(nowMs, utcOffsetMinutes)));
}


int weekdayMonday0(const CivilDate& d) {
    // 1970-01-01 was a Thursday.
    return int(((daysFromCivilDate(d) + 3) % 7 + 7) % 7);
}

CivilDate mondayOf(const CivilDate& d) { return addDays(d, -weekdayMonday0(d)); }

std::string isoDate(const CivilDate& d) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year, d.month, d.day);
    return b;
}

std::optional<CivilDate> parseIsoDate(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    int v[3] = {0, 0, 0};
    const std::size_t from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = from[k]; i < from[k] + len[k]; ++i) {
            if (s[i] < '0' || s[i] > '9') return std::nullopt;
            v[k] = v[k] * 10 + (s[i] - '0');
        }
    if (!civilDateExists(v[0], v[1], v[2])) return std::nullopt;
    return CivilDate{v[0], v[1], v[2]};
}

IsoWeek isoWeek(const CivilDate& d) {
    const CivilDate thursday = addDays(mondayOf(d), 3);
    const std::int64_t dayOfYear = daysBetween(CivilDate{thursday.year, 1, 1}, thursday);
    return {int(dayOfYear / 7) + 1, thursday.year};
}

std::string isoWeekLabel(const CivilDate& d) {
    const IsoWeek w = isoWeek(d);
    char b[24];
    std::snprintf(b, sizeof b, "KW %02d/%d", w.week, w.year);
    return b;
}

}  // namespace meridal
