#pragma once

#include "update/install_kind.hpp"
#include "update/update_source.hpp"

namespace folimar::update {

// What updating needs to know from outside the command: how the running
// program was installed and where its releases come from.
struct Installation {
    InstallKind kind;
    UpdateSource source;
};

// This process's executable and the release channel built into it.
Installation this_installation();

}  // namespace folimar::update
