/*
 * Reports a book job that was just started. Without waiting, it prints the slug and a follow-up
 * hint. With waiting, it blocks in wait_for_job and then prints that the job finished, as JSON or
 * as a status line.
 */
#include "jobs/follow_job.hpp"

#include <string>

#include "jobs/wait_for_job.hpp"
#include "output/print.hpp"

namespace folimar::jobs {

Status follow_job(Context& context, std::string_view slug, std::uint64_t timeout_minutes, bool wait,
                  std::string_view label, bool build_check) {
    const std::string name(slug);
    if (!wait) {
        if (context.json) {
            output::print_json(output::stdout_writer(context.system), {{"slug", name}, {"success", true}});
        } else {
            output::print_status(context.system, "Follow it with `folimar job " + name + " --wait`.");
        }
        return {};
    }
    // A failed or timed-out wait returns here, so no finished message follows it.
    FOLIMAR_TRY(wait_for_job(context, slug, timeout_minutes, build_check));
    if (context.json) {
        output::print_json(output::stdout_writer(context.system),
                           {{"finished", true}, {"slug", name}, {"success", true}});
    } else if (build_check) {
        output::print_status(context.system, std::string(label) + " finished. `folimar books view " + name +
                                                 "` has the download links.");
    } else {
        output::print_status(context.system, std::string(label) + " has finished.");
    }
    return {};
}

}  // namespace folimar::jobs
