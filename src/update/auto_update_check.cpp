#include "update/auto_update_check.hpp"

namespace folimar::update {

// The release channel is not part of this build yet, so there is nothing to
// check; main already calls this at its place after the command.
void auto_update_check(Context&) {}

}  // namespace folimar::update
