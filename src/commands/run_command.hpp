#pragma once

#include "cli/args/cli.hpp"
#include "context/context.hpp"
#include "base/result.hpp"

namespace folimar::commands {

// Runs the command the command line selected and gives its result
// unchanged. Prints nothing of a failure: main reports it.
Status run_command(Context& context, cli::Action action);

}  // namespace folimar::commands
