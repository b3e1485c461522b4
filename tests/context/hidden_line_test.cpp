/*
 * Checks HiddenLine, which edits a line one key at a time: feed() answers Step::more until a key
 * ends the line, end_of_stream() ends it when input runs out, and take() then gives the typed
 * text.
 */
#include "context/hidden_line.hpp"

#include <gtest/gtest.h>

namespace folimar {
namespace {

using Step = HiddenLine::Step;

struct KeysCase {
    std::string keys;
    Step last_step;
    std::string line;  // when done
};

TEST(HiddenLine, EditsKeyByKey) {
    // Erasing removes one whole character, even a multi-byte one (é or €); \x15 drops all typed so
    // far; \x04 ends input only on an empty line and is ignored mid-line; \x03 and \x1c interrupt
    // whatever was typed.
    const KeysCase cases[] = {
        {"\r", Step::done, ""},
        {"abc\n", Step::done, "abc"},
        {"ab\x7f\r", Step::done, "a"},
        {"ab\b\b\bc\r", Step::done, "c"},
        {"k\xC3\xA9\x7fy\r", Step::done, "ky"},
        {"\xE2\x82\xAC\x7f\r", Step::done, ""},
        {"old\x15new\r", Step::done, "new"},
        {"ab\x04" "c\r", Step::done, "abc"},
        {"  spaced  \r", Step::done, "  spaced  "},
        {"ab\x03", Step::interrupted, ""},
        {"\x1c", Step::interrupted, ""},
        {"\x04", Step::end_of_input, ""},
        {"a\x7f\x04", Step::end_of_input, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::PrintToString(row.keys));
        HiddenLine line;
        Step step = Step::more;
        for (const char key : row.keys) {
            // The loop requires more before each key, so the row's last key alone must end the
            // line and no key may follow a final step.
            ASSERT_EQ(step, Step::more);
            step = line.feed(key);
        }
        EXPECT_EQ(step, row.last_step);
        if (step == Step::done) {
            EXPECT_EQ(line.take(), row.line);
        }
    }
}

// Running out of input with nothing typed is end_of_input, but with text typed it finishes the
// line, which take() still returns.
TEST(HiddenLine, EndOfStreamEndsTheLine) {
    HiddenLine empty;
    EXPECT_EQ(empty.end_of_stream(), Step::end_of_input);
    HiddenLine typed;
    typed.feed('x');
    EXPECT_EQ(typed.end_of_stream(), Step::done);
    EXPECT_EQ(typed.take(), "x");
}

TEST(HiddenLine, KeepsLongLines) {
    HiddenLine line;
    const std::string typed(1000, 'k');
    for (const char key : typed) line.feed(key);
    EXPECT_EQ(line.take(), typed);
}

}  // namespace
}  // namespace folimar
