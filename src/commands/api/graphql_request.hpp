#pragma once

#include "cli/args/api.hpp"
#include "context/context.hpp"
#include "base/result.hpp"
#include "json/json.hpp"

namespace folimar::commands::api {

// The variables of `api graphql`: every -f value as a string, then every -F
// value as JSON when it parses (a string otherwise, or a file's text for
// "@path"); a later key replaces an earlier one.
Result<json::Json> graphql_variables(System& system, const cli::GraphqlArgs& args);

// Sends the query and prints the whole answer; fails with "The response
// has errors." after printing an answer whose errors list isn't empty.
Status run_graphql(Context& context, const cli::GraphqlArgs& args);

}  // namespace folimar::commands::api
