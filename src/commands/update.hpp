#pragma once

#include "base/result.hpp"
#include "cli/args/api.hpp"
#include "context/context.hpp"
#include "update/installation.hpp"

namespace folimar::commands {

// `folimar update [--check]`: compares the running version with the release
// channel's newest release and, unless --check or a Homebrew installation
// says otherwise, downloads, verifies and installs it. Every message goes
// to stderr; needs no API key and ignores --host.
Status run_update(Context& context, const cli::UpdateArgs& args);

// The same for a given installation, so tests can point it at a copy of
// the program and a loopback channel.
Status run_update(Context& context, const cli::UpdateArgs& args, const update::Installation& installation);

}  // namespace folimar::commands
