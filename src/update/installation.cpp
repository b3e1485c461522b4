/*
 * Pairs the detected install kind with the built-in update source.
 */
#include "update/installation.hpp"

namespace folimar::update {

Installation this_installation() {
    return {detect_install_kind(), build_update_source()};
}

}  // namespace folimar::update
