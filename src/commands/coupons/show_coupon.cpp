/*
 * Shows a single coupon, either as the coupon JSON object or as label and value detail rows. After
 * a create or an update, it reads the coupon back with fetch_coupon to show what was stored.
 * show_changed_coupon prints its status line only without --json, so that with --json stdout holds
 * JSON alone.
 */
#include "commands/coupons/show_coupon.hpp"

#include <string>
#include <utility>
#include <vector>

#include "commands/coupons/coupon_cells.hpp"
#include "commands/coupons/coupon_record.hpp"
#include "commands/coupons/fetch_coupon.hpp"
#include "output/print.hpp"

namespace folimar::commands::coupons {

using json::Json;

void print_coupon(Context& context, const Json& coupon, std::string_view book_slug) {
    const auto write = output::stdout_writer(context.system);
    if (context.json) {
        output::print_json(write, coupon);
        return;
    }
    std::vector<output::DetailRow> rows{{"Code", output::cell_text(value_at(coupon, "couponCode"))},
                                        {"Book", std::string(book_slug)}};
    // Adds one Price row per discount, labelled by its package's slug. A discount with a null
    // package reads a null slug through value_at, and its label uses cell_text of null.
    if (const Json& discounts = value_at(coupon, "packageDiscounts"); discounts.is_array()) {
        for (const Json& discount : discounts) {
            const Json& package = value_at(discount, "package");
            std::string label = "Price (";
            label.append(output::cell_text(value_at(package, "slug"))).append(")");
            rows.emplace_back(std::move(label), output::money_cell(value_at(discount, "discountedPrice")));
        }
    }
    rows.emplace_back("From", coupon_date_cell(coupon, "startDate"));
    rows.emplace_back("Until", coupon_date_cell(coupon, "endDate"));
    rows.emplace_back("Used", coupon_uses_cell(coupon, " of "));
    rows.emplace_back("Status", coupon_status_cell(coupon));
    rows.emplace_back("Note", output::cell_text(value_at(coupon, "note")));
    output::print_details(write, rows);
}

Status show_changed_coupon(Context& context, std::string_view slug, std::string_view code,
                           std::string_view verb) {
    auto fetched = fetch_coupon(context, slug, code);
    // The status is built before the branch, so the same "{verb} coupon {code}." opens the output
    // on success and on not found, for example "Created coupon SPRING."
    std::string status(verb);
    status.append(" coupon ").append(code).append(".");
    if (fetched) {
        if (!context.json) output::print_status(context.system, status);
        print_coupon(context, coupon_to_json(fetched->coupon), fetched->book.slug);
        return {};
    }
    if (fetched.error().kind != ErrorKind::not_found) return fail(std::move(fetched).error());
    // The change is made; only reading it back failed.
    if (context.json) {
        // With --json the only thing known is the code, so the object holds just couponCode.
        output::print_json(output::stdout_writer(context.system), Json{{"couponCode", code}});
    } else {
        status.append(" `folimar coupons view ").append(slug).append(" ").append(code).append("` shows it.");
        output::print_status(context.system, status);
    }
    return {};
}

}  // namespace folimar::commands::coupons
