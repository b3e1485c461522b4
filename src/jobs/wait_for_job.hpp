#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.hpp"
#include "base/system.hpp"
#include "context/context.hpp"

namespace folimar::jobs {

// How long a wait lasts when no time-out is given, in minutes.
inline constexpr std::uint64_t default_timeout_minutes = 30;
// The sleep between two polls.
inline constexpr std::chrono::seconds poll_interval{5};

// The clock reading the given minutes after start, or the latest reading
// the clock holds when the sum would pass it (the wait then has no end).
WallClock::time_point deadline_after(WallClock::time_point start, std::uint64_t minutes);

// Polls the book's latest job with fetch_job until it is done, at once and
// then every poll_interval, keeping its progress text on one line of stderr
// (rewritten in place when stdin and stderr are terminals, one line per
// change otherwise). A job the service couldn't report is polled again.
// With build_check, a done book whose last build error isn't blank fails
// with "The build failed:\n{error}" (JobFailed).
//
// Fails with the poll's own error; a failed job's step without its leading
// "Failed:" copies, or "The job failed." (JobFailed); "Still running after
// {minutes} minutes." with a hint to check on it with `folimar job {slug}`
// (General) once the time-out, 30 minutes unless given, has passed.
Status wait_for_job(Context& context, std::string_view slug, std::optional<std::uint64_t> timeout_minutes,
                    bool build_check);

}  // namespace folimar::jobs
