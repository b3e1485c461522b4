#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace folimar::text {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool is_valid_utf8(std::string_view bytes);

// Gives the bytes with every ill-formed sequence replaced by U+FFFD.
std::string replace_invalid_utf8(std::string_view bytes);

// Gives the bytes fit for a person's terminal: every control character but
// line feed (U+0000 to U+001F, U+007F, U+0080 to U+009F) and every
// ill-formed sequence shows as U+FFFD, so text from outside the program
// can't move the cursor, rename the window or start an escape sequence.
std::string replace_controls(std::string_view bytes);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// Trims Unicode white space from both ends (or the end only) of UTF-8 text.
std::string_view trim(std::string_view text);
std::string_view trim_end(std::string_view text);

// True when the text holds any Unicode white-space character.
bool contains_white_space(std::string_view text);

// Splits at runs of Unicode white space, dropping empty pieces.
std::vector<std::string_view> split_white_space(std::string_view text);

// The number of Unicode scalar values in UTF-8 text.
std::size_t char_count(std::string_view text);

// The first n characters (scalar values) of UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t n);

// Lowers the ASCII letters A to Z; every other byte stays.
std::string ascii_lower(std::string_view text);

}  // namespace folimar::text
