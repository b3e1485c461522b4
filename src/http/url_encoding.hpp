#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace folimar {

// One name and optional value of a form body or a query string.
struct FormPair {
    std::string name;
    std::optional<std::string> value;  // a pair without a value is left out

    friend bool operator==(const FormPair&, const FormPair&) = default;
};

// Keeps ASCII letters, digits and "-", ".", "_", "~"; writes every other
// byte of the UTF-8 text as "%" and two upper-case hexadecimal digits (a
// space is "%20", never "+").
std::string percent_encode(std::string_view text);

// percent_encode for one segment of a URL path made from the user's text:
// a segment that is exactly "." or ".." is written "%2E" or "%2E%2E", so
// that no HTTP layer removes it as a dot segment and sends the request to
// another resource.
std::string encode_path_segment(std::string_view text);

// Gives "{name}={value}", both percent-encoded, or nothing for a pair
// without a value. An empty value still gives "{name}=".
std::optional<std::string> encode_pair(const FormPair& pair);

// Joins what encode_pair gives for each pair, in order, with "&".
std::string encode_pairs(std::span<const FormPair> pairs);

}  // namespace folimar
