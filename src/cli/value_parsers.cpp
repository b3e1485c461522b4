#include "cli/value_parsers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "text/unicode.hpp"
#include "time/date.hpp"

namespace folimar::cli {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal form that number parsers conventionally read, and nothing
// more: digits with at most one point and at least one digit beside it, then
// an optional exponent. The sign has already been taken off.
bool is_decimal(std::string_view text) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponent_start = i;
        while (i < text.size() && is_digit(text[i])) ++i;
        if (i == exponent_start) return false;
    }
    return i == text.size();
}

bool is_word(std::string_view text) {
    const std::string lower = text::ascii_lower(text);
    return lower == "inf" || lower == "infinity" || lower == "nan";
}

// Whether a decimal text too far from zero or too near it for a double is
// at least 1, so that it overflows rather than underflows: the power of ten
// of its first significant digit, with the exponent applied, is not negative.
bool at_least_one(std::string_view text) {
    const auto e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    const auto point = mantissa.find('.');
    const auto integer_digits =
        static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
    long long leading_zeros = 0;
    bool significant = false;
    for (const char c : mantissa) {
        if (c == '.') continue;
        if (c != '0') {
            significant = true;
            break;
        }
        ++leading_zeros;
    }
    if (!significant) return false;
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        const bool negative = digits.starts_with('-');
        if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
        for (const char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    return integer_digits - 1 - leading_zeros + exponent >= 0;
}

Unexpected<std::string> not_a_price() {
    return Unexpected(std::string("must be a price such as 9.99"));
}

}  // namespace

Result<std::string, std::string> validate_date(std::string_view text) {
    const auto days = time::parse_date(text);
    if (!days) return Unexpected(std::string("must be a date as YYYY-MM-DD"));
    return time::format_date(*days);
}

Result<double, std::string> parse_price(std::string_view text) {
    while (text.starts_with('$')) text.remove_prefix(1);
    bool negative = false;
    std::string_view unsigned_part = text;
    if (!unsigned_part.empty() && (unsigned_part[0] == '+' || unsigned_part[0] == '-')) {
        negative = unsigned_part[0] == '-';
        unsigned_part.remove_prefix(1);
    }
    if (is_word(unsigned_part)) return not_a_price();  // infinite or not a number
    if (!is_decimal(unsigned_part)) return not_a_price();

    double value = 0;
    const auto [end, error] =
        std::from_chars(unsigned_part.data(), unsigned_part.data() + unsigned_part.size(), value);
    if (error == std::errc::result_out_of_range) {
        if (at_least_one(unsigned_part)) return not_a_price();
        value = 0;  // too small for a double: it reads as zero
    } else if (error != std::errc() || end != unsigned_part.data() + unsigned_part.size()) {
        return not_a_price();
    }
    if (negative) value = -value;
    if (!std::isfinite(value) || value < 0) return not_a_price();
    return value;
}

Result<std::pair<std::string, double>, std::string> parse_package_price(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return Unexpected(std::string("must be SLUG=PRICE, such as book=4.99"));
    }
    FOLIMAR_TRY_ASSIGN(const double price, parse_price(text.substr(equals + 1)));
    return std::pair<std::string, double>(std::string(text.substr(0, equals)), price);
}

Result<std::pair<std::string, std::string>, std::string> parse_key_value(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) return Unexpected(std::string("must be KEY=VALUE"));
    return std::pair<std::string, std::string>(std::string(text.substr(0, equals)),
                                               std::string(text.substr(equals + 1)));
}

}  // namespace folimar::cli
