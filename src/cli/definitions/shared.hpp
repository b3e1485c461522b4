#pragma once

#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "cli/parser/command.hpp"
#include "cli/parser/matches.hpp"
#include "cli/parser/parse_error.hpp"
#include "base/result.hpp"

namespace folimar::cli::definitions {

using parser::Arg;
using parser::ArgMatches;
using parser::Command;
using parser::ParseError;
using parser::PossibleValue;

template <class T>
using Read = Result<T, ParseError>;

// Turns one of the program's checks (text to value or message) into a value
// parser of the command line.
template <auto check>
Result<parser::Value, std::string> checked(std::string_view text) {
    auto value = check(text);
    if (!value) return Unexpected(std::move(value).error());
    return parser::Value(std::move(*value));
}

// A value enum's variant, stored as its place in the possible values.
template <class Enum>
Read<Enum> read_choice(ArgMatches& matches, std::string_view id) {
    FOLIMAR_TRY_ASSIGN(const parser::Choice choice, matches.one<parser::Choice>(id));
    return static_cast<Enum>(choice.index);
}

template <class Enum>
Read<std::optional<Enum>> read_optional_choice(ArgMatches& matches, std::string_view id) {
    FOLIMAR_TRY_ASSIGN(const auto choice, matches.maybe<parser::Choice>(id));
    if (!choice) return std::optional<Enum>();
    return std::optional<Enum>(static_cast<Enum>(choice->index));
}

// A whole number whose range the definition keeps within the field's type.
template <class Number>
Read<std::optional<Number>> read_optional_number(ArgMatches& matches, std::string_view id) {
    FOLIMAR_TRY_ASSIGN(const auto number, matches.maybe<std::int64_t>(id));
    if (!number) return std::optional<Number>();
    return std::optional<Number>(static_cast<Number>(*number));
}

// A subcommand: a new command given its record's arguments, then its about.
Command build_subcommand(std::string_view name, Command& (*define)(Command&), std::string_view about);

// One alternative of a sub-action (or of the action): the subcommand's name
// and the reader that builds the alternative from the subcommand's matches.
template <class Variant>
struct Alternative {
    std::string_view name;
    Read<Variant> (*read)(ArgMatches&);
};

// Reads a record with its own reader and makes it the alternative.
template <class Variant, auto reader>
Read<Variant> as_alternative(ArgMatches& matches) {
    FOLIMAR_TRY_ASSIGN(auto record, reader(matches));
    return Variant(std::move(record));
}

// The same for a record that several commands share, each with a wrapper.
template <class Variant, class Wrapper, auto reader>
Read<Variant> wrapped_alternative(ArgMatches& matches) {
    FOLIMAR_TRY_ASSIGN(auto record, reader(matches));
    return Variant(Wrapper{std::move(record)});
}

// A subcommand field that must be present: the subcommand is taken out of
// the matches and read by the alternative of the same name (any range of
// entries with a `name` and a `read`, such as the command list).
template <class Alternatives>
auto read_subcommand(ArgMatches& matches, const Alternatives& alternatives)
    -> decltype(std::begin(alternatives)->read(matches)) {
    auto sub = matches.take_subcommand();
    if (!sub) return Unexpected(parser::missing_subcommand());
    for (const auto& alternative : alternatives) {
        if (alternative.name == sub->name) return alternative.read(sub->matches);
    }
    return Unexpected(parser::unrecognized_subcommand(sub->name));
}

// An optional subcommand field: absent when there is no subcommand or its
// name is none of the alternatives'.
template <class Variant, std::size_t count>
Read<std::optional<Variant>> read_optional_subcommand(ArgMatches& matches,
                                                      const Alternative<Variant> (&alternatives)[count]) {
    const auto name = matches.subcommand_name();
    for (const Alternative<Variant>& alternative : alternatives) {
        if (alternative.name != name) continue;
        auto sub = matches.take_subcommand();
        FOLIMAR_TRY_ASSIGN(Variant chosen, alternative.read(sub->matches));
        return std::optional<Variant>(std::move(chosen));
    }
    return std::optional<Variant>();
}

// The positional SLUG of most commands.
Arg book_slug();

// A text option whose id, in kebab case, is its long name.
Arg text_option(std::string_view id, std::string_view long_name, std::string_view value_name,
                std::string_view help);

// `--percent-complete N`, with the command's own help.
Arg percent_complete(std::string_view help);

// The options that book and course publishing share word for word.
Arg release_notes();
Arg release_notes_file();
Arg version_note();

// `--github-repo OWNER/REPO` of the create commands.
Arg github_repo();

// The whole numbers from 1 to 4294967295.
parser::ValueParser positive_u32();

// The texts that name the service: the default host and its bare host name.
std::string_view default_host();
std::string_view default_host_name();

}  // namespace folimar::cli::definitions
