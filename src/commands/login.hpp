#pragma once

#include "cli/args/account.hpp"
#include "context/context.hpp"
#include "base/result.hpp"

namespace folimar::commands {

// `folimar login`: takes a key from stdin (--with-key) or a hidden prompt,
// checks it against the service, and stores it in the keychain or the
// credentials file. Everything it says goes to stderr.
Status run_login(Context& context, const cli::LoginArgs& args);

}  // namespace folimar::commands
