/*
 * Decodes the answer of the retire-status query into the three nested records from
 * retire_status.hpp, and fetches that answer for one book. read_book hands the mostRecentJob
 * object to read_job, which hands its status object to read_status, so each level of the answer is
 * read by its own reader. fetch_retire_status passes read_book to the shared author-book fetch.
 */
#include "commands/state/retire_status.hpp"

#include <utility>

#include "graphql/author_book.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::state {
namespace {

using json::Json;
using json::RecordReader;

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
    // status is a nested object, so it is read through read_status rather than as a plain field.
    record.field("status", job.status, read_status);
    return record.finish(std::move(job));
}

Result<CliRetireStatusAuthorBook, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliRetireStatusAuthorBook");
    CliRetireStatusAuthorBook book;
    record.field("id", book.id);
    record.field("state", book.state);
    // most_recent_job is optional, so a book with no job still decodes. So does one whose job
    // errors the fetch below set aside.
    record.field("mostRecentJob", book.most_recent_job, read_job);
    return record.finish(std::move(book));
}

}  // namespace

Result<CliRetireStatusAuthorBook> fetch_retire_status(Context& context, std::string_view slug) {
    return graphql::fetch_author_book(context, graphql::operations::retire_status, slug, read_book,
                                      /*set_aside_job_errors=*/true);
}

}  // namespace folimar::commands::state
