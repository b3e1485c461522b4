// The release channel of the loopback test build: the tests start a
// release server on a free port and make a signing key when they run, so
// this build reads both from its environment. The shipped program links
// the built-in channel instead and has no such variables.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "update/update_source.hpp"

namespace folimar::update {

ReleaseChannel built_in_release_channel() {
    const char* base = std::getenv("FOLIMAR_TEST_RELEASE_BASE_URL");
    const char* key_file = std::getenv("FOLIMAR_TEST_RELEASE_KEY_FILE");
    std::ostringstream key;
    if (key_file != nullptr) key << std::ifstream(key_file).rdbuf();
    return {base != nullptr ? base : "", key.str()};
}

}  // namespace folimar::update
