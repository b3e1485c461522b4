/*
 * Fetches a book's latest job with the job GraphQL operation and reads the answer into the CliJob
 * records field by field. fetch_job drops errors under the job's path before the not-found rule
 * runs, so those errors don't fail the read, and it notes whether they left the job unknown.
 * has_ended and job_status_line then judge and format the job that was read.
 */
#include "jobs/job_status.hpp"

#include <utility>

#include "graphql/author_book.hpp"
#include "json/record_reader.hpp"

namespace folimar::jobs {
namespace {

using json::Json;
using json::RecordReader;

// Field order matters: an answer given as an array is read by position, so these calls must follow
// the record's field order.
Result<CliJobAuthorBookMostRecentJobStatus, std::string> read_status(const Json& value) {
    RecordReader record(value, "CliJobAuthorBookMostRecentJobStatus");
    CliJobAuthorBookMostRecentJobStatus status;
    record.field("status", status.status);
    record.field("step", status.step);
    record.field("progress", status.progress);
    record.field("total", status.total);
    return record.finish(std::move(status));
}

Result<CliJobAuthorBookMostRecentJob, std::string> read_job(const Json& value) {
    RecordReader record(value, "CliJobAuthorBookMostRecentJob");
    CliJobAuthorBookMostRecentJob job;
    record.field("name", job.name);
    record.field("jobType", job.job_type);
    record.field("createdAt", job.created_at);
    record.field("finishedAt", job.finished_at);
    record.field("status", job.status, read_status);
    return record.finish(std::move(job));
}

Result<CliJobAuthorBook, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliJobAuthorBook");
    CliJobAuthorBook book;
    record.field("lastJobError", book.last_job_error);
    record.field("mostRecentJob", book.most_recent_job, read_job);
    return record.finish(std::move(book));
}

}  // namespace

Result<JobReport> fetch_job(Context& context, std::string_view slug) {
    const auto read = [](const Json& data) {
        return graphql::read_optional_at(data, graphql::operations::job.name, "author", "book", read_book);
    };
    FOLIMAR_TRY_ASSIGN(auto response, graphql::execute_operation(context, graphql::operations::job,
                                                                 Json{{"slug", std::string(slug)}}, read));
    // Such an error is about the job's part of the answer only; the book
    // and its build error still read.
    const bool job_errors = std::erase_if(response.errors, graphql::is_job_error) > 0;
    FOLIMAR_TRY_ASSIGN(
        CliJobAuthorBook book,
        graphql::apply_rule(graphql::NotFoundRule::book(std::string(slug)), std::move(response),
                            [](std::optional<CliJobAuthorBook>& book) { return std::move(book); }));
    // The job counts as unreported only when errors were set aside and no job came back; a job
    // that arrived despite errors is used as it is.
    const bool job_unreported = job_errors && !book.most_recent_job;
    return JobReport{std::move(book), job_unreported};
}

bool has_ended(const CliJobAuthorBookMostRecentJob& job) {
    return job.finished_at || job.status.status == "completed";
}

std::string job_status_line(const CliJobAuthorBookMostRecentJobStatus& status) {
    std::string line;
    // Both counts must be present and positive: progress 3 of total 10 with step "compiling" gives
    // "[3/10] compiling", while 0 of 10 gives only "compiling".
    if (status.progress && status.total && *status.progress > 0 && *status.total > 0) {
        line.append("[").append(std::to_string(*status.progress)).append("/");
        line.append(std::to_string(*status.total)).append("] ");
    }
    line.append(status.step && !status.step->empty() ? *status.step : status.status);
    return line;
}

}  // namespace folimar::jobs
