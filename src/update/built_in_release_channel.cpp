// Only the shipped program and the unit tests link this file (see
// CMakeLists.txt): the channel is fixed when the program is built, and
// nothing at run time can point it elsewhere.
#include "release_channel_settings.hpp"
#include "update/update_source.hpp"

namespace folimar::update {

ReleaseChannel built_in_release_channel() {
    return {build::release_base_url, build::release_key};
}

}  // namespace folimar::update
