#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cli/parser/command.hpp"
#include "cli/parser/command_path.hpp"

namespace folimar::cli::parser {

// The argument as errors name it: "--state <STATE>", "--json", "<SLUG>",
// "[SLUG]" (optional unless `as_required`), "[COMMAND]..." (repeated).
std::string arg_display(const Arg& arg, bool as_required = false);

// "[possible values: a, b]": the words a choice argument accepts, as help
// and errors list them.
std::string possible_values_note(const Arg& arg);

// " '--file <PATH>'" for one argument, ":\n  A\n  B" for several: the
// arguments that another one clashes with, as errors list them.
std::string listed_args(const std::vector<const Arg*>& args);

// How much help was asked for: -h gives the summary; --help and the help
// command give the full help, which differs only where a possible value has
// a help text of its own.
enum class HelpDetail : std::uint8_t { summary, full };

// The help of the path's last command: about, usage, commands, arguments,
// options and after-help, ending with one newline. The summary puts each
// argument on one line; the full help puts the description under it, with
// the possible values and their help listed below.
std::string render_help(const CommandPath& path, HelpDetail detail);

// "Usage: ..." for help and errors; a second line when a subcommand
// replaces the command's own arguments.
std::string render_usage(const CommandPath& path);

// "Usage: ..." naming only the given arguments, for a missing-argument
// error.
std::string render_required_usage(const CommandPath& path, std::span<const Arg* const> shown);

// "folimar 0.1.1\n".
std::string version_text(const Command& top);

}  // namespace folimar::cli::parser
