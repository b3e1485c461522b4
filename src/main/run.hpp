#pragma once

#include <span>
#include <string>

#include "base/system.hpp"

namespace folimar {

// Runs one command line (program path first) against the system and gives
// the process's exit status. Never throws and never ends the process.
int run(std::span<const std::string> args, System& system);

}  // namespace folimar
