/*
 * Turns the argument list into a `Cli` in two stages. It first matches the arguments against a
 * freshly built `define_cli` tree, then reads the matches into records. A failure in either stage
 * comes back as a `ParserExit`.
 */
#include "cli/command_line.hpp"

#include "cli/define_cli.hpp"
#include "cli/parser/parse.hpp"
#include "cli/read_cli.hpp"

namespace folimar::cli {
namespace {

ParserExit exit_for(const parser::ParseError& error) {
    // Help and version requests come through the error path too. They print to stdout with status
    // 0, while real errors use status 2.
    const bool request = parser::is_request(error);
    return ParserExit{parser::render(error), request, request ? 0 : 2};
}

}  // namespace

Result<Cli, ParserExit> parse_command_line(std::span<const std::string> args) {
    auto matches = [&] {
        const parser::Command definition = define_cli();
        return parser::parse(definition, args);
    }();
    if (!matches) return Unexpected(exit_for(matches.error()));

    auto cli = read_cli(*matches);
    if (cli) return std::move(*cli);

    return Unexpected(ParserExit{render_read_error(std::move(cli).error(), args), false, 2});
}

}  // namespace folimar::cli
