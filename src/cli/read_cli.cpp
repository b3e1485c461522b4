/*
 * Reads the parsed top level into Cli: first the global options host, graphql_url and json, then
 * the chosen subcommand, stopping at the first error. render_read_error prints such an error
 * together with the top level's usage.
 */
#include "cli/read_cli.hpp"

#include "cli/command_list.hpp"
#include "cli/define_cli.hpp"
#include "cli/parser/command_path.hpp"
#include "cli/parser/help.hpp"
#include "cli/parser/parse.hpp"

namespace folimar::cli {

Result<Cli, parser::ParseError> read_cli(parser::ArgMatches& matches) {
    Cli cli;
    FOLIMAR_TRY_ASSIGN(cli.host, matches.maybe<std::string>("host"));
    FOLIMAR_TRY_ASSIGN(cli.graphql_url, matches.maybe<std::string>("graphql_url"));
    FOLIMAR_TRY_ASSIGN(cli.json, matches.flag("json"));
    FOLIMAR_TRY_ASSIGN(cli.command, definitions::read_subcommand(matches, command_list()));
    return cli;
}

std::string render_read_error(parser::ParseError error, std::span<const std::string> args) {
    const parser::Command definition = define_cli();
    const std::string program = parser::program_name(definition, args);
    // The path points at the local definition, so rendering must finish before that definition
    // goes out of scope.
    error.usage = parser::render_usage(parser::CommandPath{program, {&definition}});
    return parser::render(error);
}

}  // namespace folimar::cli
