#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace folimar::update {

// Takes the platform's executable ("folimar" here, "folimar.exe" on
// Windows) out of a zip archive held in memory: the first non-empty regular
// file in central-directory order whose safe path ends in that name, read
// whole (at most 1 GiB) with its size and CRC-32 checked. Folders, links and
// empty files of that name are passed over. A name is taken with its
// recorded length, so one holding a NUL has no safe path. Writes no file;
// entry names are never used as paths. Every failure text is one line.
Result<std::string, std::string> extract_executable(std::string_view archive);

// An entry's name as a relative path inside the archive, components joined
// by "/": "/" and "\" both separate, a root or drive prefix is dropped, "."
// is skipped and ".." removes the component before it. Nothing when the
// name holds a NUL or climbs above the archive's top.
std::optional<std::string> safe_entry_path(std::string_view name);

}  // namespace folimar::update
