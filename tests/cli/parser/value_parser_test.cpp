/*
 * Checks the low-level readers that turn one argument string into a value: signed and unsigned
 * integers, paths kept as raw bytes, text that must be UTF-8, and choices from a fixed list.
 */
#include "cli/parser/value_parser.hpp"

#include <gtest/gtest.h>

namespace folimar::cli::parser {
namespace {

// Whole numbers read as the conventional integer reader does, with its own
// wording, which the range errors of the command line quote.
TEST(IntegerText, SignedAndUnsignedReadings) {
    struct Case {
        const char* input;
        std::string signed_result;
        std::string unsigned_result;
    };
    // A leading '+' is accepted, but surrounding spaces are not. Any '-' makes the unsigned reader
    // fail with the digit error rather than a range error. The limits are those of 64-bit signed
    // and unsigned integers, so 9223372036854775808 is the first input the two readers treat
    // differently.
    const Case cases[] = {
        {"0", "0", "0"},
        {"+7", "7", "7"},
        {"-1", "-1", "invalid digit found in string"},
        {"", "cannot parse integer from empty string", "cannot parse integer from empty string"},
        {"+", "invalid digit found in string", "invalid digit found in string"},
        {"-", "invalid digit found in string", "invalid digit found in string"},
        {"50.5", "invalid digit found in string", "invalid digit found in string"},
        {" 5", "invalid digit found in string", "invalid digit found in string"},
        {"9223372036854775807", "9223372036854775807", "9223372036854775807"},
        {"9223372036854775808", "number too large to fit in target type", "9223372036854775808"},
        {"-9223372036854775808", "-9223372036854775808", "invalid digit found in string"},
        {"-9223372036854775809", "number too small to fit in target type", "invalid digit found in string"},
        {"18446744073709551615", "number too large to fit in target type", "18446744073709551615"},
        {"18446744073709551616", "number too large to fit in target type",
         "number too large to fit in target type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto as_signed = parse_signed(c.input);
        // A success is printed as decimal, so both outcomes compare against one string column.
        EXPECT_EQ(as_signed ? std::to_string(*as_signed) : as_signed.error(), c.signed_result);
        const auto as_unsigned = parse_unsigned(c.input);
        EXPECT_EQ(as_unsigned ? std::to_string(*as_unsigned) : as_unsigned.error(), c.unsigned_result);
    }
}

TEST(ParseValue, PathsTakeAnyBytesAndTextMustBeUtf8) {
    const std::string latin1 = "caf\xE9.pdf";
    // A lone 0xE9 byte is not valid UTF-8, so the path reader keeps the bytes unchanged while the
    // text reader refuses them.
    const auto path = parse_value(path_value(), latin1);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(std::get<std::filesystem::path>(*path).native(), latin1);

    const auto text = parse_value(text_value(), latin1);
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().kind, ValueFailure::Kind::invalid_utf8);
}

TEST(ParseValue, ChoicesMatchWholeAndFoldCaseOnlyWhenAsked) {
    static constexpr PossibleValue methods[] = {{"GET", {}}, {"PATCH", {}}};
    // The second argument to one_of turns on case folding. The index counts from zero in list
    // order, so PATCH is 1. Even when folding, the whole value must match, so PATCHES fails.
    EXPECT_EQ(std::get<Choice>(*parse_value(one_of(methods, true), "patch")).index, 1u);
    EXPECT_FALSE(parse_value(one_of(methods), "patch").has_value());
    EXPECT_FALSE(parse_value(one_of(methods, true), "PATCHES").has_value());
    // A value that isn't UTF-8 is simply not one of them, shown mended.
    const auto bad = parse_value(one_of(methods), "G\xFF");
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().kind, ValueFailure::Kind::not_possible);
    // The invalid byte is replaced by U+FFFD, encoded as EF BF BD, in the text kept for display.
    EXPECT_EQ(bad.error().shown, "G\xEF\xBF\xBD");
}

}  // namespace
}  // namespace folimar::cli::parser
