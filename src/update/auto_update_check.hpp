#pragma once

#include "context/context.hpp"

namespace folimar::update {

// The release check that runs after every command but `update`. It only
// writes notices to stderr and never changes the exit status.
void auto_update_check(Context& context);

}  // namespace folimar::update
