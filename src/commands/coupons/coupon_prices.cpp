/*
 * Turns the price and date options into what the coupon mutations send. Price pairs from
 * collect_prices are resolved against the book's packages, kept as CouponPackage entries and
 * written as the $packages array. option_day parses dates into day numbers, and the timestamp
 * helpers turn those back into the strings that $startDate and $endDate take.
 */
#include "commands/coupons/coupon_prices.hpp"

#include <chrono>

#include "json/nullable.hpp"
#include "text/join.hpp"
#include "time/date.hpp"

namespace folimar::commands::coupons {

using json::Json;

std::optional<std::vector<PricePair>> collect_prices(const cli::Prices& prices) {
    if (prices.price) return std::vector<PricePair>{{"book", *prices.price}};
    if (!prices.package.empty()) return prices.package;
    return std::nullopt;
}

Result<std::pair<std::string, double>> resolve_package(std::string_view slug,
                                                       const std::vector<BookPackage>& packages,
                                                       const PricePair& pair) {
    // Scans the packages in the book's order. The first package whose slug matches wins, and its
    // id takes the slug's place.
    for (const BookPackage& package : packages) {
        if (package.slug == pair.first) return std::pair<std::string, double>(package.id, pair.second);
    }
    // With no match, the hint lists every slug of the book; for example, packages basic and pro
    // give "Its packages: basic, pro."
    std::vector<std::string> slugs;
    slugs.reserve(packages.size());
    for (const BookPackage& package : packages) slugs.push_back(package.slug);
    std::string message(slug);
    message.append(" has no package called ").append(pair.first).append(".");
    std::string hint = "Its packages: ";
    hint.append(text::join(slugs, ", ")).append(".");
    return fail(CommandError{std::move(message), std::move(hint), ErrorKind::usage});
}

Json build_packages_variable(const std::vector<CouponPackage>& entries) {
    Json packages = Json::array();
    for (const CouponPackage& entry : entries) {
        Json object{{"id", entry.id}, {"include", true}, {"price", json::finite_or_null(entry.price)}};
        // Credits are added only when they are set, so a new entry's object holds just id, include
        // and price.
        if (entry.book_credits) object["bookCredits"] = *entry.book_credits;
        if (entry.course_credits) object["courseCredits"] = *entry.course_credits;
        packages.push_back(std::move(object));
    }
    return packages;
}

std::int64_t today_utc_day(System& system) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(system.now().time_since_epoch()).count();
    // Counts whole days since the epoch, rounded down, so 90000 seconds gives day 1. A negative
    // count is clamped to day 0.
    return seconds < 0 ? 0 : seconds / 86400;
}

Result<std::int64_t> option_day(std::string_view option, std::string_view text) {
    if (const auto day = time::parse_date(text)) return *day;
    std::string message(option);
    message.append(" must be a date as YYYY-MM-DD.");
    return fail(usage_error(std::move(message)));
}

std::string start_timestamp(std::int64_t day) {
    return time::format_date(day) + "T00:00:00Z";
}

std::string end_timestamp(std::int64_t day) {
    return time::format_date(day) + "T23:59:59Z";
}

}  // namespace folimar::commands::coupons
