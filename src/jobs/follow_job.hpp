#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.hpp"
#include "context/context.hpp"

namespace folimar::jobs {

// What a command that has just started a book's job does next. Without
// wait: prints {"slug", "success": true} with --json, else the status line
// "Follow it with `folimar job {slug} --wait`.", and makes no request. With
// wait: waits with wait_for_job, then prints {"finished": true, "slug",
// "success": true} with --json, else "{label} finished. `folimar books view
// {slug}` has the download links." with build_check or "{label} has
// finished." without. Fails only as wait_for_job does, printing nothing
// more.
Status follow_job(Context& context, std::string_view slug, std::uint64_t timeout_minutes, bool wait,
                  std::string_view label, bool build_check);

}  // namespace folimar::jobs
