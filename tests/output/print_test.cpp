/*
 * Tests the output helpers. print_table changes with whether stdout is a terminal: on a terminal
 * it prints a header and aligned columns, and the empty message goes to stderr; when piped it
 * prints tab-separated rows only. print_details and print_json write through a callback. The cell
 * helpers turn JSON values into single-line text, with "-" for nothing to show.
 */
#include "output/print.hpp"

#include <gtest/gtest.h>

#include "support/fake_system.hpp"

namespace folimar::output {
namespace {

using json::Json;

TEST(PrintTable, EmptyTableOnTerminalAndPiped) {
    testing::FakeSystem terminal;
    terminal.terminal_out = true;
    print_table(terminal, {"Slug"}, {}, "No books yet.");
    EXPECT_EQ(terminal.err, "No books yet.\n");
    EXPECT_EQ(terminal.out, "");

    testing::FakeSystem piped;
    // Piped, an empty table writes nothing to either stream.
    print_table(piped, {"Slug"}, {}, "No books yet.");
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out, "");
}

TEST(PrintTable, PipedRowsAreTabSeparatedWithoutHeader) {
    testing::FakeSystem system;
    // Empty cells keep their tab, so "x", "", "z" becomes "x\t\tz".
    print_table(system, {"A", "B", "C"}, {{"1", "2", "3"}, {"x", "", "z"}}, "none");
    EXPECT_EQ(system.out, "1\t2\t3\nx\t\tz\n");
}

TEST(PrintTable, TerminalAlignsByCharactersAndTrimsLineEnds) {
    testing::FakeSystem system;
    system.terminal_out = true;
    // "Zürich" is 6 characters but 7 bytes. Widths count characters, so the Slug column is 6 wide
    // plus two spaces, and every slug ends at the same column. The empty last cell leaves "draft"
    // without trailing padding.
    print_table(system, {"Slug", "State", "Title"},
                {{"book1", "published", "My Book"}, {"Z\xC3\xBCrich", "draft", ""}}, "none");
    EXPECT_EQ(system.out,
              "Slug    State      Title\n"
              "book1   published  My Book\n"
              "Z\xC3\xBCrich  draft\n");
}

TEST(PrintDetails, PadsLabelsAndShowsDashForEmpty) {
    std::string out;
    // Labels pad to the longest label plus its colon and a space: "Copies sold: " is 13
    // characters, so "Title:" gets 7 spaces. An empty list still writes one newline.
    print_details([&](std::string_view text) { out += text; }, {{"Title", "Book"}, {"Copies sold", ""}});
    EXPECT_EQ(out, "Title:       Book\nCopies sold: -\n");
    out.clear();
    print_details([&](std::string_view text) { out += text; }, {});
    EXPECT_EQ(out, "\n");
}

TEST(PrintJson, PrettySortedWithNewline) {
    std::string out;
    // Keys come out sorted with two-space indent, and 10.0 keeps its decimal point.
    print_json([&](std::string_view text) { out += text; }, Json{{"b", 1}, {"a", Json::array()}, {"c", 10.0}});
    EXPECT_EQ(out, "{\n  \"a\": [],\n  \"b\": 1,\n  \"c\": 10.0\n}\n");
}

TEST(Cells, TableOfValues) {
    EXPECT_EQ(cell_text(Json("two\n\t words")), "two words");
    EXPECT_EQ(cell_text(Json(nullptr)), "-");
    EXPECT_EQ(cell_text(Json(42)), "42");
    // Objects in a cell are compact with sorted keys.
    EXPECT_EQ(cell_text(Json{{"b", 1}, {"a", 2}}), "{\"a\":2,\"b\":1}");
    EXPECT_EQ(cell_text(Json("   ")), "-");
    // Whitespace controls split words; the others can't reach the terminal.
    EXPECT_EQ(cell_text(Json("a\x1b]0;x\x07 b\x7f\u009b2J\u0085c")), "a\uFFFD]0;x\uFFFD b\uFFFD\uFFFD2J c");
    EXPECT_EQ(cell_text(Json("Zürich")), "Zürich");

    // Amounts show two decimals with any minus sign after the "$". Numeric strings are trimmed and
    // parsed, so "1e2" gives $100.00. Non-numeric strings, null and booleans give "-".
    EXPECT_EQ(money_cell(Json(12.5)), "$12.50");
    EXPECT_EQ(money_cell(Json(3)), "$3.00");
    EXPECT_EQ(money_cell(Json(-1.5)), "$-1.50");
    EXPECT_EQ(money_cell(Json(" 7 ")), "$7.00");
    EXPECT_EQ(money_cell(Json("abc")), "-");
    EXPECT_EQ(money_cell(Json(nullptr)), "-");
    EXPECT_EQ(money_cell(Json(true)), "-");
    EXPECT_EQ(money_cell(Json("inf")), "$inf");
    EXPECT_EQ(money_cell(Json("1e2")), "$100.00");

    EXPECT_EQ(date_cell(std::nullopt), "-");
    // A timestamp is cut to its date part, while shorter strings, including "", pass through
    // unchanged.
    EXPECT_EQ(date_cell("2024-05-01T10:00:00Z"), "2024-05-01");
    EXPECT_EQ(date_cell("abcdef"), "abcdef");
    EXPECT_EQ(date_cell(""), "");
}

TEST(PrintStatus, OneWriteToStderr) {
    testing::FakeSystem system;
    print_status(system, "Started.");
    // The text and its newline go out as a single stderr write.
    EXPECT_EQ(system.stderr_writes, std::vector<std::string>{"Started.\n"});
}

}  // namespace
}  // namespace folimar::output
