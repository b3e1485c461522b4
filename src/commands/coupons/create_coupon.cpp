/*
 * Creates a coupon for a book. All option checks come first: a price must be given and the end day
 * may not be before the start day, so bad input fails before any request. Then one query fetches
 * the book's id and packages, and each price pair becomes a package id. The create mutation is
 * sent next, and show_changed_coupon reads the new coupon back by its code and shows it.
 */
#include "commands/coupons/create_coupon.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/coupons/coupon_prices.hpp"
#include "commands/coupons/show_coupon.hpp"
#include "graphql/author_book.hpp"
#include "graphql/mutation_payload.hpp"
#include "graphql/payload_mutation.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::coupons {
namespace {

using json::Json;
using json::RecordReader;

// Holds the book as the packages query reads it: the id that $bookId takes, and the packages whose
// slugs the prices are matched against.
struct CliBookPackagesAuthorBook {
    std::string id;
    std::string slug;
    std::vector<BookPackage> packages;
};

Result<BookPackage, std::string> read_package(const Json& value) {
    RecordReader record(value, "CliBookPackagesAuthorBookPackages");
    BookPackage package;
    record.field("id", package.id);
    record.field("slug", package.slug);
    return record.finish(std::move(package));
}

Result<CliBookPackagesAuthorBook, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliBookPackagesAuthorBook");
    CliBookPackagesAuthorBook book;
    record.field("id", book.id);
    record.field("slug", book.slug);
    record.field("packages", book.packages, json::list_of(read_package));
    return record.finish(std::move(book));
}

}  // namespace

Status create_coupon(Context& context, const cli::coupons::CreateArgs& args) {
    const auto pairs = collect_prices(args.prices);
    if (!pairs) return fail(usage_error("Give the coupon a price with --price or --package."));
    // Days, not texts, are compared: the date check accepts forms such as
    // "+" or signed parts whose text order isn't the calendar's.
    std::int64_t start = today_utc_day(context.system);
    if (args.start) {
        FOLIMAR_TRY_ASSIGN(start, option_day("--start", *args.start));
    }
    FOLIMAR_TRY_ASSIGN(const std::int64_t end, option_day("--end", args.end));
    // Equal days are allowed. A start and end both on day 100 give a coupon running from 00:00:00
    // to 23:59:59 of that one day.
    if (end < start) return fail(usage_error("--end is before --start."));

    FOLIMAR_TRY_ASSIGN(
        const CliBookPackagesAuthorBook book,
        graphql::fetch_author_book(context, graphql::operations::book_packages, args.slug, read_book));
    std::vector<CouponPackage> entries;
    entries.reserve(pairs->size());
    for (const PricePair& pair : *pairs) {
        FOLIMAR_TRY_ASSIGN(auto resolved, resolve_package(args.slug, book.packages, pair));
        // A new coupon has no credits, so both credit fields stay unset and are left out of
        // $packages.
        entries.push_back(
            CouponPackage{std::move(resolved.first), resolved.second, std::nullopt, std::nullopt});
    }

    Json variables{{"bookId", book.id},
                   {"couponCode", args.code},
                   {"startDate", start_timestamp(start)},
                   {"endDate", end_timestamp(end)},
                   {"packages", build_packages_variable(entries)},
                   {"suspended", args.suspended}};
    // maxUses and note are sent only when given. Left out, they are omitted rather than sent as
    // null.
    if (args.max_uses) variables["maxUses"] = *args.max_uses;
    if (args.note) variables["note"] = *args.note;
    FOLIMAR_TRY(graphql::run_payload_mutation(context, graphql::operations::create_coupon,
                                              std::move(variables), {"author", "newBookCoupon"},
                                              graphql::create_coupon_fallback));
    // The coupon is read back by the code that was typed, not by anything from the mutation's
    // payload.
    return show_changed_coupon(context, args.slug, args.code, "Created");
}

}  // namespace folimar::commands::coupons
