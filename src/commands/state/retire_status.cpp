#include "commands/state/retire_status.hpp"

#include <utility>

#include "graphql/execute_operation.hpp"
#include "graphql/not_found_rule.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::state {
namespace {

using json::Json;
using json::RecordReader;

struct CliRetireStatusAuthor {
    std::optional<CliRetireStatusAuthorBook> book;
};

Result<CliRetireStatusAuthorBookMostRecentJobStatus, std::string> read_status(const Json& value) {
    RecordReader record(value, "CliRetireStatusAuthorBookMostRecentJobStatus");
    CliRetireStatusAuthorBookMostRecentJobStatus status;
    record.field("status", status.status);
    record.field("step", status.step);
    return record.finish(std::move(status));
}

Result<CliRetireStatusAuthorBookMostRecentJob, std::string> read_job(const Json& value) {
    RecordReader record(value, "CliRetireStatusAuthorBookMostRecentJob");
    CliRetireStatusAuthorBookMostRecentJob job;
    record.field("jobType", job.job_type);
    record.field("createdAt", job.created_at);
    record.field("status", job.status, read_status);
    return record.finish(std::move(job));
}

Result<CliRetireStatusAuthorBook, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliRetireStatusAuthorBook");
    CliRetireStatusAuthorBook book;
    record.field("id", book.id);
    record.field("state", book.state);
    record.field("mostRecentJob", book.most_recent_job, read_job);
    return record.finish(std::move(book));
}

Result<CliRetireStatusAuthor, std::string> read_author(const Json& value) {
    RecordReader record(value, "CliRetireStatusAuthor");
    CliRetireStatusAuthor author;
    record.field("book", author.book, read_book);
    return record.finish(std::move(author));
}

Result<CliRetireStatusAuthor, std::string> read_response_data(const Json& value) {
    RecordReader record(value, "ResponseData");
    CliRetireStatusAuthor author;
    record.field("author", author, read_author);
    return record.finish(std::move(author));
}

}  // namespace

Result<CliRetireStatusAuthorBook> fetch_retire_status(Context& context, std::string_view slug) {
    FOLIMAR_TRY_ASSIGN(auto response,
                       graphql::execute_operation(context, graphql::operations::retire_status,
                                                  Json{{"slug", std::string(slug)}}, read_response_data));
    return graphql::apply_rule(graphql::NotFoundRule::book_and_job(std::string(slug)), std::move(response),
                               [](CliRetireStatusAuthor& author) { return std::move(author.book); });
}

}  // namespace folimar::commands::state
