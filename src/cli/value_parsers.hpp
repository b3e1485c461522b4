#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"

namespace folimar::cli {

// The program's own checks of option values. Each takes the text as typed
// (already known to be valid UTF-8) and gives the value, or a short message
// beginning "must be" that the parser wraps into its invalid-value error.

// A real calendar day that `time::parse_date` accepts, given back as the
// canonical "YYYY-MM-DD" of that day: the text itself whenever it is all
// digits, so later code can send it and compare dates as text. Otherwise
// "must be a date as YYYY-MM-DD".
Result<std::string, std::string> validate_date(std::string_view text);

// Any leading "$" characters dropped, the rest a decimal number (or the
// words for infinity and not-a-number) that is finite and not below zero.
// Otherwise "must be a price such as 9.99".
Result<double, std::string> parse_price(std::string_view text);

// SLUG=PRICE split at the first "=": a non-empty slug as typed and a price
// as for `parse_price`, whose message passes through. Otherwise "must be
// SLUG=PRICE, such as book=4.99".
Result<std::pair<std::string, double>, std::string> parse_package_price(std::string_view text);

// KEY=VALUE split at the first "=": a non-empty key, a value that may be
// empty; neither trimmed. Otherwise "must be KEY=VALUE".
Result<std::pair<std::string, std::string>, std::string> parse_key_value(std::string_view text);

}  // namespace folimar::cli
