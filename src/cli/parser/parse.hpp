#pragma once

#include <span>
#include <string>

#include "cli/parser/command.hpp"
#include "cli/parser/matches.hpp"
#include "cli/parser/parse_error.hpp"
#include "base/result.hpp"

namespace folimar::cli::parser {

// Parses the arguments (the program path first) against the tree. Gives
// the top level's matches, with the values of the global options gathered
// there whatever level they were given at, or a help or version request or
// an error whose text is ready to render. Prints nothing.
Result<ArgMatches, ParseError> parse(const Command& top, std::span<const std::string> args);

// The name that usage lines give the program: the last path component of
// the first argument as typed, or the top command's name without one.
std::string program_name(const Command& top, std::span<const std::string> args);

}  // namespace folimar::cli::parser
