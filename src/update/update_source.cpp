/*
 * Builds the update source from a release channel: the manifest address is the channel's download
 * base with "/latest.json" appended, and the help page hangs off the build's default host.
 */
#include "update/update_source.hpp"

#include <utility>

#include "build_settings.hpp"

namespace folimar::update {

UpdateSource build_update_source() {
    return update_source_of(built_in_release_channel());
}

UpdateSource update_source_of(ReleaseChannel channel) {
    std::string latest_url = channel.download_base;
    latest_url.append("/latest.json");
    return {std::move(latest_url), std::move(channel.download_base), std::move(channel.release_key)};
}

std::string help_page() {
    return std::string(build::default_host).append("/help/cli");
}

}  // namespace folimar::update
