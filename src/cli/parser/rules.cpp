/*
 * Checks one command's parsed matches against its definition's rules and returns the first failure
 * as a ParseError. check_rules runs the checks in a fixed order (bare-command help, missing
 * subcommand, conflicts, then required arguments), so an earlier failure hides any later one. Only
 * explicitly given values count: defaults never cause a conflict, never satisfy a requirement and
 * never make a command non-bare. Every error here except help-on-missing carries the usage
 * rendered from the command path.
 */
#include "cli/parser/rules.hpp"

#include <algorithm>

#include "cli/parser/concat.hpp"
#include "cli/parser/help.hpp"

namespace folimar::cli::parser {
namespace {

using ParseStatus = Result<void, ParseError>;

// Attaches the current command's usage so that render prints it below the message.
ParseError rule_error(const CommandPath& path, ParseErrorKind kind, std::string message) {
    return ParseError{kind, std::move(message), {}, render_usage(path)};
}

ParseStatus check_conflicts(const CommandPath& path, const ArgMatches& matches) {
    const Command& command = path.current();
    const auto names = [](const Arg* arg, std::string_view id) {
        return std::find(arg->conflicts.begin(), arg->conflicts.end(), id) != arg->conflicts.end();
    };
    // Entries whose id is not an argument of this command are skipped. A clash counts if either
    // argument lists the other, so giving --a and --b fails even when only --a names --b. The
    // first clashing entry in the matches' order is reported, together with every argument it
    // clashes with.
    for (const auto& entry : matches.entries()) {
        const Arg* arg = command.find_arg(entry.id);
        if (!entry.explicit_value || arg == nullptr) continue;
        std::vector<const Arg*> clashing;
        for (const auto& other_entry : matches.entries()) {
            const Arg* other = command.find_arg(other_entry.id);
            if (!other_entry.explicit_value || other == nullptr || other == arg) continue;
            if (names(arg, other->id) || names(other, arg->id)) clashing.push_back(other);
        }
        if (!clashing.empty()) {
            return Unexpected(rule_error(path, ParseErrorKind::argument_conflict,
                                         concat({"the argument '", arg_display(*arg), "' cannot be used with",
                                                 listed_args(clashing)})));
        }
    }
    return {};
}

ParseStatus check_required(const CommandPath& path, const ArgMatches& matches) {
    const Command& command = path.current();
    std::vector<const Arg*> missing;
    const auto add = [&missing](const Arg* arg) {
        if (arg != nullptr && std::find(missing.begin(), missing.end(), arg) == missing.end())
            missing.push_back(arg);
    };
    // An argument with a required_unless list is required even without its required flag. It is
    // waived as soon as any one of the listed ids is given explicitly.
    for (const Arg& arg : command.args) {
        if (matches.is_explicit(arg.id)) continue;
        const bool waived = std::any_of(arg.required_unless.begin(), arg.required_unless.end(),
                                        [&](std::string_view id) { return matches.is_explicit(id); });
        if ((arg.required || !arg.required_unless.empty()) && !waived) add(&arg);
    }
    // Arguments that were given pull in their requires_ids. An id with no argument in this command
    // gives nullptr, which add drops; add also drops duplicates.
    for (const Arg& arg : command.args) {
        if (!matches.is_explicit(arg.id)) continue;
        for (std::string_view needed : arg.requires_ids) {
            if (!matches.is_explicit(needed)) add(command.find_arg(needed));
        }
    }
    if (missing.empty()) return {};

    // Options are listed before positionals, and each group keeps definition order.
    std::stable_partition(missing.begin(), missing.end(), [](const Arg* arg) { return !arg->positional; });
    std::string message = "the following required arguments were not provided:";
    for (const Arg* arg : missing) message += concat({"\n  ", arg_display(*arg, true)});
    std::vector<const Arg*> shown_in_usage;
    // The usage line names, in definition order, every argument that is required, missing or
    // already given.
    for (const Arg& arg : command.args) {
        const bool is_missing = std::find(missing.begin(), missing.end(), &arg) != missing.end();
        if (arg.required || is_missing || matches.is_explicit(arg.id)) shown_in_usage.push_back(&arg);
    }
    return Unexpected(ParseError{ParseErrorKind::missing_required_argument,
                                 std::move(message),
                                 {},
                                 render_required_usage(path, shown_in_usage)});
}

}  // namespace

Result<void, ParseError> check_rules(const CommandPath& path, const ArgMatches& matches) {
    const Command& command = path.current();
    const bool has_subcommand = matches.subcommand_name().has_value();
    if (!has_subcommand && command.help_when_bare) {
        const auto& entries = matches.entries();
        const bool bare = std::none_of(entries.begin(), entries.end(),
                                       [](const auto& entry) { return entry.explicit_value; });
        if (bare) {
            return Unexpected(ParseError{
                ParseErrorKind::display_help_on_missing, render_help(path, HelpDetail::summary), {}, {}});
        }
    }
    if (!has_subcommand && command.subcommand_required) {
        std::string names;
        // With subcommands add and list, names becomes "add, list, " followed by the help
        // command's name, which always comes last.
        for (const Command& sub : command.subcommands) names += concat({sub.name, ", "});
        names += help_command().name;
        return Unexpected(rule_error(
            path, ParseErrorKind::missing_subcommand,
            concat({"'", path.bin_name(),
                    "' requires a subcommand but one was not provided\n  [subcommands: ", names, "]"})));
    }
    FOLIMAR_TRY(check_conflicts(path, matches));
    // Conflicts are still checked when a subcommand was chosen; this waiver skips only the
    // required-argument checks.
    if (command.subcommand_waives_required && has_subcommand) return {};
    return check_required(path, matches);
}

}  // namespace folimar::cli::parser
