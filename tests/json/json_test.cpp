#include "json/json.hpp"

#include <gtest/gtest.h>

namespace folimar::json {
namespace {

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
    EXPECT_FALSE(parse("{\"a\":\0}"s).has_value());
    EXPECT_FALSE(parse("\"a\0\""s).has_value());
}

}  // namespace
}  // namespace folimar::json
