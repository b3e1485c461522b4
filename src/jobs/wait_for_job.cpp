#include "jobs/wait_for_job.hpp"

#include <string>

#include "jobs/job_status.hpp"
#include "text/unicode.hpp"

namespace folimar::jobs {
namespace {

// The one line of stderr that shows how the job is doing.
class ProgressLine {
public:
    ProgressLine(System& system, bool interactive) : system_(system), interactive_(interactive) {}

    void show(const std::string& line) {
        if (line == shown_) return;
        shown_ = line;
        if (interactive_) {
            system_.rewrite_stderr_line(line);
        } else {
            system_.write_stderr(line + "\n");
        }
    }

    // Ends a line left open on a terminal, so what follows starts on its own.
    void close() {
        if (interactive_ && !shown_.empty()) system_.write_stderr("\n");
    }

private:
    System& system_;
    bool interactive_;
    std::string shown_;
};

CommandError job_failed_error(const std::optional<std::string>& step) {
    static constexpr std::string_view prefix = "Failed:";
    std::string_view reason = step ? std::string_view(*step) : std::string_view();
    while (reason.starts_with(prefix)) reason.remove_prefix(prefix.size());
    reason = text::trim(reason);
    return CommandError{reason.empty() ? "The job failed." : std::string(reason), std::nullopt,
                        ErrorKind::job_failed};
}

CommandError still_running_error(std::string_view slug, std::uint64_t minutes) {
    return CommandError{"Still running after " + std::to_string(minutes) + " minutes.",
                        "Check on it with `folimar job " + std::string(slug) + "`.", ErrorKind::general};
}

// A full preview or publish clears the book's build error when it starts,
// so an error recorded once its job is done is this job's.
Status check_build(const CliJobAuthorBook& book) {
    if (!book.last_job_error) return {};
    const std::string_view error = text::trim(*book.last_job_error);
    if (error.empty()) return {};
    std::string message = "The build failed:\n";
    message.append(error);
    return fail({std::move(message), std::nullopt, ErrorKind::job_failed});
}

bool is_done(const JobReport& report) {
    if (report.job_unreported) return false;
    const auto& job = report.book.most_recent_job;
    return !job || has_ended(*job);
}

// Polls until the job is done, failed or past the deadline, showing its
// progress; the caller closes the line whatever the outcome.
Status poll_until_done(Context& context, std::string_view slug, std::uint64_t minutes,
                       WallClock::time_point deadline, bool build_check, ProgressLine& progress) {
    System& system = context.system;
    for (;;) {
        FOLIMAR_TRY_ASSIGN(const JobReport report, fetch_job(context, slug));
        const auto& job = report.book.most_recent_job;
        if (job && job->status.status == "failed") return fail(job_failed_error(job->status.step));
        if (is_done(report)) return build_check ? check_build(report.book) : Status();
        if (job) progress.show(job_status_line(job->status));
        if (system.now() >= deadline) return fail(still_running_error(slug, minutes));
        system.sleep(poll_interval);
    }
}

}  // namespace

WallClock::time_point deadline_after(WallClock::time_point start, std::uint64_t minutes) {
    const WallClock::time_point from = std::max(start, WallClock::time_point());
    const auto room = std::chrono::duration_cast<std::chrono::minutes>(WallClock::time_point::max() - from);
    if (minutes > static_cast<std::uint64_t>(room.count())) return WallClock::time_point::max();
    return start + std::chrono::minutes(static_cast<std::chrono::minutes::rep>(minutes));
}

Status wait_for_job(Context& context, std::string_view slug, std::optional<std::uint64_t> timeout_minutes,
                    bool build_check) {
    System& system = context.system;
    const std::uint64_t minutes = timeout_minutes.value_or(default_timeout_minutes);
    const WallClock::time_point deadline = deadline_after(system.now(), minutes);
    ProgressLine progress(system, system.can_prompt());
    Status done = poll_until_done(context, slug, minutes, deadline, build_check, progress);
    progress.close();
    return done;
}

}  // namespace folimar::jobs
