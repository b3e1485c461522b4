#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace folimar::json {

// Objects keep their keys sorted, as every JSON object of the program does.
using Json = nlohmann::json;

// Deeper nesting than this is refused rather than risking the stack in the
// recursive writers and readers downstream.
inline constexpr int max_depth = 256;

// The parser takes a NUL byte for the end of the text, so a value followed
// by one and then anything at all would read as valid. No JSON text holds a
// NUL byte (a string escapes it), and only white space may follow the value:
// a NUL byte that the parser passed over is this fault.
inline constexpr std::string_view nul_byte_reason =
    "syntax error while parsing value - unexpected NUL byte; expected end of input";

// Parses one JSON value with only white space around it. Gives the reader's
// message (with line and column) when the text is not JSON or nests deeper
// than max_depth. A key given twice keeps its last value.
Result<Json, std::string> parse(std::string_view text);

// The library's text of a failure without its "[json.exception.parse_error.101] "
// tag: users need the position and the reason, not the library's error number.
std::string without_library_tag(std::string message);

// Compact text: no white space, keys sorted.
std::string compact(const Json& value);

// Pretty text: two-space indent, keys sorted, no final newline.
std::string pretty(const Json& value);

}  // namespace folimar::json
