/*
 * Tests json::parse. Nesting is capped at max_depth, which the messages give as 256 levels, and
 * brackets inside strings don't count toward it. A repeated key keeps its last value. Only white
 * space may follow the top-level value, and the errors report line and column.
 */
#include "json/json.hpp"

#include <gtest/gtest.h>

namespace folimar::json {
namespace {

// Puts depth opening brackets, the inner text, then depth closing brackets, so nested(2) gives
// [[1]].
std::string nested(int depth, std::string_view inner = "1") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(Parse, NestingIsLimitedWhateverTheBracketsInStrings) {
    struct Case {
        std::string text;
        std::string error;  // empty: parses
    };
    // max_depth levels parse and one more fails, and an object around max_depth arrays counts as
    // one more level. A syntax error that appears before the nesting limit is reached is reported
    // as it is.
    const Case cases[] = {
        {nested(max_depth), ""},
        {nested(max_depth + 1), "nesting deeper than 256 levels"},
        {"{\"a\":" + nested(max_depth) + "}", "nesting deeper than 256 levels"},
        // Brackets inside strings, escaped quotes included, don't nest.
        {nested(max_depth, "\"[[[{\\\"[[\""), ""},
        {"[\"" + std::string(1000, '[') + "\"]", ""},
        // A text that breaks off says where, deep or not.
        {nested(300, "1,]"), "nesting deeper than 256 levels"},
        {"[1,]" + nested(300),
         "syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
        {"{\"a\": [1, 2}", "syntax error while parsing array - unexpected '}'; expected ']'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const auto parsed = parse(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(parsed.has_value()) << parsed.error();
            continue;
        }
        ASSERT_FALSE(parsed.has_value());
        // Messages are matched as substrings, so these cases don't depend on the position prefix.
        EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
    }
}

TEST(Parse, ALaterKeyWins) {
    EXPECT_EQ(parse(R"({"a": 1, "a": 2})").value(), (Json{{"a", 2}}));
}

using namespace std::string_literals;

// Only white space may follow the value: a NUL byte is not the end of the text.
TEST(ParseJson, NothingButWhiteSpaceFollowsTheValue) {
    EXPECT_EQ(parse(" {\"a\": 1}\r\n\t ").value(), (Json{{"a", 1}}));
    const std::pair<std::string, std::string> refused[] = {
        {"{\"a\":1}\0garbage"s,
         "parse error at line 1, column 8: syntax error while parsing value - unexpected NUL "
         "byte; expected end of input"},
        {"1\n \0"s,
         "parse error at line 2, column 2: syntax error while parsing value - unexpected NUL byte; "
         "expected end of input"},
    };
    for (const auto& [text, message] : refused) {
        SCOPED_TRACE(text);
        auto parsed = parse(text);
        ASSERT_FALSE(parsed.has_value()) << *parsed;
        EXPECT_EQ(parsed.error(), message);
    }
    // A NUL inside an object or inside a string is refused too, not only one after the value.
    EXPECT_FALSE(parse("{\"a\":\0}"s).has_value());
    EXPECT_FALSE(parse("\"a\0\""s).has_value());
}

}  // namespace
}  // namespace folimar::json
