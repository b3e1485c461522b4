#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace folimar {

// The path's last component as a user names it, by this platform's rules
// (only "/" separates components; a backslash is part of a name): "a/b/"
// and "a/b/." give "b", while "", "/", "." and a path ending in ".." give
// nothing. The bytes are the path's own, not checked for UTF-8.
std::optional<std::string> last_component(const std::filesystem::path& path);

// How messages name a file: its last component, or the whole path when it
// has none, with anything that isn't UTF-8 replaced by U+FFFD.
std::string display_name(const std::filesystem::path& path);

}  // namespace folimar
