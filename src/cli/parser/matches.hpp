#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/parser/parse_error.hpp"
#include "cli/parser/value.hpp"
#include "base/result.hpp"

namespace folimar::cli::parser {

struct Subcommand;

// What the parser found for one command: the values under each argument id
// (defaults and false flags included) and the chosen subcommand. Readers
// take values out as they read them.
class ArgMatches {
public:
    struct Entry {
        std::string_view id;
        std::vector<Value> values;
        bool explicit_value = false;  // given on the command line, not a default
    };

    ArgMatches();
    ArgMatches(ArgMatches&&) noexcept;
    ArgMatches& operator=(ArgMatches&&) noexcept;
    ~ArgMatches();

    // The parser's side.
    Entry* find(std::string_view id);
    const Entry* find(std::string_view id) const;
    Entry& entry(std::string_view id);
    const std::vector<Entry>& entries() const { return entries_; }
    bool is_explicit(std::string_view id) const;
    void set_subcommand(std::string_view name, ArgMatches matches);
    ArgMatches* subcommand_matches() { return subcommand_.get(); }

    // The readers' side. Each gives the parser's missing-argument error when
    // nothing is stored under the id, and the mismatch error when the value
    // has another type.
    Result<bool, ParseError> flag(std::string_view id);
    template <class T>
    Result<T, ParseError> one(std::string_view id);
    template <class T>
    Result<std::optional<T>, ParseError> maybe(std::string_view id);
    template <class T>
    Result<std::vector<T>, ParseError> many(std::string_view id);

    std::optional<std::string_view> subcommand_name() const;
    // Hands the chosen subcommand over; nothing when there is none.
    std::optional<Subcommand> take_subcommand();

private:
    template <class T>
    static Result<T, ParseError> take(std::string_view id, Value& value);

    std::vector<Entry> entries_;
    std::string_view subcommand_name_;
    std::unique_ptr<ArgMatches> subcommand_;
};

struct Subcommand {
    std::string_view name;
    ArgMatches matches;
};

template <class T>
Result<T, ParseError> ArgMatches::take(std::string_view id, Value& value) {
    if (T* held = std::get_if<T>(&value)) return std::move(*held);
    return Unexpected(definition_mismatch(id, "Could not downcast to " + std::string(value_type_name(value)) +
                                                  ", need to downcast to " +
                                                  std::string(value_type_name<T>())));
}

template <class T>
Result<T, ParseError> ArgMatches::one(std::string_view id) {
    Entry* found = find(id);
    if (found == nullptr || found->values.empty()) return Unexpected(missing_argument(id));
    return take<T>(id, found->values.front());
}

template <class T>
Result<std::optional<T>, ParseError> ArgMatches::maybe(std::string_view id) {
    Entry* found = find(id);
    if (found == nullptr || found->values.empty()) return std::optional<T>();
    FOLIMAR_TRY_ASSIGN(T value, take<T>(id, found->values.front()));
    return std::optional<T>(std::move(value));
}

template <class T>
Result<std::vector<T>, ParseError> ArgMatches::many(std::string_view id) {
    std::vector<T> values;
    Entry* found = find(id);
    if (found == nullptr) return values;
    values.reserve(found->values.size());
    for (Value& value : found->values) {
        FOLIMAR_TRY_ASSIGN(T item, take<T>(id, value));
        values.push_back(std::move(item));
    }
    return values;
}

}  // namespace folimar::cli::parser
