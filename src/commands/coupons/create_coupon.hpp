#pragma once

#include "base/result.hpp"
#include "cli/args/coupons.hpp"
#include "context/context.hpp"

namespace folimar::commands::coupons {

// `folimar coupons create SLUG --code CODE`: makes the coupon with the
// given prices from --start (default today, UTC) to --end, then reads it
// back and shows it. Fails before any request without a price, or with an
// end before the start (Usage); then with "Book not found: {slug}"
// (NotFound), a package the book doesn't have (Usage), the mutation's
// errors and payload, and the read-back's errors other than not found.
Status create_coupon(Context& context, const cli::coupons::CreateArgs& args);

}  // namespace folimar::commands::coupons
