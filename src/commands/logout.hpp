#pragma once

#include "context/context.hpp"
#include "base/result.hpp"

namespace folimar::commands {

// `folimar logout`: forgets the key stored for the context's host (keychain
// entry, credentials.json entry, config.json entry). Says what it did on
// stderr.
Status run_logout(Context& context);

}  // namespace folimar::commands
