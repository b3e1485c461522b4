/*
 * Converts between Gregorian dates and signed day counts, with day 0 at 1970-01-01, and between
 * day counts and YYYY-MM-DD text. days_from_civil and civil_from_days are inverses built on
 * 400-year eras of 146097 days with years counted from March, so a leap day falls at a year's end.
 * parse_date uses that round trip to refuse impossible days, and format_date writes text
 * parse_date reads back for years -999 to 9999.
 */
#include "time/date.hpp"

#include <cstdio>

namespace folimar::time {
namespace {

// Division rounding towards minus infinity, which the era arithmetic needs
// for days and years before the epoch.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division truncates toward zero; floor_div(-1, 400) first gives 0 and is lowered to -1,
    // putting year -1 in the era before year 0.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a field of the date: all digits, or a leading "+" (and "-" when
// signed) followed by digits.
std::optional<std::int64_t> read_field(std::string_view field, bool allow_minus) {
    bool negative = false;
    if (!field.empty() && (field[0] == '+' || (allow_minus && field[0] == '-'))) {
        negative = field[0] == '-';
        field.remove_prefix(1);
    }
    if (field.empty()) return std::nullopt;
    // Fields are at most four characters, so the value can't overflow.
    std::int64_t value = 0;
    for (char c : field) {
        if (!is_digit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    // Years start in March, so January and February belong to the year before.
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;
    // Months are indexed from March as 0; (153 * m + 2) / 5 gives the days before each, e.g. 31
    // for April.
    const std::int64_t doy = (153 * ((static_cast<std::int64_t>(month) + 9) % 12) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era 4 and day of era 135080 give 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

CivilDate civil_from_days(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Removing the era's leap days from the day of era gives the year of era, 0 to 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    // mp 10 and 11 are January and February, which belong to the following year.
    const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return CivilDate{year, month, day};
}

std::optional<std::int64_t> parse_date(std::string_view text) {
    // Only the exact ten-character shape is read; a signed year such as -001 still fills the four
    // year characters.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = read_field(text.substr(0, 4), true);
    const auto month = read_field(text.substr(5, 2), false);
    const auto day = read_field(text.substr(8, 2), false);
    if (!year || !month || !day) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
    const auto m = static_cast<unsigned>(*month);
    const auto d = static_cast<unsigned>(*day);
    const std::int64_t days = days_from_civil(*year, m, d);
    // Day 29 of month 2 in year 2023 converts to the count of March 1 and fails the round trip, as
    // does day 31 of a 30-day month.
    if (civil_from_days(days) != CivilDate{*year, m, d}) return std::nullopt;
    return days;
}

std::string format_date(std::int64_t days) {
    const CivilDate date = civil_from_days(days);
    char buffer[48];
    // Negative years print as a minus and three digits, so year -1 becomes "-001-...", the form
    // parse_date accepts.
    if (date.year >= 0) {
        std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u", static_cast<long long>(date.year), date.month,
                      date.day);
    } else {
        std::snprintf(buffer, sizeof buffer, "-%03lld-%02u-%02u", static_cast<long long>(-date.year), date.month,
                      date.day);
    }
    return buffer;
}

}  // namespace folimar::time
