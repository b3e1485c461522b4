#pragma once

#include <span>
#include <string>
#include <string_view>

namespace folimar::text {

// The parts in order with the separator between them; "" for no parts.
inline std::string join(std::span<const std::string> parts, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += separator;
        joined += parts[i];
    }
    return joined;
}

}  // namespace folimar::text
