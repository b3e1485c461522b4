#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/parser/value.hpp"
#include "base/result.hpp"

namespace folimar::cli::parser {

// One of the fixed words an argument accepts, with an optional help text.
struct PossibleValue {
    std::string_view name;
    std::string_view help;
};

// A check of one value's text (already known to be valid UTF-8): gives the
// value, or a short message that the parser wraps into its invalid-value
// error.
using CustomParse = Result<Value, std::string> (*)(std::string_view text);

// How an argument's text becomes a value.
struct ValueParser {
    enum class Kind : std::uint8_t { text, path, unsigned_integer, signed_integer, choice, custom };

    Kind kind = Kind::text;
    std::uint64_t min_unsigned = 0;
    std::uint64_t max_unsigned = 0;
    std::int64_t min_signed = 0;
    std::int64_t max_signed = 0;
    std::span<const PossibleValue> choices;
    bool ignore_case = false;  // choices match with ASCII letters folded
    CustomParse custom = nullptr;
};

// Any valid UTF-8 text.
ValueParser text_value();
// Any bytes, taken as an operating-system path.
ValueParser path_value();
// A decimal whole number read as unsigned 64 bits, within min..=max.
ValueParser unsigned_range(std::uint64_t min, std::uint64_t max);
// A decimal whole number read as signed 64 bits, within min..=max.
ValueParser signed_range(std::int64_t min, std::int64_t max);
// One of the words, matched whole.
ValueParser one_of(std::span<const PossibleValue> choices, bool ignore_case = false);
// The program's own check.
ValueParser custom_value(CustomParse parse);

enum class ArgAction : std::uint8_t {
    set,       // one value, at most once
    append,    // one value per occurrence, kept in order
    set_true,  // a flag: no value, true when given
};

// One argument of a command. Ids, names and texts are literals or live as
// long as the program: the definition and its matches only view them.
struct Arg {
    std::string_view id;
    std::string_view long_name;   // empty for a positional
    char short_name = 0;          // 0 when there is none
    std::string_view value_name;  // empty for a flag
    std::string_view help;
    ArgAction action = ArgAction::set;
    bool positional = false;
    bool required = false;
    bool global = false;  // accepted at every level below its command too
    bool hidden = false;  // left out of help and usage
    std::optional<std::string_view> default_value;
    ValueParser parser;
    std::vector<std::string_view> conflicts;        // ids that can't be given with this one
    std::vector<std::string_view> requires_ids;     // ids that must be given with this one
    std::vector<std::string_view> required_unless;  // required unless one of these is given

    Arg&& describe(std::string_view text) &&;
    Arg&& shorthand(char name) &&;
    Arg&& require() &&;
    Arg&& defaults_to(std::string_view text) &&;
    Arg&& parse_with(ValueParser value_parser) &&;
    Arg&& repeatable() &&;
    Arg&& conflicts_with(std::string_view other) &&;
    Arg&& needs(std::string_view other) &&;
    Arg&& unless_present(std::string_view other) &&;
    Arg&& make_global() &&;
    Arg&& hide() &&;
};

// A value given by its place on the command line.
Arg positional(std::string_view id, std::string_view value_name);
// `--long VALUE`.
Arg option(std::string_view id, std::string_view long_name, std::string_view value_name);
// `--long`, false unless given.
Arg flag(std::string_view id, std::string_view long_name);

// A command of the tree, with its arguments and subcommands in the order
// help lists them.
struct Command {
    std::string_view name;
    std::string_view about;
    std::string_view after_help;
    std::string_view version;  // set on the top level only: adds -V/--version
    std::vector<Arg> args;
    std::vector<Command> subcommands;
    bool subcommand_required = false;
    bool help_when_bare = false;                  // no argument at all: help, as an error
    bool args_conflict_with_subcommands = false;  // after an own argument, no subcommand
    bool subcommand_waives_required = false;      // a subcommand lifts the required rules
    bool help_flag = true;                        // the automatic -h/--help

    explicit Command(std::string_view command_name) : name(command_name) {}

    Command& arg(Arg argument);
    Command& subcommand(Command command);

    const Arg* find_arg(std::string_view id) const;
    const Command* find_subcommand(std::string_view command_name) const;
};

// The `help` subcommand that every command with subcommands gets.
const Command& help_command();

}  // namespace folimar::cli::parser
