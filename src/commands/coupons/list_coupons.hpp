#pragma once

#include <string_view>

#include "base/result.hpp"
#include "context/context.hpp"
#include "json/json.hpp"
#include "output/print.hpp"

namespace folimar::commands::coupons {

// `folimar coupons SLUG` and `coupons list SLUG`: the book's coupons as a
// table, or with --json as an array of coupon JSON objects, in the
// service's order. Fails with "Book not found: {slug}" (NotFound) and the
// errors of the request, before printing anything.
Status list_coupons(Context& context, std::string_view slug);

// One table row of a coupon JSON object: Code, Price, From, Until, Used,
// Status, Note.
output::Row format_coupon_row(const json::Json& coupon);

}  // namespace folimar::commands::coupons
