#include "main/run.hpp"

#include <exception>
#include <utility>
#include <variant>

#include "cli/command_line.hpp"
#include "commands/run_command.hpp"
#include "config/build_context.hpp"
#include "http/http_client.hpp"
#include "main/report_error.hpp"
#include "update/auto_update_check.hpp"

namespace folimar {
namespace {

int run_command_line(std::span<const std::string> args, System& system) {
    auto parsed = cli::parse_command_line(args);
    if (!parsed) {
        // Help and the version are answers; every other outcome of the
        // parser is a rejected command line.
        const cli::ParserExit& exit = parsed.error();
        if (exit.to_stdout) {
            system.write_stdout(exit.text);
        } else {
            system.write_stderr(exit.text);
        }
        return exit.status;
    }
    cli::Cli cli = std::move(*parsed);

    auto context = config::build_context(system, std::move(cli.host), std::move(cli.graphql_url), cli.json,
                                         make_http_client());
    if (!context) return report_error(system, context.error());

    const bool is_update = std::holds_alternative<cli::UpdateArgs>(cli.command);
    int status = 0;
    if (auto result = commands::run_command(*context, std::move(cli.command)); !result) {
        status = report_error(context->system, result.error());
    }
    if (!is_update) update::auto_update_check(*context);
    return status;
}

}  // namespace

int run(std::span<const std::string> args, System& system) {
    try {
        return run_command_line(args, system);
    } catch (const std::exception& error) {
        // Only a fault of the program itself gets here; say so plainly
        // rather than dying with an unexplained abort.
        return report_error(system, general_error(std::string("Internal error: ") + error.what()));
    }
}

}  // namespace folimar
