/*
 * Implements the argument helpers that the command definitions share: a subcommand builder,
 * ready-made Args for slugs and publishing options, a parser for positive 32-bit numbers, and the
 * default host texts taken from the build settings.
 */
#include "cli/definitions/shared.hpp"

#include <cstdint>
#include <limits>

#include "build_settings.hpp"

namespace folimar::cli::definitions {

// define runs before about is set, so the about given here replaces any about the definer set.
Command build_subcommand(std::string_view name, Command& (*define)(Command&), std::string_view about) {
    Command command(name);
    define(command);
    command.about = about;
    return command;
}

Arg book_slug() {
    return parser::positional("slug", "SLUG").describe("The book's slug").require();
}

Arg text_option(std::string_view id, std::string_view long_name, std::string_view value_name,
                std::string_view help) {
    return parser::option(id, long_name, value_name).describe(help);
}

Arg percent_complete(std::string_view help) {
    return parser::option("percent_complete", "percent-complete", "N")
        .describe(help)
        .parse_with(parser::signed_range(0, 100));
}

Arg release_notes() {
    return text_option("release_notes", "release-notes", "RELEASE_NOTES", "Release notes for this version")
        .conflicts_with("release_notes_file");
}

Arg release_notes_file() {
    return text_option("release_notes_file", "release-notes-file", "PATH",
                       "Read the release notes from a file (- for stdin)");
}

Arg version_note() {
    return text_option("note", "note", "NOTE", "A private note about this version, for you only");
}

Arg github_repo() {
    return text_option("github_repo", "github-repo", "OWNER/REPO",
                       "The repository (owner/repo), for --writing-mode github");
}

parser::ValueParser positive_u32() {
    // signed_range works here because 4294967295 fits in std::int64_t, and
    // read_optional_number<std::uint32_t> can then narrow the value without loss.
    return parser::signed_range(1, std::numeric_limits<std::uint32_t>::max());
}

std::string_view default_host() {
    return build::default_host;
}

std::string_view default_host_name() {
    std::string_view host = build::default_host;
    // Skips the scheme and its three characters of ://; with no :// the text stays as it is.
    if (const auto scheme = host.find("://"); scheme != std::string_view::npos)
        host.remove_prefix(scheme + 3);
    return host.substr(0, host.find('/'));
}

}  // namespace folimar::cli::definitions
