/*
 * Finds the last real component of a path and turns it, or the whole path when it has none, into
 * valid UTF-8 for messages.
 */
#include "context/path_name.hpp"

#include "text/unicode.hpp"

namespace folimar {

std::optional<std::string> last_component(const std::filesystem::path& path) {
    std::string last;
    for (const std::filesystem::path& component : path) {
        std::string part = component.string();
        if (part.empty() || part == ".") continue;
        last = std::move(part);
    }
    // A path of the root alone iterates as just "/".
    if (last.empty() || last == ".." || last == "/") return std::nullopt;
    return last;
}

std::string display_name(const std::filesystem::path& path) {
    return text::replace_invalid_utf8(last_component(path).value_or(path.string()));
}

}  // namespace folimar
