#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "commands/coupons/coupon_prices.hpp"
#include "commands/coupons/coupon_record.hpp"
#include "context/context.hpp"

namespace folimar::commands::coupons {

// A package of a book, for turning package slugs into ids.
using CliCouponAuthorBookPackages = BookPackage;

// The book a coupon belongs to, as the service returned it.
struct CliCouponAuthorBook {
    std::string id;
    std::string slug;
    std::vector<CliCouponAuthorBookPackages> packages;
};

struct CouponAndBook {
    CliCouponAuthorBook book;
    CliCouponFields coupon;
};

// Reads the coupon `code` of the book `slug` (both sent as typed) with the
// book's id, slug and packages. Fails with "Book not found: {slug}"
// (NotFound), "{slug} has no coupon {code}." (NotFound) and the errors of
// the request; prints nothing.
Result<CouponAndBook> fetch_coupon(Context& context, std::string_view slug, std::string_view code);

}  // namespace folimar::commands::coupons
