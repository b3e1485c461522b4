/*
 * Checks last_component and display_name against one table of paths.
 */
#include "context/path_name.hpp"

#include <gtest/gtest.h>

namespace folimar {
namespace {

TEST(PathName, LastComponentAndDisplayName) {
    struct Row {
        std::string path;
        std::optional<std::string> last;
        std::string display;
    };
    // Trailing slashes and a final dot are skipped, backslashes don't separate, and root, dot,
    // dot-dot and empty have no last component, so display_name falls back to the whole path;
    // invalid UTF-8 stays in the component but is replaced in the display name.
    const Row rows[] = {
        {"book.pdf", "book.pdf", "book.pdf"},
        {"/home/ann/books/book.pdf", "book.pdf", "book.pdf"},
        {"a/b/", "b", "b"},
        {"a/b/.", "b", "b"},
        {"C:\\books\\my-book.pdf", "C:\\books\\my-book.pdf", "C:\\books\\my-book.pdf"},
        {"/", std::nullopt, "/"},
        {".", std::nullopt, "."},
        {"notes/..", std::nullopt, "notes/.."},
        {"", std::nullopt, ""},
        {"dir/bad\xff.pdf", "bad\xff.pdf", "bad\xEF\xBF\xBD.pdf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(last_component(row.path), row.last);
        EXPECT_EQ(display_name(row.path), row.display);
    }
}

}  // namespace
}  // namespace folimar
