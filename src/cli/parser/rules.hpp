#pragma once

#include "cli/parser/command_path.hpp"
#include "cli/parser/matches.hpp"
#include "cli/parser/parse_error.hpp"
#include "base/result.hpp"

namespace folimar::cli::parser {

// The rules checked once a command's words are all read (its subcommand's
// first): a bare command that shows its help, a missing subcommand,
// conflicting arguments, and missing required ones.
Result<void, ParseError> check_rules(const CommandPath& path, const ArgMatches& matches);

}  // namespace folimar::cli::parser
