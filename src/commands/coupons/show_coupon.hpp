#pragma once

#include <string_view>

#include "base/result.hpp"
#include "context/context.hpp"
#include "json/json.hpp"

namespace folimar::commands::coupons {

// Shows a coupon JSON object: the object itself with --json, else its
// detail rows (code, the book's slug, one price per package, dates, uses,
// status, note).
void print_coupon(Context& context, const json::Json& coupon, std::string_view book_slug);

// After a create or an update (verb "Created" or "Updated"): reads the
// coupon back and shows it after "{verb} coupon {code}." on stderr. A coupon
// that can't be found any more is only noted; any other failure of the read
// is the result, although the change was made.
Status show_changed_coupon(Context& context, std::string_view slug, std::string_view code,
                           std::string_view verb);

}  // namespace folimar::commands::coupons
