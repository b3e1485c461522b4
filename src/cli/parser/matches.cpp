/*
 * Stores the parser's results for one command level. ArgMatches keeps one Entry per argument id in
 * the order they were first added, and it owns the chosen subcommand's matches through a
 * unique_ptr. Lookups scan the entries one by one and compare ids by content.
 */
#include "cli/parser/matches.hpp"

namespace folimar::cli::parser {

ArgMatches::ArgMatches() = default;
ArgMatches::ArgMatches(ArgMatches&&) noexcept = default;
ArgMatches& ArgMatches::operator=(ArgMatches&&) noexcept = default;
ArgMatches::~ArgMatches() = default;

ArgMatches::Entry* ArgMatches::find(std::string_view id) {
    for (Entry& found : entries_) {
        if (found.id == id) return &found;
    }
    return nullptr;
}

const ArgMatches::Entry* ArgMatches::find(std::string_view id) const {
    for (const Entry& found : entries_) {
        if (found.id == id) return &found;
    }
    return nullptr;
}

// Returns the existing entry, or appends an empty, non-explicit one; the append may move the
// vector, so references from earlier calls may no longer be valid.
ArgMatches::Entry& ArgMatches::entry(std::string_view id) {
    if (Entry* found = find(id)) return *found;
    entries_.push_back(Entry{id, {}, false});
    return entries_.back();
}

bool ArgMatches::is_explicit(std::string_view id) const {
    const Entry* found = find(id);
    // False both for an absent id and for an entry holding only a default.
    return found != nullptr && found->explicit_value;
}

void ArgMatches::set_subcommand(std::string_view name, ArgMatches matches) {
    subcommand_name_ = name;
    subcommand_ = std::make_unique<ArgMatches>(std::move(matches));
}

Result<bool, ParseError> ArgMatches::flag(std::string_view id) {
    return one<bool>(id);
}

std::optional<std::string_view> ArgMatches::subcommand_name() const {
    if (!subcommand_) return std::nullopt;
    return subcommand_name_;
}

// The name is cleared together with the pointer, so afterwards subcommand_name() and a second
// take_subcommand() both give nothing.
std::optional<Subcommand> ArgMatches::take_subcommand() {
    if (!subcommand_) return std::nullopt;
    Subcommand taken{subcommand_name_, std::move(*subcommand_)};
    subcommand_.reset();
    subcommand_name_ = {};
    return taken;
}

}  // namespace folimar::cli::parser
