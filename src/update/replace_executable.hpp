#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace folimar::update {

// The points of the replacement at which a test may stop it.
enum class ReplaceStep {
    written,   // the new file is written beside the executable, with its mode
    synced,    // and flushed to disk
    renaming,  // and closed; the rename comes next
};

// Called at each step; a text fails the replacement there, as a failure of
// the system would. The program passes none.
using ReplaceStepCheck = std::function<std::optional<std::string>(ReplaceStep)>;

struct ReplaceError {
    bool permission_denied = false;
    std::string message;  // the system's text
};

// Swaps the file at `executable` for a copy of `new_file` so that the path
// holds a whole program at every instant: the copy is written beside it
// under a temporary name, given the old file's mode, flushed, and renamed
// over it. On failure the old file is untouched and the copy removed. The
// running process keeps its open copy of the old file.
Result<void, ReplaceError> replace_executable(const std::filesystem::path& executable,
                                              const std::filesystem::path& new_file,
                                              const ReplaceStepCheck& check = {});

}  // namespace folimar::update
