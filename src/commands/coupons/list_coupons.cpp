/*
 * Lists a book's coupons. One query reads the coupons, and each one is turned into the coupon JSON
 * object once. That array is either printed as it stands for --json or turned row by row into the
 * table, so both outputs come from the same values.
 */
#include "commands/coupons/list_coupons.hpp"

#include <string>
#include <utility>
#include <vector>

#include "commands/coupons/coupon_cells.hpp"
#include "commands/coupons/coupon_record.hpp"
#include "graphql/author_book.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::coupons {
namespace {

using json::Json;
using json::RecordReader;

struct CliCouponsAuthorBook {
    std::string slug;
    std::vector<CliCouponFields> coupons;
};

Result<CliCouponsAuthorBook, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliCouponsAuthorBook");
    CliCouponsAuthorBook book;
    record.field("slug", book.slug);
    record.field("coupons", book.coupons, json::list_of(read_coupon_fields));
    return record.finish(std::move(book));
}

std::string price_cell(const Json& coupon) {
    const Json& discounts = value_at(coupon, "packageDiscounts");
    // A coupon without discounts shows "-". Otherwise the cell holds its discounted prices in the
    // service's order, joined with ", ", each written by money_cell.
    if (!discounts.is_array() || discounts.empty()) return "-";
    std::string prices;
    for (const Json& discount : discounts) {
        if (!prices.empty()) prices += ", ";
        prices += output::money_cell(value_at(discount, "discountedPrice"));
    }
    return prices;
}

}  // namespace

// The column order here must match the header names that list_coupons passes to print_table.
output::Row format_coupon_row(const Json& coupon) {
    return {output::cell_text(value_at(coupon, "couponCode")),
            price_cell(coupon),
            coupon_date_cell(coupon, "startDate"),
            coupon_date_cell(coupon, "endDate"),
            coupon_uses_cell(coupon, "/"),
            coupon_status_cell(coupon),
            output::cell_text(value_at(coupon, "note"))};
}

Status list_coupons(Context& context, std::string_view slug) {
    FOLIMAR_TRY_ASSIGN(const CliCouponsAuthorBook book,
                       graphql::fetch_author_book(context, graphql::operations::coupons, slug, read_book));
    Json coupons = Json::array();
    for (const CliCouponFields& coupon : book.coupons) coupons.push_back(coupon_to_json(coupon));
    // --json prints the array unchanged, which is an empty array for a book without coupons.
    if (context.json) {
        output::print_json(output::stdout_writer(context.system), coupons);
        return {};
    }
    std::vector<output::Row> rows;
    rows.reserve(coupons.size());
    for (const Json& coupon : coupons) rows.push_back(format_coupon_row(coupon));
    // "No coupons." is the text print_table is given for a book that has no coupons.
    output::print_table(context.system, {"Code", "Price", "From", "Until", "Used", "Status", "Note"},
                        std::move(rows), "No coupons.");
    return {};
}

}  // namespace folimar::commands::coupons
