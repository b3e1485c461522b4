#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"
#include "context/context.hpp"
#include "graphql/execute_operation.hpp"
#include "graphql/not_found_rule.hpp"
#include "graphql/operations.hpp"
#include "json/record_reader.hpp"

namespace folimar::graphql {

// A reader of the ResponseData of a query that selects author { book(slug:
// $slug) { ... } }: author is required, its book (read by read_book) may be
// null or missing. The author record is named author_record in messages.
template <class ReadBook>
auto read_author_book(std::string_view author_record, ReadBook read_book) {
    using Book = ResponseDataOf<ReadBook>;
    const auto read_author = [author_record, read_book](const json::Json& value) {
        json::RecordReader record(value, author_record);
        std::optional<Book> book;
        record.field("book", book, read_book);
        return record.finish(std::move(book));
    };
    return [read_author](const json::Json& value) {
        json::RecordReader record(value, "ResponseData");
        std::optional<Book> book;
        record.field<std::optional<Book>>("author", book, read_author);
        return record.finish(std::move(book));
    };
}

// Runs such a query with the book-shaped not-found rule for `slug`: gives
// the book, "Book not found: {slug}" (NotFound) when there is none, or the
// errors of execute_operation.
template <class ReadBook>
Result<ResponseDataOf<ReadBook>> fetch_author_book(Context& context, const Operation& operation,
                                                   json::Json variables, std::string_view slug,
                                                   std::string_view author_record, ReadBook read_book) {
    using Book = ResponseDataOf<ReadBook>;
    FOLIMAR_TRY_ASSIGN(auto response,
                       execute_operation(context, operation, std::move(variables),
                                         read_author_book(author_record, std::move(read_book))));
    return apply_rule(NotFoundRule::book(std::string(slug)), std::move(response),
                      [](std::optional<Book>& book) { return std::move(book); });
}

}  // namespace folimar::graphql
