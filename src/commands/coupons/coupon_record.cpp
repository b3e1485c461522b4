/*
 * Reads a coupon from a GraphQL answer into CliCouponFields and writes it back out as the coupon
 * JSON object that listing and viewing show. Reading nests: read_coupon_fields reads the list of
 * discounts with read_discount, and read_discount reads each discount's package with read_package.
 * Each reader names its record for messages, and finish yields either the value or the reader's
 * message. coupon_to_json uses the same key names again, so the object shown matches the answer's
 * coupon.
 */
#include "commands/coupons/coupon_record.hpp"

#include <utility>

#include "json/nullable.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::coupons {
namespace {

using json::Json;
using json::RecordReader;

Result<CliCouponFieldsPackageDiscountsPackage, std::string> read_package(const Json& value) {
    RecordReader record(value, "CliCouponFieldsPackageDiscountsPackage");
    CliCouponFieldsPackageDiscountsPackage package;
    record.field("id", package.id);
    record.field("slug", package.slug);
    return record.finish(std::move(package));
}

Result<CliCouponFieldsPackageDiscounts, std::string> read_discount(const Json& value) {
    RecordReader record(value, "CliCouponFieldsPackageDiscounts");
    CliCouponFieldsPackageDiscounts discount;
    record.field("discountedPrice", discount.discounted_price);
    record.field("bookCredits", discount.book_credits);
    record.field("courseCredits", discount.course_credits);
    record.field("package", discount.package, read_package);
    return record.finish(std::move(discount));
}

}  // namespace

Result<CliCouponFields, std::string> read_coupon_fields(const Json& value) {
    RecordReader record(value, "CliCouponFields");
    CliCouponFields coupon;
    record.field("id", coupon.id);
    record.field("couponCode", coupon.coupon_code);
    record.field("createdAt", coupon.created_at);
    record.field("startDate", coupon.start_date);
    record.field("endDate", coupon.end_date);
    record.field("maxUses", coupon.max_uses);
    record.field("numUses", coupon.num_uses);
    record.field("note", coupon.note);
    record.field("suspended", coupon.suspended);
    record.field("packageDiscounts", coupon.package_discounts, json::list_of(read_discount));
    return record.finish(std::move(coupon));
}

Json coupon_to_json(const CliCouponFields& coupon) {
    Json discounts = Json::array();
    for (const CliCouponFieldsPackageDiscounts& discount : coupon.package_discounts) {
        // A discount without a package gets "package": null, and print_coupon then labels that
        // price from a null slug.
        Json package = nullptr;
        if (discount.package) package = Json{{"id", discount.package->id}, {"slug", discount.package->slug}};
        // Every discount object gets the same four keys whether or not their values are present,
        // so the cells can read each of them by key.
        discounts.push_back(Json{{"discountedPrice", json::finite_or_null(discount.discounted_price)},
                                 {"bookCredits", json::or_null(discount.book_credits)},
                                 {"courseCredits", json::or_null(discount.course_credits)},
                                 {"package", std::move(package)}});
    }
    // createdAt is a required string and is written exactly as read. It is the one timestamp that
    // never becomes null.
    return Json{{"id", coupon.id},
                {"couponCode", coupon.coupon_code},
                {"createdAt", coupon.created_at},
                {"startDate", json::or_null(coupon.start_date)},
                {"endDate", json::or_null(coupon.end_date)},
                {"maxUses", json::or_null(coupon.max_uses)},
                {"numUses", json::or_null(coupon.num_uses)},
                {"note", json::or_null(coupon.note)},
                {"suspended", json::or_null(coupon.suspended)},
                {"packageDiscounts", std::move(discounts)}};
}

}  // namespace folimar::commands::coupons
