#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folimar::time {

// A day in the proleptic Gregorian calendar, year 0 and negative years included.
struct CivilDate {
    std::int64_t year = 1970;
    unsigned month = 1;  // 1 to 12
    unsigned day = 1;    // 1 to 31

    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Days since 1970-01-01 (that day is 0). Month and day need not form a real
// date: a day past the month's end carries into the next month.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);

// The inverse of days_from_civil.
CivilDate civil_from_days(std::int64_t days);

// Reads "YYYY-MM-DD" (exactly 10 bytes, "-" at bytes 4 and 7) into a day
// number; nothing when the text is not a real calendar day. The year may
// also be a sign and three digits, a month or day "+" and one digit.
std::optional<std::int64_t> parse_date(std::string_view text);

// The day written as "YYYY-MM-DD" with a zero-padded four-digit year; years
// outside 0 to 9999 keep their sign and digits.
std::string format_date(std::int64_t days);

}  // namespace folimar::time
