#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "base/system.hpp"

namespace folimar {

// The text an option names: all of stdin for "-", else the whole file at
// the path (UTF-8), unchanged. Fails (General) with "Couldn't read stdin:
// {error}" or "Couldn't read {path as typed}: {error}".
Result<std::string> read_input(System& system, std::string_view path);

// The file's text when a path is given (the inline text is then ignored),
// else the inline text; trimmed of white space, and absent when blank.
// Fails only as read_input does.
Result<std::optional<std::string>> optional_text(System& system, const std::optional<std::string>& inline_text,
                                                 const std::optional<std::string>& path);

}  // namespace folimar
