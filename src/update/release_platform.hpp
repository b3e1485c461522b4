#pragma once

#include <string>
#include <string_view>

namespace folimar::update {

// What a release carries for one platform: the archive's target name and
// the executable's name inside it. The archive is a zip on every platform.
struct ReleasePlatform {
    std::string_view target;
    std::string_view executable;
};

// The row of the platform this program was built for.
const ReleasePlatform& this_platform();

// "folimar-{target}.zip".
std::string release_asset_name();

}  // namespace folimar::update
