#pragma once

#include "cli/args/api.hpp"
#include "context/context.hpp"
#include "base/result.hpp"

namespace folimar::commands::api {

// `folimar api graphql QUERY` and `folimar api PATH`: sends a raw request
// with the author's key and prints the answer on stdout.
Status run_api(Context& context, cli::ApiArgs args);

}  // namespace folimar::commands::api
