#pragma once

#include "cli/args/account.hpp"
#include "cli/definitions/shared.hpp"

namespace folimar::cli::definitions {

// `login`: its two flags and its after-help.
Command& define_login_args(Command& command);
Read<LoginArgs> read_login_args(ArgMatches& matches);

}  // namespace folimar::cli::definitions
