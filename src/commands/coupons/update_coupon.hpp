#pragma once

#include "base/result.hpp"
#include "cli/args/coupons.hpp"
#include "context/context.hpp"

namespace folimar::commands::coupons {

// `folimar coupons update SLUG CODE`: reads the coupon, merges the given
// options into its current values and writes it back whole, then reads it
// back and shows it. Fails with "Nothing to change." (Usage) before any
// request when no option changes anything; then with fetch_coupon's errors,
// a package the book doesn't have (Usage), the mutation's errors and
// payload, and the read-back's errors other than not found.
Status update_coupon(Context& context, const cli::coupons::UpdateArgs& args);

}  // namespace folimar::commands::coupons
