/*
 * Decodes UTF-8 one scalar value at a time and builds text helpers on that: validation,
 * replacement of bad or control characters, white-space trimming and splitting, and counting or
 * cutting by characters. decode accepts only well-formed sequences; replace_each pairs it with
 * invalid_length so each ill-formed stretch becomes one U+FFFD, while for_each_code_point steps
 * over a bad byte singly and reports it as U+FFFD. The trimming, splitting and counting functions
 * walk through for_each_code_point with a callback that returns false to stop early, and return
 * views into the caller's text.
 */
#include "text/unicode.hpp"

#include <algorithm>
#include <optional>

namespace folimar::text {
namespace {

// One decoded scalar value and the 1 to 4 bytes it took.
struct Decoded {
    char32_t code_point;
    std::size_t length;
};

// Decodes the sequence at the start of the bytes; nothing when it is
// ill-formed. Follows the well-formed byte table of the Unicode standard.
std::optional<Decoded> decode(std::string_view bytes) {
    // The bytes must not be empty: byte(0) is read unchecked, and every caller checks first.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // A missing byte fails the check, so a truncated sequence counts as ill-formed.
    const auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < bytes.size() && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return Decoded{lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (!continuation(1)) return std::nullopt;
        // For example C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
        return Decoded{static_cast<char32_t>(((lead & 0x1F) << 6) | (byte(1) & 0x3F)), 2};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 the second byte must be at least 0xA0 to shut out overlong forms; after ED at
        // most 0x9F, so surrogates U+D800 to U+DFFF are refused.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        if (!continuation(1, low, high) || !continuation(2)) return std::nullopt;
        return Decoded{static_cast<char32_t>(((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F)), 3};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After F0 the second byte must be at least 0x90 against overlong forms; after F4 at most
        // 0x8F, keeping values within U+10FFFF.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        if (!continuation(1, low, high) || !continuation(2) || !continuation(3)) return std::nullopt;
        return Decoded{static_cast<char32_t>(((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) |
                                             ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F)),
                       4};
    }
    // Stray continuation bytes, 0xC0, 0xC1 and 0xF5 and above end here.
    return std::nullopt;
}

// The length of the longest prefix of an ill-formed sequence that could
// have started a valid one, at least 1: the "maximal subpart" that becomes
// one U+FFFD.
std::size_t invalid_length(std::string_view bytes) {
    // Uses decode's lead ranges and second-byte bounds, but counts how far the bytes stay
    // acceptable instead of failing.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t expected = 1;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) expected = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        expected = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        expected = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    // For E2 82 41 the walk accepts 82 and stops at 41, giving 2, so E2 82 becomes one U+FFFD and
    // the A is kept; for ED A0 the bound stops it at once, giving 1.
    std::size_t i = 1;
    while (i < expected && i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) break;
        ++i;
    }
    return i;
}

// Walks the code points of valid UTF-8 text; an ill-formed byte counts as
// one non-space character so callers never stall on bad input.
template <class Visit>
void for_each_code_point(std::string_view text, Visit visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto decoded = decode(text.substr(i));
        // A bad byte advances by one and is visited as U+FFFD, which isn't white space, so
        // trimming keeps it and counting counts it once per byte.
        const std::size_t length = decoded ? decoded->length : 1;
        if (!visit(decoded ? decoded->code_point : char32_t{0xFFFD}, i, length)) return;
        i += length;
    }
}

// Copies the bytes with every ill-formed sequence, and every character that
// `replaced` picks, shown as U+FFFD.
template <class Picks>
std::string replace_each(std::string_view bytes, Picks replaced) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    // Each U+FFFD is three bytes, so the output can outgrow this reservation when single bad bytes
    // are replaced.
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto decoded = decode(bytes);
        const std::size_t length = decoded ? decoded->length : invalid_length(bytes);
        if (!decoded || replaced(decoded->code_point)) {
            out.append(replacement);
        } else {
            // Kept characters are copied as their original bytes, not re-encoded.
            out.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return out;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto decoded = decode(bytes);
        // Stops at the first ill-formed sequence; empty text is valid.
        if (!decoded) return false;
        bytes.remove_prefix(decoded->length);
    }
    return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
    return replace_each(bytes, [](char32_t) { return false; });
}

std::string replace_controls(std::string_view bytes) {
    // Bytes of 0x80 and above fail this test whether char is signed or not, so any non-ASCII text
    // takes the decoding path.
    const auto plain = [](char byte) { return (byte >= 0x20 && byte < 0x7f) || byte == '\n'; };
    // Most text is printable ASCII throughout and is taken as it is.
    if (std::all_of(bytes.begin(), bytes.end(), plain)) return std::string(bytes);
    // Tab and carriage return are replaced with the other C0 controls; only line feed passes.
    // U+007F to U+009F covers DEL and the C1 controls, which UTF-8 carries as two-byte sequences.
    return replace_each(bytes, [](char32_t c) { return (c < 0x20 && c != '\n') || (c >= 0x7f && c <= 0x9f); });
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_end(std::string_view text) {
    // An ASCII byte is a whole character; a text that ends in one that isn't
    // white space needs no walk through all its characters (a 10 MB answer).
    if (!text.empty() && static_cast<unsigned char>(text.back()) < 0x80 && !is_white_space(static_cast<char32_t>(text.back()))) {
        return text;
    }
    // Records the end of the last character that isn't white space; empty or all-white-space text
    // leaves 0 and gives an empty view.
    std::size_t end = 0;
    for_each_code_point(text, [&](char32_t c, std::size_t at, std::size_t length) {
        if (!is_white_space(c)) end = at + length;
        return true;
    });
    return text.substr(0, end);
}

std::string_view trim(std::string_view text) {
    // Starting at the size makes all-white-space text trim to empty; the walk stops at the first
    // other character.
    std::size_t start = text.size();
    for_each_code_point(text, [&](char32_t c, std::size_t at, std::size_t) {
        if (is_white_space(c)) return true;
        start = at;
        return false;
    });
    // The remaining view still needs its end trimmed: " a b " gives "a b".
    return trim_end(text.substr(start));
}

bool contains_white_space(std::string_view text) {
    bool found = false;
    for_each_code_point(text, [&](char32_t c, std::size_t, std::size_t) {
        // found is overwritten each step, but the walk stops right after the first white-space
        // character, so it ends true only then.
        found = is_white_space(c);
        return !found;
    });
    return found;
}

std::vector<std::string_view> split_white_space(std::string_view text) {
    constexpr std::size_t no_word = std::string_view::npos;
    std::vector<std::string_view> pieces;
    std::size_t word_start = no_word;
    for_each_code_point(text, [&](char32_t c, std::size_t at, std::size_t) {
        if (is_white_space(c)) {
            // Pieces are views into text and stay valid only as long as its storage.
            if (word_start != no_word) pieces.push_back(text.substr(word_start, at - word_start));
            word_start = no_word;
        } else if (word_start == no_word) {
            word_start = at;
        }
        return true;
    });
    // A word running to the end of the text has no white space to close it and is added here.
    if (word_start != no_word) pieces.push_back(text.substr(word_start));
    return pieces;
}

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for_each_code_point(text, [&](char32_t, std::size_t, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string_view first_chars(std::string_view text, std::size_t n) {
    std::size_t end = 0, seen = 0;
    for_each_code_point(text, [&](char32_t, std::size_t at, std::size_t length) {
        // Checking before counting stops without taking the next character; n of 0 gives an empty
        // view.
        if (seen == n) return false;
        ++seen;
        end = at + length;
        return true;
    });
    return text.substr(0, end);
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Works byte by byte; bytes of multi-byte characters are all 0x80 or above and never
        // change.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace folimar::text
