/*
 * Updates a coupon by sending all of its values back. First it checks that some option asks for a
 * change and that the dates parse. Then the current coupon and its book are fetched, and every
 * field the options don't touch keeps its current value. Prices are merged into the current
 * package entries, everything goes into the edit mutation, and show_changed_coupon reads the
 * coupon back.
 */
#include "commands/coupons/update_coupon.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/coupons/coupon_prices.hpp"
#include "commands/coupons/fetch_coupon.hpp"
#include "commands/coupons/show_coupon.hpp"
#include "graphql/mutation_payload.hpp"
#include "graphql/payload_mutation.hpp"

namespace folimar::commands::coupons {
namespace {

using json::Json;

// Any of these options counts as a change, even one that sets a value the coupon already has.
bool changes_anything(const cli::coupons::UpdateArgs& args, bool has_prices) {
    return has_prices || args.start || args.end || args.max_uses || args.note || args.suspend || args.resume;
}

// The coupon's prices as they stand; a discount without a package can't be
// named in $packages and is left out.
std::vector<CouponPackage> current_entries(const CliCouponFields& coupon) {
    std::vector<CouponPackage> entries;
    for (const CliCouponFieldsPackageDiscounts& discount : coupon.package_discounts) {
        if (!discount.package) continue;
        entries.push_back(CouponPackage{discount.package->id, discount.discounted_price,
                                        discount.book_credits, discount.course_credits});
    }
    return entries;
}

// A new price replaces the package's first entry, whose credits no longer
// fit it, unless the price is the same; a package without an entry gets
// one at the end.
void merge_price(std::vector<CouponPackage>& entries, const std::string& id, double price) {
    // Entries are matched by package id, taking the first one found. For example, with entry A at
    // 10 holding 2 book credits: price A 10 keeps the entry and its credits, A 12 replaces it
    // without credits, and B 5 is appended.
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const CouponPackage& entry) { return entry.id == id; });
    if (found == entries.end()) {
        entries.push_back(CouponPackage{id, price, std::nullopt, std::nullopt});
    } else if (found->price != price) {
        *found = CouponPackage{id, price, std::nullopt, std::nullopt};
    }
}

}  // namespace

Status update_coupon(Context& context, const cli::coupons::UpdateArgs& args) {
    const auto pairs = collect_prices(args.prices);
    if (!changes_anything(args, pairs.has_value())) {
        return fail(CommandError{"Nothing to change.",
                                 "See `folimar coupons update --help` for what can be changed.",
                                 ErrorKind::usage});
    }
    // The dates are checked before any request, and sent in their canonical
    // form whatever form they were typed in.
    std::optional<std::int64_t> start_day;
    std::optional<std::int64_t> end_day;
    if (args.start) {
        FOLIMAR_TRY_ASSIGN(start_day, option_day("--start", *args.start));
    }
    if (args.end) {
        FOLIMAR_TRY_ASSIGN(end_day, option_day("--end", *args.end));
    }

    // The coupon is read first because the edit mutation takes the coupon's id and all of its
    // values, not only the changed ones.
    FOLIMAR_TRY_ASSIGN(const CouponAndBook current, fetch_coupon(context, args.slug, args.code));
    const CliCouponFields& coupon = current.coupon;
    std::vector<CouponPackage> entries = current_entries(coupon);
    if (pairs) {
        for (const PricePair& pair : *pairs) {
            FOLIMAR_TRY_ASSIGN(const auto resolved, resolve_package(args.slug, current.book.packages, pair));
            merge_price(entries, resolved.first, resolved.second);
        }
    }

    std::string start_date;
    // An unchanged start date is sent back exactly as stored, not reformatted. Only a coupon with
    // no start date gets today.
    if (start_day) {
        start_date = start_timestamp(*start_day);
    } else if (coupon.start_date) {
        start_date = *coupon.start_date;
    } else {
        start_date = start_timestamp(today_utc_day(context.system));
    }
    std::optional<std::string> end_date = coupon.end_date;
    if (end_day) end_date = end_timestamp(*end_day);
    std::optional<std::int64_t> max_uses = coupon.max_uses;
    if (args.max_uses) max_uses = *args.max_uses;
    const std::optional<std::string> note = args.note ? args.note : coupon.note;
    // A missing suspended counts as false. When both --suspend and --resume are given, resume is
    // applied last and wins.
    bool suspended = coupon.suspended.value_or(false);
    if (args.suspend) suspended = true;
    if (args.resume) suspended = false;

    // couponCode is the code the service returned, not the one that was typed.
    Json variables{{"bookId", current.book.id},
                   {"couponId", coupon.id},
                   {"couponCode", coupon.coupon_code},
                   {"startDate", start_date},
                   {"packages", build_packages_variable(entries)},
                   {"suspended", suspended}};
    // An end date, maxUses or note that the coupon doesn't have is left out rather than sent as
    // null.
    if (end_date) variables["endDate"] = *end_date;
    if (max_uses) variables["maxUses"] = *max_uses;
    if (note) variables["note"] = *note;
    FOLIMAR_TRY(graphql::run_payload_mutation(context, graphql::operations::update_coupon,
                                              std::move(variables), {"author", "bookCouponEdit"},
                                              graphql::update_coupon_fallback));
    return show_changed_coupon(context, args.slug, args.code, "Updated");
}

}  // namespace folimar::commands::coupons
