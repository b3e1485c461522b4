#pragma once

#include "base/result.hpp"
#include "cli/args/coupons.hpp"
#include "context/context.hpp"

namespace folimar::commands::sales {

// `folimar royalties SLUG`: the book's royalty and sales totals as detail
// rows, or with --json as one object. Fails with "Book not found: {slug}"
// (NotFound) and the errors of the request, before printing anything.
Status run_royalties(Context& context, const cli::SlugArg& args);

}  // namespace folimar::commands::sales
