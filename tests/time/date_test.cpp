/*
 * Tests conversion between dates and day numbers counted from 1970-01-01, proleptic Gregorian with
 * a year 0. It also covers strict parsing of YYYY-MM-DD text with fixed field widths, and
 * formatting back to canonical text.
 */
#include "time/date.hpp"

#include <gtest/gtest.h>

namespace folimar::time {
namespace {

TEST(ParseDate, TableOfCases) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> days;
    };
    // Leap years follow the century rule: 2000-02-29 is accepted and 1900-02-29 is not. The rows
    // also show that a '+' may fill a field's first place ("+024", "-+1"), while a space or a
    // second '-' may not. A leading '-' makes the year negative: "-001" is 365 days before year 0.
    const Case cases[] = {
        {"1970-01-01", 0},          {"2024-02-29", 19782},      {"2000-02-29", 11016},
        {"9999-12-31", 2932896},    {"0000-01-01", -719528},    {"1969-12-31", -1},
        {"2000-03-01", 11017},      {"2024-+1-+5", 19727},      {"2024-01-05", 19727},
        {"-001-01-01", -719893},    {"2023-02-29", std::nullopt}, {"1900-02-29", std::nullopt},
        {"2024-04-31", std::nullopt}, {"2024-13-01", std::nullopt}, {"2024-00-10", std::nullopt},
        {"2024-01-00", std::nullopt}, {"2024-01-45", std::nullopt}, {"2024-1-01", std::nullopt},
        {"2024-01-011", std::nullopt}, {"2024/01/01", std::nullopt}, {"2024-01- 1", std::nullopt},
        {" 024-01-01", std::nullopt}, {"2024--1-01", std::nullopt}, {"2024-01--1", std::nullopt},
        {"+024-01-01", days_from_civil(24, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_date(c.text), c.days);
    }
}

TEST(Dates, CivilRoundTripAndCanonicalText) {
    for (std::int64_t days : {-719528LL, -1LL, 0LL, 11016LL, 19782LL, 2932896LL}) {
        const CivilDate date = civil_from_days(days);
        EXPECT_EQ(days_from_civil(date.year, date.month, date.day), days);
    }
    // Formatting pads every field, so a parsed "+3" month prints as "03" and year -1 prints as
    // "-001".
    EXPECT_EQ(format_date(19727), "2024-01-05");
    EXPECT_EQ(format_date(*parse_date("2026-+3-01")), "2026-03-01");
    EXPECT_EQ(format_date(*parse_date("0000-01-01")), "0000-01-01");
    EXPECT_EQ(format_date(*parse_date("-001-01-01")), "-001-01-01");
    // A day past the month's end carries into the next month.
    EXPECT_EQ(days_from_civil(2024, 1, 32), days_from_civil(2024, 2, 1));
}

}  // namespace
}  // namespace folimar::time
