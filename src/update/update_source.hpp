#pragma once

#include <string>
#include <string_view>

namespace folimar::update {

// Where releases come from. Settings of the build; --host doesn't move them.
struct UpdateSource {
    std::string latest_url;     // download_base + "/latest.json"
    std::string download_base;  // the channel's folder, no "/" at its end
    std::string release_key;    // the minisign public key text that signs releases

    friend bool operator==(const UpdateSource&, const UpdateSource&) = default;
};

// The release channel as the build sets it.
struct ReleaseChannel {
    std::string download_base;
    std::string release_key;
};

// Compiled into the shipped program from the CMake settings
// FOLIMAR_RELEASE_BASE_URL and FOLIMAR_RELEASE_KEY; the loopback test build
// links a definition of its own instead.
ReleaseChannel built_in_release_channel();

// The built-in channel with the manifest's address. Never fails.
UpdateSource build_update_source();

// The UpdateSource of a channel.
UpdateSource update_source_of(ReleaseChannel channel);

// The service's help page for this program, where a release can be
// downloaded by hand.
std::string help_page();

}  // namespace folimar::update
