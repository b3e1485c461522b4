#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace folimar::config {

// Gives "{scheme}://{authority}" in lower case, with any path and trailing
// "/" dropped; without a scheme, http for localhost, 127.0.0.1 and [::1]
// and https for any other host. Fails (Usage) with "Not a valid host: {}"
// or, for plain http to a host that isn't local, "Use https:// for {}.
// Plain http is only allowed for localhost.".
Result<std::string> normalize_host(std::string_view text);

// True when the host of the URL (scheme optional) is a local name.
bool is_local_host(std::string_view url);

// True for exactly "localhost", "127.0.0.1" and "[::1]" (case-sensitive).
bool is_local_name(std::string_view host);

}  // namespace folimar::config
