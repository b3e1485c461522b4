#pragma once

#include <cstdint>
#include <string_view>

#include "base/command_error.hpp"
#include "json/json.hpp"

namespace folimar {

// The hint of every error about a missing book.
inline constexpr std::string_view SLUG_HINT =
    "Check the slug (`folimar books` lists yours). A book you aren't an author of looks the same as a "
    "missing one.";

// The error for an answer whose status is outside 200 to 299. The service's
// own words come from the body ("error" and the entries of "errors", joined
// with "; "); the label names what was asked for ("GraphQL" or the REST path
// as the caller passed it). 401 and 403 are Auth, 404 NotFound, 429
// RateLimited, anything else General.
CommandError http_status_error(std::uint16_t status, const json::Json& body, std::string_view label,
                               std::uint64_t retry_after);

}  // namespace folimar
