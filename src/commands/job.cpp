/*
 * Runs the job command. With --wait it waits for the book's job to end; otherwise it fetches the
 * latest job once and shows it either as a JSON object or as one label-and-progress line.
 */
#include "commands/job.hpp"

#include <optional>
#include <string>

#include "jobs/job_status.hpp"
#include "jobs/wait_for_job.hpp"
#include "json/nullable.hpp"
#include "output/print.hpp"

namespace folimar::commands {
namespace {

using json::Json;

Json job_to_json(const jobs::CliJobAuthorBookMostRecentJob& job) {
    return Json{{"name", json::or_null(job.name)},
                {"jobType", json::or_null(job.job_type)},
                {"createdAt", job.created_at},
                {"finishedAt", json::or_null(job.finished_at)},
                {"status",
                 {{"status", job.status.status},
                  {"step", json::or_null(job.status.step)},
                  {"progress", json::or_null(job.status.progress)},
                  {"total", json::or_null(job.status.total)}}}};
}

// The label is the job's name, then its type, then the word Job; e.g. a job with no name and type
// "render" is shown as "render: ...".
std::string label_of(const jobs::CliJobAuthorBookMostRecentJob& job) {
    if (job.name) return *job.name;
    if (job.job_type) return *job.job_type;
    return "Job";
}

}  // namespace

Status run_job(Context& context, const cli::JobArgs& args) {
    // With --wait the job is never shown: a failed wait returns its error early, and success only
    // prints the status line through print_status.
    if (args.wait) {
        FOLIMAR_TRY(jobs::wait_for_job(context, args.slug, std::nullopt, false));
        output::print_status(context.system, "No job running.");
        return {};
    }
    FOLIMAR_TRY_ASSIGN(const jobs::JobReport report, jobs::fetch_job(context, args.slug));
    const auto& job = report.book.most_recent_job;
    // The JSON path prints even an ended job, and null when the book has none, unlike the text
    // path below.
    if (context.json) {
        output::print_json(output::stdout_writer(context.system), job ? job_to_json(*job) : Json(nullptr));
        return {};
    }
    // In text mode an ended job reads the same as no job at all.
    if (!job || jobs::has_ended(*job)) {
        context.system.write_stdout("No job running.\n");
        return {};
    }
    std::string line = label_of(*job);
    line.append(": ").append(jobs::job_status_line(job->status)).append("\n");
    context.system.write_stdout(line);
    return {};
}

}  // namespace folimar::commands
