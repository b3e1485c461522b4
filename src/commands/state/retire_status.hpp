#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "context/context.hpp"

namespace folimar::commands::state {

// The answer records of CliRetireStatus.
struct CliRetireStatusAuthorBookMostRecentJobStatus {
    std::string status;  // the job's state word
    std::optional<std::string> step;
};

struct CliRetireStatusAuthorBookMostRecentJob {
    std::optional<std::string> job_type;
    std::string created_at;
    CliRetireStatusAuthorBookMostRecentJobStatus status;
};

struct CliRetireStatusAuthorBook {
    std::string id;
    std::string state;
    std::optional<CliRetireStatusAuthorBookMostRecentJob> most_recent_job;  // absent: no job
};

// The book's id, state and latest job. Errors under
// author.book.mostRecentJob are set aside (the job then reads as absent).
// Fails with "Book not found: {slug}" (NotFound), the messages of any other
// GraphQL error (General) and the request's and answer's errors.
Result<CliRetireStatusAuthorBook> fetch_retire_status(Context& context, std::string_view slug);

}  // namespace folimar::commands::state
