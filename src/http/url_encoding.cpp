/*
 * Builds percent-encoded URL parts: single texts, path segments that can't pass for dot segments,
 * and query or form strings joined from name-value pairs, where pairs without a value are dropped.
 */
#include "http/url_encoding.hpp"

namespace folimar {
namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string percent_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        if (is_unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high nibble comes first, then the low one: a space (0x20) gives "%20" and the
            // byte 0xC3 gives "%C3".
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string encode_path_segment(std::string_view text) {
    if (text == ".") return "%2E";
    if (text == "..") return "%2E%2E";
    return percent_encode(text);
}

std::optional<std::string> encode_pair(const FormPair& pair) {
    if (!pair.value) return std::nullopt;
    return percent_encode(pair.name) + "=" + percent_encode(*pair.value);
}

std::string encode_pairs(std::span<const FormPair> pairs) {
    std::string out;
    for (const FormPair& pair : pairs) {
        std::optional<std::string> encoded = encode_pair(pair);
        if (!encoded) continue;
        // The "&" goes before each written pair except the first, so a skipped pair leaves no
        // stray separator: a=1, b without a value, c=2 gives "a=1&c=2".
        if (!out.empty()) out += '&';
        out += *encoded;
    }
    return out;
}

}  // namespace folimar
