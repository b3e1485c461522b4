#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "update/latest_release.hpp"
#include "update/update_source.hpp"

namespace folimar::update {

// Fetches the release's "sha256.sum" and its minisign signature from
// "{download_base}/{tag}", checks the signature against the release key and
// its trusted comment against "folimar {version}", fetches the archive,
// checks it against its signed digest and gives the executable inside.
// Writes nothing. Failures are one-line texts for the caller's sentence.
Result<std::string, std::string> download_release(const UpdateSource& source, const LatestRelease& release,
                                                  std::uint64_t time_out_seconds);

// The expected digest (ASCII lower case) of the file that the checksum
// text names, from the first line that names it; nothing when none does.
std::optional<std::string> find_asset_checksum(std::string_view checksums, std::string_view file_name);

}  // namespace folimar::update
