#pragma once

#include <span>
#include <string>

#include "cli/args/cli.hpp"
#include "cli/parser/matches.hpp"
#include "cli/parser/parse_error.hpp"
#include "base/result.hpp"

namespace folimar::cli {

// Turns the top level's matches into `Cli`, taking the values out as it
// reads them. Fails with the parser's missing-argument, missing-subcommand
// or unrecognized-subcommand error (without usage) only when a definition
// and its reader disagree.
Result<Cli, parser::ParseError> read_cli(parser::ArgMatches& matches);

// A reading error as the parser renders its own: against a freshly built
// definition, with the top level's usage naming the program as the
// arguments (program path first) give it.
std::string render_read_error(parser::ParseError error, std::span<const std::string> args);

}  // namespace folimar::cli
