/*
 * Tests the pure helpers behind coupon commands. collect_prices gathers price and package pairs,
 * and resolve_package matches a pair to one of the book's packages. build_packages_variable writes
 * the packages input, and today_utc_day turns the clock into a date. option_day parses date
 * options, which start_timestamp and end_timestamp render.
 */
#include "commands/coupons/coupon_prices.hpp"

#include <gtest/gtest.h>

#include "support/fake_system.hpp"
#include "support/printers.hpp"
#include "time/date.hpp"

namespace folimar::commands::coupons {
namespace {

using json::Json;

TEST(CollectPrices, PriceWinsThenPackagesInOrder) {
    // A bare price wins and becomes a single pair for the package "book"; the listed packages are
    // then ignored.
    EXPECT_EQ(collect_prices({5.0, {{"ebook", 3.0}}}), (std::vector<PricePair>{{"book", 5.0}}));
    // Without a price, the packages are kept in the given order and a repeated name is not merged.
    EXPECT_EQ(collect_prices({std::nullopt, {{"book", 4.0}, {"book", 5.0}}}),
              (std::vector<PricePair>{{"book", 4.0}, {"book", 5.0}}));
    // Nothing given at all yields no pairs rather than an empty list.
    EXPECT_EQ(collect_prices({}), std::nullopt);
}

TEST(ResolvePackage, ExactSlugOrTheListOfPackages) {
    const std::vector<BookPackage> packages{{"p1", "book"}, {"p2", "bundle"}, {"p3", "book"}};
    // p1 and p3 are both called "book", and the first one, p1, is chosen.
    EXPECT_EQ(resolve_package("my-book", packages, {"book", 4.0}).value(),
              (std::pair<std::string, double>{"p1", 4.0}));
    const auto wrong_case = resolve_package("my-book", packages, {"Book", 4.0});
    ASSERT_FALSE(wrong_case.has_value());
    // Matching is case-sensitive, so "Book" fails. The hint lists every package name in order,
    // with duplicates.
    EXPECT_EQ(wrong_case.error(), (CommandError{"my-book has no package called Book.",
                                                "Its packages: book, bundle, book.", ErrorKind::usage}));
    const auto none = resolve_package("my-book", {}, {"book", 4.0});
    ASSERT_FALSE(none.has_value());
    // With no packages the list in the hint is empty and the full stop follows directly.
    EXPECT_EQ(none.error().hint, "Its packages: .");
}

TEST(BuildPackagesVariable, CreditsOnlyWhenPresent) {
    // Each entry holds an id, a price, book credits and course credits, and the last three may be
    // absent.
    const std::vector<CouponPackage> entries{
        {"p1", 4.99, 1, std::nullopt},
        {"p2", 0.0, std::nullopt, 2},
        {"p3", std::nullopt, std::nullopt, std::nullopt},
        {"p4", std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt}};
    // A credits key is written only when that credit is present. A missing or NaN price becomes
    // null, while 0.0 stays 0.0. Every entry gets include true.
    EXPECT_EQ(json::compact(build_packages_variable(entries)),
              R"([{"bookCredits":1,"id":"p1","include":true,"price":4.99},)"
              R"({"courseCredits":2,"id":"p2","include":true,"price":0.0},)"
              R"({"id":"p3","include":true,"price":null},{"id":"p4","include":true,"price":null}])");
    EXPECT_EQ(build_packages_variable({}), Json::array());
}

TEST(TodayUtc, DaysFromTheClock) {
    struct Case {
        std::int64_t seconds;
        std::string date;
    };
    // 86399 is the last second of the first day, so it still gives 1970-01-01. Clocks before 1970
    // are clamped to that same day, however far back they are.
    const Case cases[] = {
        {1'700'000'000, "2023-11-14"},
        {86'399, "1970-01-01"},
        {-5, "1970-01-01"},  // a clock before 1970
        {-4'000'000'000, "1970-01-01"},
        {4'102'444'800, "2100-01-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        testing::FakeSystem system;
        system.clock = WallClock::time_point(std::chrono::seconds(c.seconds));
        EXPECT_EQ(time::format_date(today_utc_day(system)), c.date);
    }
}

TEST(OptionDay, EveryFormTheDateCheckTakesGivesTheCanonicalTimestamp) {
    struct Case {
        std::string typed;
        std::string start;
    };
    const Case cases[] = {
        {"2025-03-05", "2025-03-05T00:00:00Z"}, {"2025-+3-+5", "2025-03-05T00:00:00Z"},
        {"+999-12-31", "0999-12-31T00:00:00Z"}, {"0000-01-01", "0000-01-01T00:00:00Z"},
        {"-001-06-01", "-001-06-01T00:00:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto day = option_day("--start", c.typed);
        ASSERT_TRUE(day.has_value());
        EXPECT_EQ(start_timestamp(*day), c.start);
    }
    // The end of a day is 23:59:59. 2024 is a leap year, so February 29 is accepted.
    EXPECT_EQ(end_timestamp(option_day("--end", "2024-02-29").value()), "2024-02-29T23:59:59Z");
    const auto bad = option_day("--end", "2025-02-30");
    ASSERT_FALSE(bad.has_value());
    // An impossible day fails with a usage error that names the option it came from.
    EXPECT_EQ(bad.error(), usage_error("--end must be a date as YYYY-MM-DD."));
}

}  // namespace
}  // namespace folimar::commands::coupons
