#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "base/system.hpp"
#include "cli/args/coupons.hpp"
#include "json/json.hpp"

namespace folimar::commands::coupons {

// (package slug, price) as the options give it.
using PricePair = std::pair<std::string, double>;

// A package of the book: its id and slug.
struct BookPackage {
    std::string id;
    std::string slug;
};

// One package price of a coupon, as $packages sends it.
struct CouponPackage {
    std::string id;
    std::optional<double> price;
    std::optional<std::int64_t> book_credits;
    std::optional<std::int64_t> course_credits;
};

// --price as the pair ("book", AMOUNT), winning over --package; else the
// --package pairs in order; else nothing.
std::optional<std::vector<PricePair>> collect_prices(const cli::Prices& prices);

// The first of the book's packages whose slug is the pair's, byte for byte:
// (its id, the pair's price). Otherwise "{slug} has no package called
// {package}." with the hint "Its packages: {list}." (Usage).
Result<std::pair<std::string, double>> resolve_package(std::string_view slug,
                                                       const std::vector<BookPackage>& packages,
                                                       const PricePair& pair);

// The $packages array: {"id", "include": true, "price"} per entry, price
// null when absent or not finite, the credits only when the entry has them.
json::Json build_packages_variable(const std::vector<CouponPackage>& entries);

// Today's day number in UTC; an instant before 1970 counts as 1970-01-01.
std::int64_t today_utc_day(System& system);

// The day of a "YYYY-MM-DD" option (in any form the date check accepts),
// or a usage error naming the option for a text that is no date.
Result<std::int64_t> option_day(std::string_view option, std::string_view text);

// What $startDate and $endDate say for a day: "{date}T00:00:00Z" and
// "{date}T23:59:59Z", the date in its canonical form.
std::string start_timestamp(std::int64_t day);
std::string end_timestamp(std::int64_t day);

}  // namespace folimar::commands::coupons
