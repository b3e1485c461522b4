#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folimar::cli::parser {

enum class ParseErrorKind : std::uint8_t {
    display_help,             // -h, --help or `help`: the help text, on stdout
    display_version,          // -V, --version: the version line, on stdout
    display_help_on_missing,  // a bare command that shows its help as an error
    unknown_argument,
    invalid_subcommand,
    missing_subcommand,
    missing_required_argument,
    argument_conflict,
    too_many_values,
    empty_value,
    invalid_value,
    value_validation,
    invalid_utf8,
    mismatch,  // a reader asked for another type than the definition gives
};

// Every outcome of parsing that is not a parse: a help or version request
// or a command-line error. The parser renders nothing to the console; the
// caller prints `render(error)`.
struct ParseError {
    ParseErrorKind kind = ParseErrorKind::unknown_argument;
    std::string message;            // the whole text of a help or version request
    std::vector<std::string> tips;  // near names and ways out, one line each
    std::string usage;              // "Usage: ..." lines; empty until known
};

// True for help and version requests, which go to stdout with status 0.
bool is_request(const ParseError& error);

// The text to print: a request's text as it is, or
// "error: {message}", the tips, the usage and the pointer to --help.
std::string render(const ParseError& error);

// The readers' own errors, which guard that definitions and readers agree.
ParseError missing_argument(std::string_view id);
ParseError missing_subcommand();
ParseError unrecognized_subcommand(std::string_view name);
ParseError definition_mismatch(std::string_view id, std::string_view cause);

}  // namespace folimar::cli::parser
