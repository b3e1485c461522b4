#pragma once

#include "context/context.hpp"
#include "base/result.hpp"

namespace folimar::commands {

// `folimar whoami`: the account the key in use belongs to, and where the key
// came from, as details or JSON on stdout.
Status run_whoami(Context& context);

}  // namespace folimar::commands
