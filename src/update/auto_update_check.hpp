#pragma once

#include "context/context.hpp"
#include "update/installation.hpp"
#include "update/semantic_version.hpp"

namespace folimar::update {

// The release check that runs after every command but `update`. In an
// interactive console, unless FOLIMAR_AUTO_UPDATE is "off" or CI is set, it
// asks the release channel at most once a day (the answer is cached in
// config.json; a config.json that exists but doesn't load stops the check)
// and, for a release at least a day old, prints a notice or installs it. It
// only writes to stderr and never changes the exit status.
void auto_update_check(Context& context);

// The same for a given installation, so tests never replace the test
// program or reach the real channel.
void auto_update_check(Context& context, const Installation& installation);

// Whether a release promises to work like the running version, so it may be
// installed without asking: the same major number and, below 1.0.0, the
// same minor number too.
bool is_compatible_release(const SemanticVersion& release, const SemanticVersion& current);

}  // namespace folimar::update
