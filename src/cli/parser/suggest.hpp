#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace folimar::cli::parser {

// The Jaro similarity of two texts, from 0 (nothing alike) to 1 (equal).
double jaro(std::string_view a, std::string_view b);

// The candidates that are close to the typed text (similarity above 0.7),
// closest first.
std::vector<std::string_view> did_you_mean(std::string_view typed,
                                           std::span<const std::string_view> candidates);

}  // namespace folimar::cli::parser
