/*
 * Implements the builders of the command-line definition tree: value parser factories, the
 * chainable Arg setters, constructors for positionals, options and flags, and Command's add and
 * lookup methods. Each Arg setter works on an rvalue and hands back the same object, so a whole
 * definition is written as one expression that ends in Command::arg or a by-value return.
 * help_command builds the shared help subcommand once.
 */
#include "cli/parser/command.hpp"

namespace folimar::cli::parser {

std::string_view value_type_name(const Value& value) {
    // Visits whichever alternative the Value variant holds and gives the name value_type_name has
    // for that type.
    return std::visit([](const auto& held) { return value_type_name<std::decay_t<decltype(held)>>(); },
                      value);
}

ValueParser text_value() {
    // A default ValueParser already has Kind::text.
    return ValueParser{};
}

ValueParser path_value() {
    ValueParser parser;
    parser.kind = ValueParser::Kind::path;
    return parser;
}

ValueParser unsigned_range(std::uint64_t min, std::uint64_t max) {
    // Only the fields of this kind are set; the signed limits and the choices keep their defaults.
    ValueParser parser;
    parser.kind = ValueParser::Kind::unsigned_integer;
    parser.min_unsigned = min;
    parser.max_unsigned = max;
    return parser;
}

ValueParser signed_range(std::int64_t min, std::int64_t max) {
    ValueParser parser;
    parser.kind = ValueParser::Kind::signed_integer;
    parser.min_signed = min;
    parser.max_signed = max;
    return parser;
}

ValueParser one_of(std::span<const PossibleValue> choices, bool ignore_case) {
    ValueParser parser;
    parser.kind = ValueParser::Kind::choice;
    // The span only views the choices, so the array must outlive the parser; the definitions pass
    // static or constexpr tables.
    parser.choices = choices;
    parser.ignore_case = ignore_case;
    return parser;
}

ValueParser custom_value(CustomParse parse) {
    ValueParser parser;
    parser.kind = ValueParser::Kind::custom;
    parser.custom = parse;
    return parser;
}

Arg&& Arg::describe(std::string_view text) && {
    help = text;
    // The result refers to the same temporary, which lives only until the end of the full
    // expression, so the chain must end by moving it into an Arg, as Command::arg's by-value
    // parameter or a function's by-value return does.
    return std::move(*this);
}

Arg&& Arg::shorthand(char name) && {
    short_name = name;
    return std::move(*this);
}

Arg&& Arg::require() && {
    required = true;
    return std::move(*this);
}

Arg&& Arg::defaults_to(std::string_view text) && {
    default_value = text;
    return std::move(*this);
}

Arg&& Arg::parse_with(ValueParser value_parser) && {
    parser = value_parser;
    return std::move(*this);
}

Arg&& Arg::repeatable() && {
    // Switches from set to append, so each occurrence adds one value.
    action = ArgAction::append;
    return std::move(*this);
}

Arg&& Arg::conflicts_with(std::string_view other) && {
    // Stores only the other argument's id; nothing here checks that the id exists.
    conflicts.push_back(other);
    return std::move(*this);
}

Arg&& Arg::needs(std::string_view other) && {
    requires_ids.push_back(other);
    return std::move(*this);
}

Arg&& Arg::unless_present(std::string_view other) && {
    required_unless.push_back(other);
    return std::move(*this);
}

Arg&& Arg::make_global() && {
    global = true;
    return std::move(*this);
}

Arg&& Arg::hide() && {
    hidden = true;
    return std::move(*this);
}

Arg positional(std::string_view id, std::string_view value_name) {
    Arg arg;
    arg.id = id;
    arg.value_name = value_name;
    arg.positional = true;
    return arg;
}

Arg option(std::string_view id, std::string_view long_name, std::string_view value_name) {
    Arg arg;
    arg.id = id;
    arg.long_name = long_name;
    arg.value_name = value_name;
    return arg;
}

Arg flag(std::string_view id, std::string_view long_name) {
    Arg arg;
    arg.id = id;
    arg.long_name = long_name;
    // A flag has no value name and the set_true action. Positionals are told apart by the
    // positional bool, not by an empty long name.
    arg.action = ArgAction::set_true;
    return arg;
}

Command& Command::arg(Arg argument) {
    // Appended in call order, which is the order help lists them in.
    args.push_back(std::move(argument));
    return *this;
}

Command& Command::subcommand(Command command) {
    subcommands.push_back(std::move(command));
    return *this;
}

// A linear search that returns the first argument with that id, or nullptr when none has it; with
// a duplicate id, the later argument is never found.
const Arg* Command::find_arg(std::string_view id) const {
    for (const Arg& argument : args) {
        if (argument.id == id) return &argument;
    }
    return nullptr;
}

const Command* Command::find_subcommand(std::string_view command_name) const {
    for (const Command& command : subcommands) {
        if (command.name == command_name) return &command;
    }
    return nullptr;
}

const Command& help_command() {
    // A function-local static: built on the first call, and the same Command is returned to every
    // caller after that.
    static const Command command = [] {
        Command help("help");
        help.about = "Print this message or the help of the given subcommand(s)";
        // Turns off the automatic -h/--help on the help subcommand itself.
        help.help_flag = false;
        help.arg(
            positional("subcommand", "COMMAND").describe("Print help for the subcommand(s)").repeatable());
        return help;
    }();
    return command;
}

}  // namespace folimar::cli::parser
