/*
 * Reads JSON values into typed fields and words each failure in the service's reader's terms.
 * describe and invalid_type name a value's kind, the read_ functions check type and integer range,
 * and RecordReader reads a record from an object by key or from an array by position. Fields are
 * taken in turn through next, bad values are reported with fail_field, and error picks one
 * message: a shape error first, then the alphabetically first failing key, then the first missing
 * field, then an array length mismatch.
 */
#include "json/record_reader.hpp"

#include <charconv>
#include <cstdio>
#include <limits>

namespace folimar::json {
namespace {

// Text quoted as the service's reader quotes it: backslash escapes for
// quotes, backslashes and control characters.
std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\0':
                out += "\\0";
                continue;
            default:
                break;
        }
        unsigned code = 0;
        if (c < 0x20 || c == 0x7f) {
            code = c;
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            code = (static_cast<unsigned char>(text[++i]) & 0x3Fu) | 0x80u;
        } else {
            out += static_cast<char>(c);
            continue;
        }
        char escape[16];
        std::snprintf(escape, sizeof escape, "\\u{%x}", code);
        out += escape;
    }
    return out + "\"";
}

// A float as the service's reader writes it: shortest digits, never an
// exponent, and always a decimal point.
std::string float_text(double value) {
    char digits[512];
    // Fixed notation with no precision gives the shortest digits that read back as the same value:
    // 1e20 gives "100000000000000000000", and 2.0 gives "2", to which ".0" is then added.
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    std::string text = error == std::errc() ? std::string(digits, end) : std::to_string(value);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

template <class T>
constexpr std::string_view integer_name() {
    if constexpr (std::is_same_v<T, std::int64_t>) return "i64";
    if constexpr (std::is_same_v<T, std::uint64_t>) return "u64";
    if constexpr (std::is_same_v<T, std::int32_t>) return "i32";
    if constexpr (std::is_same_v<T, std::uint32_t>) return "u32";
}

template <class T, class Number>
std::string out_of_range(Number number) {
    std::string message = "invalid value: integer `";
    message += std::to_string(number);
    message += "`, expected ";
    message += integer_name<T>();
    return message;
}

template <class T>
Result<T, std::string> read_integer(const Json& value) {
    // An unsigned JSON number is never negative, so only the upper bound is checked: 3000000000
    // read as i32 gives "invalid value: integer `3000000000`, expected i32".
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            return Unexpected(out_of_range<T>(number));
        }
        return static_cast<T>(number);
    }
    // For a signed stored number, an unsigned target rejects any negative value, and a signed
    // target needs the value to lie within T's range.
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        const bool fits = std::is_unsigned_v<T>
                              ? number >= 0
                              : number >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                                    number <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
        if (!fits) return Unexpected(out_of_range<T>(number));
        return static_cast<T>(number);
    }
    // Floats fail here as a wrong type too, even 3.0.
    return Unexpected(invalid_type(value, integer_name<T>()));
}

}  // namespace

std::string describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "boolean `true`" : "boolean `false`";
        case Json::value_t::number_unsigned:
            return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
        case Json::value_t::number_integer:
            return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
        case Json::value_t::number_float:
            return "floating point `" + float_text(value.get<double>()) + "`";
        case Json::value_t::string:
            return "string " + debug_quoted(value.get_ref<const std::string&>());
        case Json::value_t::array:
            return "sequence";
        case Json::value_t::object:
            return "map";
        default:
            return "unknown value";
    }
}

std::string invalid_type(const Json& value, std::string_view expected) {
    return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

Result<std::string, std::string> read_string(const Json& value) {
    if (!value.is_string()) return Unexpected(invalid_type(value, "a string"));
    return value.get<std::string>();
}

Result<bool, std::string> read_bool(const Json& value) {
    if (!value.is_boolean()) return Unexpected(invalid_type(value, "a boolean"));
    return value.get<bool>();
}

Result<double, std::string> read_double(const Json& value) {
    if (!value.is_number()) return Unexpected(invalid_type(value, "f64"));
    return value.get<double>();
}

Result<std::int64_t, std::string> read_i64(const Json& value) {
    return read_integer<std::int64_t>(value);
}
Result<std::uint64_t, std::string> read_u64(const Json& value) {
    return read_integer<std::uint64_t>(value);
}
Result<std::int32_t, std::string> read_i32(const Json& value) {
    return read_integer<std::int32_t>(value);
}
Result<std::uint32_t, std::string> read_u32(const Json& value) {
    return read_integer<std::uint32_t>(value);
}

// A value that is neither an object nor an array fails at once; every later next then gives null,
// and error reports this type error.
RecordReader::RecordReader(const Json& value, std::string_view record_name)
    : value_(value), record_name_(record_name), form_(Form::invalid) {
    if (value.is_object()) {
        form_ = Form::object;
    } else if (value.is_array()) {
        form_ = Form::array;
    } else {
        first_error_ = invalid_type(value, "struct " + record_name_);
    }
}

const Json* RecordReader::next(std::string_view name, Presence presence) {
    // The counter advances on every call, even for objects, so in array form it is this field's
    // position and error can say how many fields the record has.
    const std::size_t index = fields_++;
    if (form_ == Form::object) {
        const auto found = value_.find(name);
        if (found != value_.end()) return &*found;
        // Only the first missing required field is kept.
        if (presence == Presence::required && !missing_) missing_ = std::string(name);
        return nullptr;
    }
    if (form_ != Form::array || first_error_ || too_short_) return nullptr;
    if (index < value_.size()) return &value_[index];
    // A defaulted field may lie past the array's end; any other field marks the array as too
    // short, and the remaining fields are not read.
    if (presence != Presence::defaulted) too_short_ = true;
    return nullptr;
}

void RecordReader::fail_field(std::string_view name, std::string message) {
    if (form_ == Form::array) {
        if (!first_error_) first_error_ = std::move(message);
        return;
    }
    // An object keeps the error of the alphabetically smallest failing key, whatever the reading
    // order: failures on "title" and then "author" report the one for "author".
    if (!key_error_ || name < key_error_->first) key_error_.emplace(std::string(name), std::move(message));
}

std::optional<std::string> RecordReader::error() const {
    if (first_error_) return first_error_;
    if (key_error_) return key_error_->second;
    if (missing_) return "missing field `" + *missing_ + "`";
    if (form_ == Form::array) {
        const std::string length = "invalid length " + std::to_string(value_.size()) + ", expected ";
        if (too_short_) {
            // A 2-element array for a 4-field record gives "invalid length 2, expected struct
            // {name} with 4 elements".
            return length + "struct " + record_name_ + " with " + std::to_string(fields_) +
                   (fields_ == 1 ? " element" : " elements");
        }
        // An array with elements left over is an error even when every field read well: 5 elements
        // for a 4-field record gives "invalid length 5, expected fewer elements in array".
        if (value_.size() > fields_) return length + "fewer elements in array";
    }
    return std::nullopt;
}

}  // namespace folimar::json
