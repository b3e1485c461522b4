/*
 * Dispatches `folimar api`: a parsed graphql subcommand goes to run_graphql, otherwise the path
 * arguments go to run_rest.
 */
#include "commands/api/api_command.hpp"

#include "commands/api/graphql_request.hpp"
#include "commands/api/rest_call.hpp"

namespace folimar::commands::api {

Status run_api(Context& context, cli::ApiArgs args) {
    if (args.command) return run_graphql(context, std::get<cli::GraphqlArgs>(*args.command));
    return run_rest(context, args.rest);
}

}  // namespace folimar::commands::api
