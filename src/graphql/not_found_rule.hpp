#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/command_error.hpp"
#include "base/result.hpp"
#include "graphql/execute_operation.hpp"

namespace folimar::graphql {

// How a query decides that the thing it asked for is missing.
struct NotFoundRule {
    enum class Kind : std::uint8_t {
        book,    // errors at author.book that say "not found" are set aside; a null book is "Book not found"
        course,  // the first such error at author.course fails with "Course not found"
        publisher,  // likewise at org.publisher, and a null publisher too
        identity,   // a null identity.currentUser means the key was refused
    };
    Kind kind = Kind::book;
    std::string slug;  // what was asked for; empty for identity
    // CliJob and CliRetireStatus: also set aside every error under
    // author.book.mostRecentJob, whatever it says.
    bool set_aside_job_errors = false;

    static NotFoundRule book(std::string slug) { return {Kind::book, std::move(slug), false}; }
    static NotFoundRule book_and_job(std::string slug) { return {Kind::book, std::move(slug), true}; }
    static NotFoundRule course(std::string slug) { return {Kind::course, std::move(slug), false}; }
    static NotFoundRule publisher(std::string slug) { return {Kind::publisher, std::move(slug), false}; }
    static NotFoundRule identity() { return {Kind::identity, {}, false}; }
};

// "Book not found: {slug}" with SLUG_HINT (NotFound).
CommandError book_not_found_error(std::string_view slug);

// "Folimar didn't accept the API key." (Auth).
CommandError key_refused_error();

// The rule's judgement of the errors and of whether data came: a telling
// error (course, publisher), the errors left after setting some aside, or
// "Folimar's answer had no data.".
Status judge_answer(const NotFoundRule& rule, std::vector<GqlError> errors, bool has_data);

// The error for a null target.
CommandError missing_target_error(const NotFoundRule& rule);

// True for an error under author.book.mostRecentJob (a path of three or
// more entries beginning with those names).
bool is_job_error(const GqlError& error);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Finishes an operation's response by its rule. get_target takes the data
// (Data&) and gives the record asked for, as std::optional when it may be
// null (author.book, org.publisher, identity.currentUser) or as the record
// itself when the answer can't leave it out (author.course).
template <class Data, class GetTarget>
auto apply_rule(const NotFoundRule& rule, GqlResponse<Data> response, GetTarget get_target) {
    using Got = std::remove_cvref_t<std::invoke_result_t<GetTarget, Data&>>;
    using Target = typename std::conditional_t<IsOptional<Got>::value, Got, std::optional<Got>>::value_type;
    using Out = Result<Target>;
    if (auto judged = judge_answer(rule, std::move(response.errors), response.data.has_value()); !judged) {
        return Out(Unexpected(std::move(judged).error()));
    }
    std::optional<Target> target = get_target(*response.data);
    if (!target) return Out(fail(missing_target_error(rule)));
    return Out(std::move(*target));
}

}  // namespace folimar::graphql
