#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "update/semantic_version.hpp"

namespace folimar::update {

// The release that the channel's latest.json names.
struct LatestRelease {
    std::string tag;  // "v" and the version's canonical text: the release's folder
    SemanticVersion version;
    std::uint64_t published_at = 0;  // Unix seconds; 0 when the manifest gives none that reads

    friend bool operator==(const LatestRelease&, const LatestRelease&) = default;
};

// The release named by a version, with "v{version}" as its tag.
LatestRelease release_of(SemanticVersion version, std::uint64_t published_at);

// Fetches the manifest with a client of that time-out and reads it, or gives
// the failure's text.
Result<LatestRelease, std::string> fetch_latest_release(std::string_view latest_url,
                                                        std::uint64_t time_out_seconds);

// Reads latest.json: a JSON object whose "version" string is a semantic
// version; "published_at" is optional and never fails the read.
Result<LatestRelease, std::string> read_manifest(std::string_view bytes);

// The Unix time of a "YYYY-MM-DDTHH:MM[:SS][.fff][Z]" text, read as
// leniently as the channel has always been read; 0 when it doesn't read.
std::uint64_t read_published_at(std::string_view text);

// A second look at the manifest (3 seconds) before installing a cached
// release: gives the fresh release when the manifest still names exactly
// this version, else nothing.
std::optional<LatestRelease> refetch_same_release(std::string_view latest_url,
                                                  const SemanticVersion& version);

}  // namespace folimar::update
