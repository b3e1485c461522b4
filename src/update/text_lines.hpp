#pragma once

#include <string_view>
#include <vector>

namespace folimar::update {

// Splits at "\n", dropping one "\r" before it; the text after the last "\n"
// is a line when it isn't empty.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace folimar::update
