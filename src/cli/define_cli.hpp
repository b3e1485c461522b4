#pragma once

#include "cli/parser/command.hpp"

namespace folimar::cli {

// The whole command-line definition: the top level "folimar" with its
// version, about, after-help and global options, and the twenty commands
// below it. Built afresh on every call; every call gives the same tree.
parser::Command define_cli();

}  // namespace folimar::cli
