// The release channel of the loopback test build: the tests start a
// release server on a free port and make a signing key when they run, so
// this build reads both from its environment. The shipped program links
// the built-in channel instead and has no such variables.
#include <cstdlib>
#include <string>
#include <utility>

#include "context/file_io.hpp"
#include "update/update_source.hpp"

namespace folimar::update {

ReleaseChannel built_in_release_channel() {
    const char* base = std::getenv("FOLIMAR_TEST_RELEASE_BASE_URL");
    const char* key_file = std::getenv("FOLIMAR_TEST_RELEASE_KEY_FILE");
    std::string key;
    if (key_file != nullptr) {
        if (auto read = read_file(key_file)) key = std::move(read).value();
    }
    return {base != nullptr ? base : "", std::move(key)};
}

}  // namespace folimar::update
