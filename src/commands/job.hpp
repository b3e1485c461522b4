#pragma once

#include "base/result.hpp"
#include "cli/args/publishing.hpp"
#include "context/context.hpp"

namespace folimar::commands {

// `folimar job SLUG`: what the book's latest job is doing, on stdout ("No
// job running." or "{label}: {progress}", the job's object or null with
// --json). With --wait it waits for the job (30 minutes at most) and says
// "No job running." on stderr.
Status run_job(Context& context, const cli::JobArgs& args);

}  // namespace folimar::commands
