/*
 * Picks the release row for this platform at compile time and builds the archive name from its
 * target; compiling for any other platform stops with an error.
 */
#include "update/release_platform.hpp"

namespace folimar::update {
namespace {

constexpr ReleasePlatform windows_x86_64{"x86_64-pc-windows-gnu", "folimar.exe"};
constexpr ReleasePlatform linux_x86_64{"x86_64-unknown-linux-gnu", "folimar"};

}  // namespace

const ReleasePlatform& this_platform() {
#if defined(_WIN32) && (defined(__x86_64__) || defined(_M_X64))
    return windows_x86_64;
#elif defined(__linux__) && defined(__x86_64__)
    return linux_x86_64;
#else
#error "The release channel publishes no build for this platform."
#endif
}

// Example: on Linux x86-64 this gives "folimar-x86_64-unknown-linux-gnu.zip".
std::string release_asset_name() {
    std::string name("folimar-");
    name.append(this_platform().target).append(".zip");
    return name;
}

}  // namespace folimar::update
