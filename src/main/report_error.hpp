#pragma once

#include "base/command_error.hpp"
#include "base/system.hpp"

namespace folimar {

// Writes "Error: {message}" and, when there is one, the hint, each on its
// own line on stderr; gives the exit status of the error's kind.
int report_error(System& system, const CommandError& error);

}  // namespace folimar
