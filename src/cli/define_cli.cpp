/*
 * Builds the whole parser tree. The top-level command holds the hidden global `--host` and
 * `--graphql-url` options, the global `--json` flag, the version, about and after-help, and one
 * subcommand per command-list entry. Texts that mention the default host are assembled on first
 * use into function-local statics. That way the string_views handed out stay valid after each call
 * returns.
 */
#include "cli/define_cli.hpp"

#include <string>

#include "build_settings.hpp"
#include "cli/command_list.hpp"

namespace folimar::cli {
namespace {

std::string_view host_help() {
    static const std::string text = "The Folimar to talk to (default " +
                                    std::string(definitions::default_host()) +
                                    ", or FOLIMAR_HOST). Hidden: it's for developing against a local server "
                                    "(README.md), and authors only ever use " +
                                    std::string(definitions::default_host_name());
    return text;
}

std::string_view top_after_help() {
    static const std::string text =
        "Get started:\n"
        "  folimar login\n"
        "  folimar books\n"
        "  folimar preview <slug> --wait\n"
        "\n"
        "Environment:\n"
        "  FOLIMAR_API_KEY      an API key to use instead of the stored one (for CI)\n"
        "  FOLIMAR_AUTO_UPDATE  `notify` to only announce new versions, `off` to never check\n"
        "\n"
        "Docs: " +
        std::string(definitions::default_host()) + "/help/cli";
    return text;
}

// Appends the twenty commands of the command list to the top level.
void add_commands(parser::Command& top) {
    // Each command starts with only its name. Its define function, when present, runs before
    // `about` is set, so an about set inside a define would be overwritten here.
    for (const CommandEntry& entry : command_list()) {
        parser::Command command(entry.name);
        if (entry.define != nullptr) entry.define(command);
        command.about = entry.about;
        top.subcommand(std::move(command));
    }
}

}  // namespace

parser::Command define_cli() {
    parser::Command top("folimar");
    top.arg(parser::option("host", "host", "URL").describe(host_help()).make_global().hide());
    top.arg(
        parser::option("graphql_url", "graphql-url", "URL")
            .describe(
                "Where GraphQL requests go (default <host>/api/graphql, or FOLIMAR_GRAPHQL_URL). For a "
                "development server whose Rails runs on its own port; anything off the host must be on this "
                "machine too")
            .make_global()
            .hide());
    top.arg(parser::flag("json", "json").describe("Print results as JSON").make_global());
    add_commands(top);
    // With a subcommand required and help_when_bare set, a bare `folimar` gives the top-level
    // help. Per `ParserExit`, that help goes to stderr with status 2.
    top.subcommand_required = true;
    top.help_when_bare = true;
    top.version = build::version;
    top.about = "Work with your Folimar books from the command line";
    top.after_help = top_after_help();
    return top;
}

}  // namespace folimar::cli
