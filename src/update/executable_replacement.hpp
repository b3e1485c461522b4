#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/command_error.hpp"
#include "base/result.hpp"
#include "update/replace_executable.hpp"
#include "update/semantic_version.hpp"

namespace folimar::update {

// Puts the new executable's bytes in place of the installed one at
// `executable`: stages them as a new file in a fresh folder
// "folimar-update-{pid}-{nanos}" of the temporary folder, swaps the
// executable for a copy of it, and removes the folder again. Gives
// "no permission to replace the installed binary" when the executable's
// folder may not be changed, else the system's text.
Result<void, std::string> replace_installed_binary(std::string_view bytes,
                                                   const std::filesystem::path& executable);

// The same, for bytes the caller hands over; they are released before it
// returns.
Result<void, std::string> install_downloaded_binary(std::string bytes,
                                                    const std::filesystem::path& executable);

// replace_installed_binary with the staging folder given.
Result<void, std::string> stage_and_replace(std::string_view bytes,
                                            const std::filesystem::path& staging_folder,
                                            const std::filesystem::path& executable,
                                            const ReplaceStepCheck& check = {});

// "Download folimar {version} from {help page} instead."
std::string download_hint(const SemanticVersion& version);

// "Couldn't replace the installed binary: {message}." with the download hint.
CommandError replace_failed_error(const SemanticVersion& version, std::string message);

}  // namespace folimar::update
