#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"
#include "context/context.hpp"
#include "graphql/answer_records.hpp"
#include "graphql/execute_operation.hpp"
#include "graphql/not_found_rule.hpp"
#include "graphql/operations.hpp"
#include "json/json.hpp"

namespace folimar::graphql {

// Runs a query on the author's book, author { book(slug: $slug) { ... } },
// with the slug as its one variable and the book-shaped not-found rule
// (setting errors under author.book.mostRecentJob aside too when asked).
// Gives the book read by read_book, or "Book not found: {slug}" (NotFound)
// and the other errors of execute_operation and the rule.
template <class ReadBook>
Result<RecordOf<ReadBook>> fetch_author_book(Context& context, const Operation& operation,
                                             std::string_view slug, const ReadBook& read_book,
                                             bool set_aside_job_errors = false) {
    const NotFoundRule rule = set_aside_job_errors ? NotFoundRule::book_and_job(std::string(slug))
                                                   : NotFoundRule::book(std::string(slug));
    const auto read = [&](const json::Json& data) {
        return read_optional_at(data, operation.name, "author", "book", read_book);
    };
    FOLIMAR_TRY_ASSIGN(auto response,
                       execute_operation(context, operation, json::Json{{"slug", std::string(slug)}}, read));
    return apply_rule(rule, std::move(response),
                      [](std::optional<RecordOf<ReadBook>>& book) { return std::move(book); });
}

}  // namespace folimar::graphql
