/*
 * Turns the raw text of an argument value into a typed Value according to its ValueParser's kind,
 * and reports refusals as a ValueFailure. parse_value dispatches on the kind. Paths and choices
 * are read before any UTF-8 check. Integers go through the strict decimal readers and then a range
 * check. A custom kind hands the text to its own function, and any other kind is kept as text. The
 * integer readers are also public and return only a message, which in_range wraps with the text to
 * show.
 */
#include "cli/parser/value_parser.hpp"

#include <limits>

#include "text/unicode.hpp"

namespace folimar::cli::parser {
namespace {

constexpr std::string_view empty_text = "cannot parse integer from empty string";
constexpr std::string_view invalid_digit = "invalid digit found in string";
constexpr std::string_view too_large = "number too large to fit in target type";
constexpr std::string_view too_small = "number too small to fit in target type";

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && text::ascii_lower(a) == text::ascii_lower(b);
}

ValueFailure invalid_utf8() {
    return ValueFailure{ValueFailure::Kind::invalid_utf8, {}, {}};
}

ValueFailure refused(std::string shown, std::string message) {
    return ValueFailure{ValueFailure::Kind::invalid_value, std::move(shown), std::move(message)};
}

// The whole number read from the text when it lies within min..=max.
template <class Number>
Result<Value, ValueFailure> in_range(Result<Number, std::string> number, std::string_view raw, Number min,
                                     Number max) {
    // A read failure shows the text as typed. A range failure shows the number as read, so "+007"
    // against 0..=5 reports "7 is not in 0..=5".
    if (!number) return Unexpected(refused(std::string(raw), std::move(number).error()));
    if (*number < min || *number > max) {
        const std::string shown = std::to_string(*number);
        return Unexpected(
            refused(shown, shown + " is not in " + std::to_string(min) + "..=" + std::to_string(max)));
    }
    return Value(*number);
}

Result<Value, ValueFailure> parse_choice(const ValueParser& parser, std::string_view raw) {
    // Invalid UTF-8 cannot equal a choice name, so it is reported as not possible and shown with
    // the invalid bytes replaced.
    if (!text::is_valid_utf8(raw))
        return Unexpected(
            ValueFailure{ValueFailure::Kind::not_possible, text::replace_invalid_utf8(raw), {}});
    for (std::size_t i = 0; i < parser.choices.size(); ++i) {
        const std::string_view name = parser.choices[i].name;
        // The first matching name wins. Ignoring case folds ASCII letters only.
        if (parser.ignore_case ? ascii_equal_ignoring_case(raw, name) : raw == name) return Value(Choice{i});
    }
    return Unexpected(ValueFailure{ValueFailure::Kind::not_possible, std::string(raw), {}});
}

}  // namespace

Result<std::int64_t, std::string> parse_signed(std::string_view text) {
    if (text.empty()) return Unexpected(std::string(empty_text));
    const bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-') {
        text.remove_prefix(1);
        if (text.empty()) return Unexpected(std::string(invalid_digit));
    }
    // Accumulate towards the sign so that the most negative number fits.
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return Unexpected(std::string(invalid_digit));
        const int digit = c - '0';
        // Negative digits are subtracted from zero so that "-9223372036854775808" reaches the
        // minimum, whose magnitude has no positive int64. The bound is checked before multiplying:
        // value must stay at or above (min + digit) / 10, and division rounding toward zero makes
        // that exactly the smallest safe value.
        if (negative) {
            if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10)
                return Unexpected(std::string(too_small));
            value = value * 10 - digit;
        } else {
            // For example, at value 922337203685477580 a next digit of 8 exceeds (max - 8) / 10 =
            // 922337203685477579, so 9223372036854775808 is refused as too large.
            if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
                return Unexpected(std::string(too_large));
            value = value * 10 + digit;
        }
    }
    return value;
}

Result<std::uint64_t, std::string> parse_unsigned(std::string_view text) {
    if (text.empty()) return Unexpected(std::string(empty_text));
    if (text[0] == '+' || text[0] == '-') {
        if (text.size() == 1) return Unexpected(std::string(invalid_digit));
        // A leading "-" is left in place, so any negative text reaches the loop and fails as an
        // invalid digit.
        if (text[0] == '+') text.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return Unexpected(std::string(invalid_digit));
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return Unexpected(std::string(too_large));
        value = value * 10 + digit;
    }
    return value;
}

Result<Value, ValueFailure> parse_value(const ValueParser& parser, std::string_view raw) {
    using Kind = ValueParser::Kind;
    switch (parser.kind) {
        // Paths take the bytes exactly as typed, with no UTF-8 requirement.
        case Kind::path:
            return Value(std::filesystem::path(std::string(raw)));
        case Kind::choice:
            return parse_choice(parser, raw);
        default:
            break;
    }
    if (!text::is_valid_utf8(raw)) return Unexpected(invalid_utf8());
    switch (parser.kind) {
        case Kind::unsigned_integer:
            return in_range(parse_unsigned(raw), raw, parser.min_unsigned, parser.max_unsigned);
        case Kind::signed_integer:
            return in_range(parse_signed(raw), raw, parser.min_signed, parser.max_signed);
        case Kind::custom: {
            auto value = parser.custom(raw);
            // The custom function's message becomes the refusal's message, shown against the raw
            // text.
            if (!value) return Unexpected(refused(std::string(raw), std::move(value).error()));
            return std::move(*value);
        }
        default:
            return Value(std::string(raw));
    }
}

}  // namespace folimar::cli::parser
