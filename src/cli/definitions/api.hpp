#pragma once

#include "cli/args/api.hpp"
#include "cli/definitions/shared.hpp"

namespace folimar::cli::definitions {

// `api`: the `graphql` subcommand, or the REST form's own arguments.
Command& define_api_args(Command& command);
Read<ApiArgs> read_api_args(ArgMatches& matches);

Command& define_graphql_args(Command& command);
Read<GraphqlArgs> read_graphql_args(ArgMatches& matches);

Command& define_rest_args(Command& command);
Read<RestArgs> read_rest_args(ArgMatches& matches);

// `update`.
Command& define_update_args(Command& command);
Read<UpdateArgs> read_update_args(ArgMatches& matches);

}  // namespace folimar::cli::definitions
