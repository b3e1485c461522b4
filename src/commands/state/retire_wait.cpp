/*
 * Polls a book's retire status until the service reports it retired, a newer retire job has
 * failed, or retire_limit has passed. Each pass calls fetch_retire_status and checks the state
 * first. It then tests for a failed job against the job seen before the request, then checks the
 * deadline, and only then sleeps for the jobs poll interval.
 */
#include "commands/state/retire_wait.hpp"

#include "commands/state/retire_status.hpp"
#include "jobs/wait_for_job.hpp"

namespace folimar::commands::state {
namespace {

bool is_newer_failed_retire(const CliRetireStatusAuthorBook& book,
                            const std::optional<std::string>& previous_job) {
    const auto& job = book.most_recent_job;
    // A failed job counts only when it is a retire job that differs from the earlier one. With
    // previous_job "X", a failed job whose createdAt is "X" is the old attempt, and polling goes
    // on. With no previous job, any failed retire counts. An absent job_type never equals the
    // name.
    return job && job->job_type == "RetireBookJob" && job->status.status == "failed" &&
           (!previous_job || job->created_at != *previous_job);
}

CommandError retire_failed_error(std::string_view slug, std::string_view state) {
    std::string message = "Folimar couldn't retire ";
    message.append(slug).append(": it's ").append(state).append(".");
    return CommandError{std::move(message),
                        "The book changed while it was being retired. Check it with `folimar books`.",
                        ErrorKind::general};
}

CommandError not_retired_yet_error(std::string_view slug) {
    // retire_limit is 300 seconds, which gives 5 here.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(retire_limit).count();
    std::string message(slug);
    message.append(" isn't retired yet, after ").append(std::to_string(minutes)).append(" minutes.");
    return CommandError{std::move(message),
                        "Folimar retires a book in the background: `folimar books --state retired` shows it "
                        "once it's done.",
                        ErrorKind::general};
}

}  // namespace

Status wait_until_retired(Context& context, std::string_view slug, std::optional<std::string> previous_job) {
    System& system = context.system;
    const WallClock::time_point deadline = system.now() + retire_limit;
    for (;;) {
        FOLIMAR_TRY_ASSIGN(const CliRetireStatusAuthorBook book, fetch_retire_status(context, slug));
        if (book.state == "retired") return {};
        if (is_newer_failed_retire(book, previous_job)) return fail(retire_failed_error(slug, book.state));
        // The deadline is checked after the fetch, so a poll taken at or after the deadline can
        // still report "retired".
        if (system.now() >= deadline) return fail(not_retired_yet_error(slug));
        system.sleep(jobs::poll_interval);
    }
}

}  // namespace folimar::commands::state
