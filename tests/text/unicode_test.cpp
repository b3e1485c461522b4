/*
 * Tests the UTF-8 helpers: validation, and replacing bad bytes and terminal control characters
 * with U+FFFD. It also covers trimming and splitting on Unicode white space, and counting or
 * cutting by code points rather than bytes.
 */
#include "text/unicode.hpp"

#include <gtest/gtest.h>

namespace folimar::text {
namespace {

TEST(Utf8, ValidatesAndReplaces) {
    EXPECT_TRUE(is_valid_utf8("Z\xC3\xBCrich \xF0\x9F\x98\x80"));
    EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(is_valid_utf8("abc\xE2\x82"));       // cut off
    // Each bad run becomes one U+FFFD (EF BF BD): the stray 0xFF gives one, and so does the
    // two-byte start of a three-byte sequence.
    EXPECT_EQ(replace_invalid_utf8("a\xFF" "b\xE2\x82" "c"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c");
}

TEST(Utf8, ReplacesControlsForTheTerminal) {
    struct Case {
        std::string_view input;
        std::string_view shown;
    };
    // Newlines and no-break spaces survive. Escape, BEL, carriage return, NUL, tab, backspace, DEL
    // and the C1 controls U+009B and U+0085 each become U+FFFD. The NUL row gives its length, 11,
    // since the literal would otherwise end at the NUL.
    const Case cases[] = {
        {"plain text\nsecond line\n", "plain text\nsecond line\n"},
        {"Z\xC3\xBCrich \xC2\xA0\xF0\x9F\x98\x80", "Z\xC3\xBCrich \xC2\xA0\xF0\x9F\x98\x80"},
        {"A\x1b]0;pwn\x07\x1b[2J\rB", "A\uFFFD]0;pwn\uFFFD\uFFFD[2J\uFFFDB"},
        {std::string_view("nul\0tab\tbs\b", 11), "nul\uFFFDtab\uFFFDbs\uFFFD"},
        {"del\x7f csi\xC2\x9B" "1m nel\xC2\x85", "del\uFFFD csi\uFFFD" "1m nel\uFFFD"},
        {"bad\xFF cut\xE2\x82", "bad\uFFFD cut\uFFFD"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(replace_controls(c.input), c.shown);
    }
}

TEST(UnicodeWhiteSpace, TrimsSplitsAndCounts) {
    EXPECT_EQ(trim(" \t\xC2\xA0key\xE3\x80\x80\n"), "key");
    EXPECT_EQ(trim_end("a b  \n"), "a b");
    EXPECT_EQ(trim_end("a\xE2\x80}"), "a\xE2\x80}");  // a cut sequence before a last ASCII character
    EXPECT_EQ(trim_end("a\xE2\x80\x80"), "a");          // ends in U+2000
    EXPECT_EQ(trim("   "), "");
    EXPECT_TRUE(contains_white_space("ab\xC2\xA0" "cd"));
    EXPECT_FALSE(contains_white_space("abcd"));
    EXPECT_EQ(split_white_space("  two\n\t words "), (std::vector<std::string_view>{"two", "words"}));
    // Counting is by code points, not bytes: "Zürich" is 7 bytes but 6 characters, and its first 2
    // characters take 3 bytes.
    EXPECT_EQ(char_count("Z\xC3\xBCrich"), 6u);
    EXPECT_EQ(first_chars("Z\xC3\xBCrich", 2), "Z\xC3\xBC");
    EXPECT_EQ(first_chars("abc", 10), "abc");
    EXPECT_EQ(ascii_lower("No \xC3\x89"), "no \xC3\x89");
}

}  // namespace
}  // namespace folimar::text
