/*
 * Checks read_input and optional_text against a FakeSystem and a temporary folder. read_input
 * returns stdin for "-" and otherwise reads the file, both without changes. optional_text prefers
 * a file over inline text, trims the result and gives no value when only whitespace remains. Read
 * failures return a general error naming stdin or the path as typed.
 */
#include "context/argument_text.hpp"

#include <gtest/gtest.h>

#include "support/fake_system.hpp"
#include "support/printers.hpp"
#include "support/temp_dir.hpp"

namespace folimar {
namespace {

class ArgumentText : public ::testing::Test {
protected:
    testing::TempDir dir;
    testing::FakeSystem system;
};

// Leading spaces and newlines are kept, showing read_input does no trimming.
TEST_F(ArgumentText, DashReadsAllOfStdinUnchanged) {
    system.stdin_text = " first\nsecond\n";
    EXPECT_EQ(read_input(system, "-").value(), " first\nsecond\n");
}

TEST_F(ArgumentText, StdinFailureNamesStdin) {
    // Setting stdin_text to std::nullopt makes the fake stdin fail, which is reported as a UTF-8
    // error naming stdin.
    system.stdin_text = std::nullopt;
    const auto text = read_input(system, "-");
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error(), general_error("Couldn't read stdin: stream did not contain valid UTF-8"));
}

TEST_F(ArgumentText, ReadsAFileWhole) {
    // The CRLF and the surrounding whitespace must come back exactly as written.
    testing::write_file(dir / "notes.md", "\n  Notes \r\n");
    EXPECT_EQ(read_input(system, (dir / "notes.md").string()).value(), "\n  Notes \r\n");
}

TEST_F(ArgumentText, FileFailureNamesThePathAsTyped) {
    // The relative path appears in the error exactly as typed, not resolved against the current
    // folder.
    const auto missing = read_input(system, "no/such/file.md");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), general_error("Couldn't read no/such/file.md: No such file or directory"));

    // The single byte 0xE9 is not valid UTF-8, so reading fails instead of returning the text.
    testing::write_file(dir / "latin1.txt", "caf\xe9");
    const auto not_utf8 = read_input(system, (dir / "latin1.txt").string());
    ASSERT_FALSE(not_utf8.has_value());
    EXPECT_EQ(not_utf8.error(),
              general_error("Couldn't read " + (dir / "latin1.txt").string() + ": stream did not contain valid UTF-8"));
}

TEST_F(ArgumentText, OptionalTextPrefersTheFileAndTrims) {
    // The file wins over the inline text. Trimming also removes U+3000 and newlines, and
    // whitespace-only text gives no value. A blank file gives no value even when inline text is
    // present, because the inline text is not used as a fallback.
    testing::write_file(dir / "notes.md", "\n\n  From the file\n\n");
    const std::string path = (dir / "notes.md").string();
    EXPECT_EQ(optional_text(system, std::string("inline"), path).value(), "From the file");
    EXPECT_EQ(optional_text(system, std::string("\u3000 inline \n"), std::nullopt).value(), "inline");
    EXPECT_EQ(optional_text(system, std::string("  \t"), std::nullopt).value(), std::nullopt);
    EXPECT_EQ(optional_text(system, std::nullopt, std::nullopt).value(), std::nullopt);

    testing::write_file(dir / "blank.md", " \n ");
    EXPECT_EQ(optional_text(system, std::string("inline"), (dir / "blank.md").string()).value(), std::nullopt);
}

TEST_F(ArgumentText, OptionalTextPassesReadErrorsUp) {
    // Inline text does not hide a failed file read; the error is returned.
    const auto text = optional_text(system, std::string("inline"), std::string("missing.md"));
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error(), general_error("Couldn't read missing.md: No such file or directory"));
}

}  // namespace
}  // namespace folimar
