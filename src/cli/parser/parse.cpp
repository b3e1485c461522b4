/*
 * Turns the program's argument list into nested ArgMatches that follow the command tree, or into a
 * ParseError carrying an error message, a help text or the version text. parse builds one Parser.
 * Its parse_command reads the words of one command level and recurses into a subcommand with path_
 * extended, so errors show the usage of the level being read. Options are looked up among the args
 * accepted on the current path, globals from above included; globals_given_ spans all levels, so a
 * global is refused if given a second time anywhere. Each level adds defaults and checks its rules
 * before returning, and gather_globals finally moves global values up to the top level.
 */
#include "cli/parser/parse.hpp"

#include <algorithm>
#include <optional>

#include "cli/parser/command_path.hpp"
#include "cli/parser/concat.hpp"
#include "cli/parser/help.hpp"
#include "cli/parser/rules.hpp"
#include "cli/parser/suggest.hpp"
#include "cli/parser/value_parser.hpp"
#include "text/unicode.hpp"

namespace folimar::cli::parser {
namespace {

using ParseStatus = Result<void, ParseError>;

// A word that the parser reads as options rather than a value: "-" alone
// is a value (standard input), everything else starting with "-" is not.
bool looks_like_option(std::string_view token) {
    // E.g. "-" and "" are values, while "-q" and "--json" are options.
    return token.size() > 1 && token[0] == '-';
}

std::string shown(std::string_view raw) {
    // Raw command-line bytes go into messages only through this, with invalid UTF-8 replaced.
    return text::replace_invalid_utf8(raw);
}

std::string quoted_list(const std::vector<std::string_view>& names) {
    std::string list;
    for (std::string_view name : names) {
        if (!list.empty()) list += ", ";
        list += concat({"'", name, "'"});
    }
    return list;
}

std::string possible_values_line(const Arg& arg) {
    // Gives nothing for non-choice arguments and empty choice lists, so messages never end with an
    // empty list.
    if (arg.parser.kind != ValueParser::Kind::choice || arg.parser.choices.empty()) return {};
    return concat({"\n  ", possible_values_note(arg)});
}

std::string pass_as_value_tip(std::string_view typed) {
    return concat({"to pass '", typed, "' as a value, use '-- ", typed, "'"});
}

std::string unrecognized(std::string_view typed) {
    return concat({"unrecognized subcommand '", typed, "'"});
}

std::string unexpected_argument(std::string_view typed) {
    return concat({"unexpected argument '", typed, "' found"});
}

std::string value_required(const Arg& arg) {
    return concat({"a value is required for '", arg_display(arg), "' but none was supplied",
                   possible_values_line(arg)});
}

// The length of the UTF-8 sequence that the byte starts.
std::size_t sequence_length(char lead) {
    // Used so that an unknown short option is reported as a whole UTF-8 character rather than one
    // byte. Lead bytes 110xxxxx, 1110xxxx and 11110xxx give 2, 3 and 4; any other byte,
    // continuation bytes included, gives 1.
    const auto byte = static_cast<unsigned char>(lead);
    if ((byte & 0xE0) == 0xC0) return 2;
    if ((byte & 0xF0) == 0xE0) return 3;
    if ((byte & 0xF8) == 0xF0) return 4;
    return 1;
}

class Parser {
public:
    // Parsing starts at the word after the program name, with a path holding only the top level.
    Parser(std::span<const std::string> args, std::string_view program, const Command& top)
        : args_(args), path_{program, {&top}} {}

    Result<ArgMatches, ParseError> parse_command();

private:
    ParseError error(ParseErrorKind kind, std::string message, std::vector<std::string> tips = {}) const {
        // Each error carries the usage of the path as it stands when the error is made, so a fault
        // inside a subcommand shows that subcommand's usage.
        return ParseError{kind, std::move(message), std::move(tips), render_usage(path_)};
    }

    ParseStatus parse_long(std::string_view body, ArgMatches& matches, bool& own_arg_found);
    ParseStatus parse_short(std::string_view cluster, ArgMatches& matches, bool& own_arg_found);
    ParseStatus take_option(const Arg& arg, std::optional<std::string_view> attached, ArgMatches& matches);
    ParseStatus store(const Arg& arg, std::string_view raw, ArgMatches& matches);
    void add_defaults(ArgMatches& matches) const;

    const Arg* find_long(std::string_view name) const;
    const Arg* find_short(char name) const;
    bool has_positionals() const;

    ParseError help_request(const CommandPath& path, HelpDetail detail) const {
        // Help and version go back through the error channel with no usage, which stops parsing at
        // once.
        return ParseError{ParseErrorKind::display_help, render_help(path, detail), {}, {}};
    }
    ParseError help_subcommand();
    ParseError value_error(const Arg& arg, ValueFailure failure) const;
    ParseError unknown_long(std::string_view name) const;
    ParseError unexpected_value(std::string_view token, bool trailing, bool own_arg_found,
                                const ArgMatches& matches) const;

    std::span<const std::string> args_;
    std::size_t next_ = 1;  // args_[0] is the program
    CommandPath path_;
    // The global options given so far at any level: one given above the
    // command and again below it is given twice.
    std::vector<std::string_view> globals_given_;
};

// Positionals are filled in declaration order. An append positional does not advance position, so
// it takes every later positional word.
Result<ArgMatches, ParseError> Parser::parse_command() {
    const Command& command = path_.current();
    std::vector<const Arg*> positionals;
    for (const Arg& arg : command.args) {
        if (arg.positional) positionals.push_back(&arg);
    }
    std::size_t position = 0;
    bool own_arg_found = false;  // an argument of this command itself, not a global one
    bool trailing = false;       // after "--", every word is a positional value
    ArgMatches matches;

    while (next_ < args_.size()) {
        // next_ moves on before the word is handled, so helpers that take the following word as a
        // value move it further still.
        const std::string_view token = args_[next_++];
        if (!trailing) {
            if (token == "--") {
                trailing = true;
                continue;
            }
            // Tested before looks_like_option, which would also match "--name".
            if (token.starts_with("--")) {
                FOLIMAR_TRY(parse_long(token.substr(2), matches, own_arg_found));
                continue;
            }
            if (looks_like_option(token)) {
                FOLIMAR_TRY(parse_short(token.substr(1), matches, own_arg_found));
                continue;
            }
            // A word is tried as a subcommand only when the command has subcommands and, where own
            // arguments conflict with subcommands, none of its own has been given yet; otherwise
            // it goes on to the positionals.
            if (!command.subcommands.empty() && !(command.args_conflict_with_subcommands && own_arg_found)) {
                // The built-in help command is matched before the command's own subcommands.
                if (token == help_command().name) return Unexpected(help_subcommand());
                if (const Command* sub = command.find_subcommand(token)) {
                    // The recursive call reads from the same next_, so it uses up every word after
                    // the subcommand; path_ is popped again whether it succeeds or fails.
                    path_.commands.push_back(sub);
                    auto sub_matches = parse_command();
                    path_.commands.pop_back();
                    if (!sub_matches) return Unexpected(std::move(sub_matches).error());
                    matches.set_subcommand(sub->name, std::move(*sub_matches));
                    break;  // the subcommand took every remaining word
                }
            }
        }
        // Both ordinary words and words after "--" fill the positionals; a positional always
        // belongs to this command, so it counts as an own argument.
        if (position < positionals.size()) {
            const Arg& arg = *positionals[position];
            if (arg.action != ArgAction::append) ++position;
            FOLIMAR_TRY(store(arg, token, matches));
            own_arg_found = true;
            continue;
        }
        // More positional words than slots, or any word when the command has no positionals.
        return Unexpected(unexpected_value(token, trailing, own_arg_found, matches));
    }

    // Defaults go in only after all words are read, so is_explicit never mistakes a default for a
    // given value, and check_rules sees the defaults.
    add_defaults(matches);
    FOLIMAR_TRY(check_rules(path_, matches));
    return matches;
}

ParseStatus Parser::parse_long(std::string_view body, ArgMatches& matches, bool& own_arg_found) {
    std::string_view name = body;
    std::optional<std::string_view> attached;
    // The split is at the first '=', so "--name=a=b" gives "a=b", and "--name=" gives an empty
    // value rather than the next word.
    if (const auto equals = body.find('='); equals != std::string_view::npos) {
        name = body.substr(0, equals);
        attached = body.substr(equals + 1);
    }
    const Command& command = path_.current();
    // The built-in help and version names are checked before the argument lookup; --version is
    // accepted only at the top level.
    if (command.help_flag && name == "help") return Unexpected(help_request(path_, HelpDetail::full));
    if (path_.at_top() && !command.version.empty() && name == "version") {
        return Unexpected(ParseError{ParseErrorKind::display_version, version_text(command), {}, {}});
    }
    const Arg* arg = find_long(name);
    if (arg == nullptr) return Unexpected(unknown_long(name));
    FOLIMAR_TRY(take_option(*arg, attached, matches));
    if (!arg->global) own_arg_found = true;
    return {};
}

// Flags in a cluster are taken one by one, so "-qv" is -q then -v. The first option that takes a
// value ends the cluster: "-ofile" and "-o=file" both give "file", while a lone "-o" takes the
// next word.
ParseStatus Parser::parse_short(std::string_view cluster, ArgMatches& matches, bool& own_arg_found) {
    const Command& command = path_.current();
    std::size_t i = 0;
    while (i < cluster.size()) {
        const char name = cluster[i];
        if (command.help_flag && name == 'h') return Unexpected(help_request(path_, HelpDetail::summary));
        if (path_.at_top() && !command.version.empty() && name == 'V') {
            return Unexpected(ParseError{ParseErrorKind::display_version, version_text(command), {}, {}});
        }
        const Arg* arg = find_short(name);
        if (arg == nullptr) {
            // The error names the whole character, not one byte of it.
            const std::string typed = concat({"-", shown(cluster.substr(i, sequence_length(name)))});
            std::vector<std::string> tips;
            if (has_positionals()) tips.push_back(pass_as_value_tip(typed));
            return Unexpected(error(ParseErrorKind::unknown_argument, unexpected_argument(typed), tips));
        }
        if (!arg->global) own_arg_found = true;
        if (arg->action == ArgAction::set_true) {
            FOLIMAR_TRY(take_option(*arg, std::nullopt, matches));
            ++i;
            continue;
        }
        // The rest of the word is the value (`-Xvalue`, `-X=value`), else the next word is.
        std::string_view rest = cluster.substr(i + 1);
        std::optional<std::string_view> attached;
        if (rest.starts_with('='))
            attached = rest.substr(1);
        else if (!rest.empty())
            attached = rest;
        return take_option(*arg, attached, matches);
    }
    return {};
}

ParseStatus Parser::take_option(const Arg& arg, std::optional<std::string_view> attached,
                                ArgMatches& matches) {
    const auto used_twice = [&] {
        return error(ParseErrorKind::argument_conflict,
                     concat({"the argument '", arg_display(arg), "' cannot be used multiple times"}));
    };
    // A flag given a value, e.g. "--json=x", is refused.
    if (arg.action == ArgAction::set_true && attached) {
        return Unexpected(error(ParseErrorKind::too_many_values,
                                concat({"unexpected value '", shown(*attached), "' for '", arg_display(arg),
                                        "' found; no more were expected"})));
    }
    if (arg.action != ArgAction::append) {
        // Each non-append option may be given once: at this level through its explicit entry, and
        // across levels through globals_given_ for globals.
        const bool given_above =
            arg.global && std::ranges::find(globals_given_, arg.id) != globals_given_.end();
        if (given_above || matches.is_explicit(arg.id)) return Unexpected(used_twice());
        if (arg.global) globals_given_.push_back(arg.id);
    }
    if (arg.action == ArgAction::set_true) {
        ArgMatches::Entry& entry = matches.entry(arg.id);
        // assign keeps a single true value even if the entry already held one.
        entry.values.assign(1, Value(true));
        entry.explicit_value = true;
        return {};
    }
    std::string_view raw;
    if (attached) {
        raw = *attached;
    } else if (next_ < args_.size() && !looks_like_option(args_[next_])) {
        raw = args_[next_++];
    } else {
        return Unexpected(error(ParseErrorKind::empty_value, value_required(arg)));
    }
    return store(arg, raw, matches);
}

ParseStatus Parser::store(const Arg& arg, std::string_view raw, ArgMatches& matches) {
    // Values are appended, so an append argument keeps them in command-line order; a parse failure
    // becomes a message through value_error.
    auto value = parse_value(arg.parser, raw);
    if (!value) return Unexpected(value_error(arg, std::move(value).error()));
    ArgMatches::Entry& entry = matches.entry(arg.id);
    entry.values.push_back(std::move(*value));
    entry.explicit_value = true;
    return {};
}

// Unset flags get false, so flag() always finds a value; other arguments without a default stay
// absent, so one() reports them missing. Only the current level's own args are filled.
void Parser::add_defaults(ArgMatches& matches) const {
    for (const Arg& arg : path_.current().args) {
        if (matches.find(arg.id) != nullptr) continue;
        if (arg.action == ArgAction::set_true) {
            matches.entry(arg.id).values.emplace_back(false);
        } else if (arg.default_value) {
            // A default that its own parser refuses is a definition fault
            // that the tree-walking test catches; it then reads as missing.
            auto value = parse_value(arg.parser, *arg.default_value);
            if (value) matches.entry(arg.id).values.push_back(std::move(*value));
        }
    }
}

// Searches in accepted_args order, the command's own args before inherited globals, and skips
// positionals even if they have a long name.
const Arg* Parser::find_long(std::string_view name) const {
    for (const Arg* arg : path_.accepted_args()) {
        if (!arg->positional && arg->long_name == name) return arg;
    }
    return nullptr;
}

const Arg* Parser::find_short(char name) const {
    for (const Arg* arg : path_.accepted_args()) {
        if (!arg->positional && arg->short_name == name) return arg;
    }
    return nullptr;
}

bool Parser::has_positionals() const {
    const auto& args = path_.current().args;
    return std::any_of(args.begin(), args.end(), [](const Arg& arg) { return arg.positional; });
}

// The words after "help" walk down from the current command, consuming the rest of the line.
// "help" itself is accepted at any level with subcommands, so "help help" shows the help command's
// own help. With no words, it shows the current command's full help.
ParseError Parser::help_subcommand() {
    CommandPath target = path_;
    while (next_ < args_.size()) {
        const std::string_view name = args_[next_++];
        const Command& current = target.current();
        const Command* sub = current.find_subcommand(name);
        if (sub == nullptr && !current.subcommands.empty() && name == help_command().name)
            sub = &help_command();
        if (sub == nullptr) {
            // An unknown name is reported with the usage of the deepest level reached.
            return ParseError{
                ParseErrorKind::invalid_subcommand, unrecognized(shown(name)), {}, render_usage(target)};
        }
        target.commands.push_back(sub);
    }
    return help_request(target, HelpDetail::full);
}

ParseError Parser::value_error(const Arg& arg, ValueFailure failure) const {
    switch (failure.kind) {
        case ValueFailure::Kind::invalid_utf8:
            return error(ParseErrorKind::invalid_utf8, "invalid UTF-8 was detected");
        case ValueFailure::Kind::not_possible: {
            // An empty value given to a choice argument is reported as a missing value.
            if (failure.shown.empty()) {
                return error(ParseErrorKind::invalid_value, value_required(arg));
            }
            std::vector<std::string_view> names;
            for (const PossibleValue& value : arg.parser.choices) names.push_back(value.name);
            std::vector<std::string> tips;
            // Only the first close match becomes a tip.
            if (const auto close = did_you_mean(failure.shown, names); !close.empty()) {
                tips.push_back(concat({"a similar value exists: '", close.front(), "'"}));
            }
            return error(ParseErrorKind::invalid_value,
                         concat({"invalid value '", failure.shown, "' for '", arg_display(arg), "'",
                                 possible_values_line(arg)}),
                         std::move(tips));
        }
        case ValueFailure::Kind::invalid_value:
            // Falls out to the validation error below, which appends the parser's own message.
            break;
    }
    return error(ParseErrorKind::value_validation, concat({"invalid value '", failure.shown, "' for '",
                                                           arg_display(arg), "': ", failure.message}));
}

ParseError Parser::unknown_long(std::string_view name) const {
    std::vector<std::string_view> longs;
    // Candidates are only names that would be accepted here: visible options, plus help and
    // version where the built-ins apply.
    for (const Arg* arg : path_.accepted_args()) {
        if (!arg->positional && !arg->hidden) longs.push_back(arg->long_name);
    }
    if (path_.current().help_flag) longs.push_back("help");
    if (path_.at_top() && !path_.current().version.empty()) longs.push_back("version");

    const std::string typed = concat({"--", shown(name)});
    std::vector<std::string> tips;
    // A similar name takes precedence over the tip about passing the word as a value.
    if (const auto close = did_you_mean(name, longs); !close.empty()) {
        tips.push_back(concat({"a similar argument exists: '--", close.front(), "'"}));
    } else if (has_positionals()) {
        tips.push_back(pass_as_value_tip(typed));
    }
    return error(ParseErrorKind::unknown_argument, unexpected_argument(typed), std::move(tips));
}

// Picks the message for a word that found no place. After "--", a subcommand name gets a tip to
// drop the "--". Where own arguments conflict with subcommands, the explicitly given visible own
// args are listed. Otherwise an unknown subcommand is reported when a close name exists or there
// are no positionals; every other case is a plain unexpected argument.
ParseError Parser::unexpected_value(std::string_view token, bool trailing, bool own_arg_found,
                                    const ArgMatches& matches) const {
    const Command& command = path_.current();
    const std::string typed = shown(token);
    const bool names_subcommand = command.find_subcommand(token) != nullptr ||
                                  (!command.subcommands.empty() && token == help_command().name);
    if (trailing && names_subcommand) {
        return error(ParseErrorKind::unknown_argument, unexpected_argument(typed),
                     {concat({"subcommand '", typed, "' exists; to use it, remove the '--' before it"})});
    }
    if (!trailing && !command.subcommands.empty()) {
        if (command.args_conflict_with_subcommands && own_arg_found) {
            // A command with positionals reads the word as one more value,
            // which it has no room for: an unexpected argument, below.
            if (names_subcommand && !has_positionals()) {
                std::vector<const Arg*> given;
                for (const auto& entry : matches.entries()) {
                    const Arg* arg = command.find_arg(entry.id);
                    if (entry.explicit_value && arg != nullptr && !arg->hidden) given.push_back(arg);
                }
                return error(
                    ParseErrorKind::argument_conflict,
                    concat({"the subcommand '", typed, "' cannot be used with", listed_args(given)}));
            }
        } else {
            std::vector<std::string_view> names;
            for (const Command& sub : command.subcommands) names.push_back(sub.name);
            names.push_back(help_command().name);
            const auto close = did_you_mean(typed, names);
            if (!close.empty() || !has_positionals()) {
                std::vector<std::string> tips;
                if (close.size() == 1)
                    tips.push_back(concat({"a similar subcommand exists: '", close.front(), "'"}));
                if (close.size() > 1)
                    tips.push_back(concat({"some similar subcommands exist: ", quoted_list(close)}));
                return error(ParseErrorKind::invalid_subcommand, unrecognized(typed), std::move(tips));
            }
        }
    }
    return error(ParseErrorKind::unknown_argument, unexpected_argument(typed));
}

// Moves the value of each global option to the top level's matches, from
// the one level that was given it.
void gather_globals(const Command& top, ArgMatches& matches) {
    // Only globals defined on the top command are gathered.
    for (const Arg& arg : top.args) {
        if (!arg.global) continue;
        ArgMatches::Entry* deepest = nullptr;
        // Walks from the top down; for an append global given at several levels, only the deepest
        // level's values are kept.
        for (ArgMatches* level = &matches; level != nullptr; level = level->subcommand_matches()) {
            ArgMatches::Entry* entry = level->find(arg.id);
            if (entry != nullptr && entry->explicit_value) deepest = entry;
        }
        if (deepest == nullptr) continue;
        ArgMatches::Entry& target = matches.entry(arg.id);
        // Nothing moves when the top level itself holds the value.
        if (&target == deepest) continue;
        target.values = std::move(deepest->values);
        target.explicit_value = true;
        // The moved-from level keeps an empty entry still marked explicit.
        deepest->values.clear();
    }
}

}  // namespace

std::string program_name(const Command& top, std::span<const std::string> args) {
    if (args.empty()) return std::string(top.name);
    std::string_view path = args.front();
    // Keeps the part after the last '/', so "/usr/bin/folimar" gives "folimar"; an empty argument
    // list or a path ending in '/' falls back to the top command's name.
    if (const auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    if (path.empty()) return std::string(top.name);
    return shown(path);
}

Result<ArgMatches, ParseError> parse(const Command& top, std::span<const std::string> args) {
    // program must outlive the Parser, whose path_ keeps only a view of it.
    const std::string program = program_name(top, args);
    Parser parser(args, program, top);
    FOLIMAR_TRY_ASSIGN(ArgMatches matches, parser.parse_command());
    gather_globals(top, matches);
    return matches;
}

}  // namespace folimar::cli::parser
