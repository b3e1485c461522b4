/*
 * Classifies and renders ParseError values, and builds the errors that readers raise when a
 * definition and its reader disagree. Those builders leave tips and usage empty, so render prints
 * no usage lines until a caller fills one in.
 */
#include "cli/parser/parse_error.hpp"

namespace folimar::cli::parser {

bool is_request(const ParseError& error) {
    return error.kind == ParseErrorKind::display_help || error.kind == ParseErrorKind::display_version;
}

std::string render(const ParseError& error) {
    // Help-on-missing already carries a finished help text, so like the two requests it is
    // returned verbatim, with no "error: " prefix.
    if (is_request(error) || error.kind == ParseErrorKind::display_help_on_missing) return error.message;
    std::string text = "error: " + error.message + "\n";
    if (!error.tips.empty()) {
        text += "\n";
        for (const std::string& tip : error.tips) text += "  tip: " + tip + "\n";
    }
    // Each optional section is preceded by a blank line. An error with no tips and no usage
    // renders as just the error line and the --help pointer.
    if (!error.usage.empty()) text += "\n" + error.usage + "\n";
    text += "\nFor more information, try '--help'.\n";
    return text;
}

ParseError missing_argument(std::string_view id) {
    return ParseError{ParseErrorKind::missing_required_argument,
                      "the following required argument was not provided: " + std::string(id),
                      {},
                      {}};
}

ParseError missing_subcommand() {
    return ParseError{
        ParseErrorKind::missing_subcommand, "a subcommand is required but one was not provided", {}, {}};
}

ParseError unrecognized_subcommand(std::string_view name) {
    return ParseError{ParseErrorKind::invalid_subcommand,
                      "the subcommand '" + std::string(name) + "' wasn't recognized",
                      {},
                      {}};
}

ParseError definition_mismatch(std::string_view id, std::string_view cause) {
    return ParseError{
        ParseErrorKind::mismatch,
        "Mismatch between definition and access of `" + std::string(id) + "`. " + std::string(cause),
        {},
        {}};
}

}  // namespace folimar::cli::parser
