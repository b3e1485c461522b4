#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "context/context.hpp"

namespace folimar::jobs {

// The answer records of CliJob, named after the operation and the path of
// fields.
struct CliJobAuthorBookMostRecentJobStatus {
    std::string status;               // the state word: "failed" and "completed" mean something to the wait
    std::optional<std::string> step;  // for a failed job, what failed
    std::optional<std::int64_t> progress;
    std::optional<std::int64_t> total;
};

struct CliJobAuthorBookMostRecentJob {
    std::optional<std::string> name;
    std::optional<std::string> job_type;
    std::string created_at;
    std::optional<std::string> finished_at;  // present once the job has ended
    CliJobAuthorBookMostRecentJobStatus status;
};

struct CliJobAuthorBook {
    std::optional<std::string> last_job_error;
    std::optional<CliJobAuthorBookMostRecentJob> most_recent_job;  // absent: no job
};

// One reading of a book's job.
struct JobReport {
    CliJobAuthorBook book;
    // The service set errors under author.book.mostRecentJob aside and sent
    // no job: it couldn't say what the job is doing, which is not the same
    // as there being no job.
    bool job_unreported = false;
};

// Asks for the book's latest job, finished or not, and its last build
// error. Errors under author.book.mostRecentJob don't fail the read. Fails
// with the request's and answer's errors, "Book not found: {slug}" (NotFound)
// and the messages of any other GraphQL error (General).
Result<JobReport> fetch_job(Context& context, std::string_view slug);

// True once the job has ended: it has a finish time or its state is
// "completed".
bool has_ended(const CliJobAuthorBookMostRecentJob& job);

// The progress text of a running job: "[{progress}/{total}] " when both are
// above 0, then the step, or the state word when the step is absent or
// empty.
std::string job_status_line(const CliJobAuthorBookMostRecentJobStatus& status);

}  // namespace folimar::jobs
