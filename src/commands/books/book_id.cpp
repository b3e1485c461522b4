#include "commands/books/book_id.hpp"

#include <optional>
#include <utility>

#include "graphql/execute_operation.hpp"
#include "graphql/not_found_rule.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;
using json::RecordReader;

struct CliBookIdAuthor {
    std::optional<std::string> book_id;  // book.id; absent when there is no book
};

Result<std::string, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliBookIdAuthorBook");
    std::string id;
    record.field("id", id);
    return record.finish(std::move(id));
}

Result<CliBookIdAuthor, std::string> read_author(const Json& value) {
    RecordReader record(value, "CliBookIdAuthor");
    CliBookIdAuthor author;
    record.field("book", author.book_id, read_book);
    return record.finish(std::move(author));
}

Result<CliBookIdAuthor, std::string> read_response_data(const Json& value) {
    RecordReader record(value, "ResponseData");
    CliBookIdAuthor author;
    record.field("author", author, read_author);
    return record.finish(std::move(author));
}

}  // namespace

Result<std::string> fetch_book_id(Context& context, std::string_view slug) {
    FOLIMAR_TRY_ASSIGN(auto response,
                       graphql::execute_operation(context, graphql::operations::book_id,
                                                  Json{{"slug", std::string(slug)}}, read_response_data));
    return graphql::apply_rule(graphql::NotFoundRule::book(std::string(slug)), std::move(response),
                               [](CliBookIdAuthor& author) { return std::move(author.book_id); });
}

}  // namespace folimar::commands::books
