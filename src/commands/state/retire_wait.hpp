#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "context/context.hpp"

namespace folimar::commands::state {

// How long a retire may take on the service before the command gives up.
inline constexpr std::chrono::seconds retire_limit{300};

// Polls fetch_retire_status at once and then every 5 seconds, printing
// nothing, until the book's state is "retired". previous_job is the
// createdAt of the book's latest job before the retire was asked for, so a
// failed retire job left from an earlier attempt isn't taken for this one.
//
// Fails with the poll's own error; "Folimar couldn't retire {slug}: it's
// {state}." (General) when a newer retire job failed; "{slug} isn't retired
// yet, after 5 minutes." (General) once the limit has passed.
Status wait_until_retired(Context& context, std::string_view slug, std::optional<std::string> previous_job);

}  // namespace folimar::commands::state
