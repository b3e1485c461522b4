#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/parser/command.hpp"
#include "cli/parser/value.hpp"
#include "base/result.hpp"

namespace folimar::cli::parser {

// Why a value's text was refused; the parser turns it into its error with
// the argument and the usage.
struct ValueFailure {
    enum class Kind : std::uint8_t {
        invalid_utf8,   // the text isn't valid UTF-8
        not_possible,   // not one of the possible values
        invalid_value,  // the check's own message
    };
    Kind kind = Kind::invalid_value;
    std::string shown;    // the value as the error shows it
    std::string message;  // for invalid_value
};

// Runs the parser over the text exactly as typed.
Result<Value, ValueFailure> parse_value(const ValueParser& parser, std::string_view raw);

// Whole numbers as the conventional integer reader takes them: an optional
// "+" (and "-" when signed), then decimal digits, nothing else. The error
// texts are that reader's ("invalid digit found in string" and so on).
Result<std::int64_t, std::string> parse_signed(std::string_view text);
Result<std::uint64_t, std::string> parse_unsigned(std::string_view text);

}  // namespace folimar::cli::parser
