/*
 * Checks the validators that turn an argument string into a checked value or a fixed message. They
 * cover dates as YYYY-MM-DD, prices, SLUG=PRICE package prices and KEY=VALUE pairs. In each table,
 * nullopt means the call must fail with that reader's shared message.
 */
#include "cli/value_parsers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace folimar::cli {
namespace {

// These messages are shared by the price and package tables, because a package whose price part is
// bad reports the price message, not the package one.
const std::string price_message = "must be a price such as 9.99";
const std::string package_message = "must be SLUG=PRICE, such as book=4.99";

TEST(ValidateDate, GivesTheCanonicalDateOrTheMessage) {
    struct Case {
        const char* input;
        std::optional<std::string> result;
    };
    // Each field has a fixed width of four, two and two characters, and a sign counts toward that
    // width. So "+3" is a valid month, "+026" comes back zero-padded, and "-001" keeps its sign.
    // Month lengths and leap years are checked: 2024-02-29 passes and 2025-02-29 fails.
    const Case cases[] = {
        {"2024-02-29", "2024-02-29"},
        {"2026-05-31", "2026-05-31"},
        // Written with "+" fields, the day comes back in the form later
        // commands send and compare as text.
        {"2026-+3-01", "2026-03-01"},
        {"2026-03-+1", "2026-03-01"},
        {"+026-03-01", "0026-03-01"},
        {"-001-01-01", "-001-01-01"},
        {"2025-02-29", std::nullopt},
        {"2025-04-31", std::nullopt},
        {"2025-13-01", std::nullopt},
        {"2025-00-10", std::nullopt},
        {"2025-01-00", std::nullopt},
        {"2025-1-1", std::nullopt},
        {"2025/01/01", std::nullopt},
        {"20250101", std::nullopt},
        {" 2025-01-01", std::nullopt},
        {"2025-01-01 ", std::nullopt},
        {"2025-01-01T00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto result = validate_date(c.input);
        if (c.result) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, *c.result);
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), "must be a date as YYYY-MM-DD");
        }
    }
}

TEST(ParsePrice, ReadsFiniteNonNegativeNumbers) {
    struct Case {
        const char* input;
        std::optional<double> price;
    };
    // Any number of leading dollar signs may come before an optional sign and the number.
    // Negatives other than zero, infinities, NaN, hex, digit separators and surrounding spaces are
    // refused. Underflow to zero is accepted, as is the subnormal 1e-310, but overflow such as
    // 1e999 is not, even when written as a tiny mantissa times 1e999.
    const Case cases[] = {
        {"9.99", 9.99},
        {"$9.99", 9.99},
        {"$$9.99", 9.99},
        {"+0", 0.0},
        {"-0", 0.0},
        {"$-0", 0.0},
        {"1e3", 1000.0},
        {"1E+3", 1000.0},
        {"1e-999", 0.0},
        {"1e-310", 1e-310},
        {"5.", 5.0},
        {".5", 0.5},
        {"+.5", 0.5},
        {"0.001", 0.001},
        {"1e308", 1e308},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"", std::nullopt},
        {"$", std::nullopt},
        {".", std::nullopt},
        {"1,50", std::nullopt},
        {"1_000", std::nullopt},
        {"0x10", std::nullopt},
        {"-5", std::nullopt},
        {"$-5", std::nullopt},
        {"-$5", std::nullopt},
        {"inf", std::nullopt},
        {"Infinity", std::nullopt},
        {"NaN", std::nullopt},
        {"1e999", std::nullopt},
        {"5$", std::nullopt},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {"--5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-1e-999", 0.0},
        {"0.0000000000000000000000000000001e999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto result = parse_price(c.input);
        if (c.price) {
            ASSERT_TRUE(result.has_value()) << result.error();
            EXPECT_EQ(*result, *c.price);
        } else {
            ASSERT_FALSE(result.has_value()) << *result;
            EXPECT_EQ(result.error(), price_message);
        }
    }
}

TEST(ParsePrice, KeepsANegativeZero) {
    // "-0" passes the non-negative check yet keeps its sign bit, though it still compares equal to
    // 0.0.
    const auto zero = parse_price("-0");
    ASSERT_TRUE(zero.has_value());
    EXPECT_TRUE(std::signbit(*zero));
}

TEST(ParsePackagePrice, SplitsAtTheFirstEquals) {
    struct Case {
        const char* input;
        std::optional<std::pair<std::string, double>> pair;
        std::string message;
    };
    // Only the first '=' splits, so in "a=b=1" the price part is "b=1" and fails as a price. A
    // missing '=' or an empty slug gives the package message, and anything wrong after the '='
    // gives the price message. Spaces inside the slug are kept.
    const Case cases[] = {
        {"book=4.99", std::pair<std::string, double>("book", 4.99), ""},
        {"book=$4.99", std::pair<std::string, double>("book", 4.99), ""},
        {"my book=1", std::pair<std::string, double>("my book", 1.0), ""},
        {"book", std::nullopt, package_message},
        {"=4.99", std::nullopt, package_message},
        {"book=", std::nullopt, price_message},
        {"book=cheap", std::nullopt, price_message},
        {"a=b=1", std::nullopt, price_message},
        {"book=-1", std::nullopt, price_message},
        {"book=4.99,bundle=9", std::nullopt, price_message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto result = parse_package_price(c.input);
        if (c.pair) {
            ASSERT_TRUE(result.has_value()) << result.error();
            EXPECT_EQ(*result, *c.pair);
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), c.message);
        }
    }
}

TEST(ParseKeyValue, SplitsAtTheFirstEqualsWithoutTrimming) {
    using Pair = std::pair<std::string, std::string>;
    struct Case {
        const char* input;
        std::optional<Pair> pair;
    };
    // Unlike with package prices, the value may be empty, but an empty key is still refused.
    const Case cases[] = {
        {"a=1", Pair("a", "1")},     {"b=", Pair("b", "")},
        {"a=x=y", Pair("a", "x=y")}, {" k = v ", Pair(" k ", " v ")},
        {"=1", std::nullopt},        {"a", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto result = parse_key_value(c.input);
        if (c.pair) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, *c.pair);
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), "must be KEY=VALUE");
        }
    }
}

}  // namespace
}  // namespace folimar::cli
