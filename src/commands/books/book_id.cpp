/*
 * Looks up a book's id by slug through fetch_author_book, with read_book reading just the id field
 * of the answer's book record and failing if the record doesn't fit.
 */
#include "commands/books/book_id.hpp"

#include <utility>

#include "graphql/author_book.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;
using json::RecordReader;

Result<std::string, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliBookIdAuthorBook");
    std::string id;
    record.field("id", id);
    return record.finish(std::move(id));
}

}  // namespace

Result<std::string> fetch_book_id(Context& context, std::string_view slug) {
    return graphql::fetch_author_book(context, graphql::operations::book_id, slug, read_book);
}

}  // namespace folimar::commands::books
