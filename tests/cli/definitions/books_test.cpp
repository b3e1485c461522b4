/*
 * Checks the books command and the top-level retire, unpublish and close commands. State options
 * given directly to books fill BooksArgs.list. The list, view and create subcommands fill
 * BooksArgs.command instead, so "books --state retired" and "books list --state retired" produce
 * different records. Retire, unpublish and close each take one slug and an optional -y/--yes, in
 * either order.
 */
#include <gtest/gtest.h>

#include "support/command_line.hpp"

namespace folimar::cli {
namespace {

using testing::parse_fails;

// The create options may come in any order, and an empty title is accepted. A slug of "-" is kept
// as written, and "--" admits a slug that starts with a dash.
TEST(BooksCommandLine, Accepted) {
    const testing::AcceptedLine cases[] = {
        {{"books"}, BooksArgs{}},
        {{"books", "--state", "retired"}, BooksArgs{.list = {.state = BookState::retired}}},
        {{"books", "--state=stealthed"}, BooksArgs{.list = {.state = BookState::stealthed}}},
        {{"books", "list", "--state", "retired"},
         BooksArgs{.command = BooksAction(ListArgs{.state = BookState::retired})}},
        {{"books", "list"}, BooksArgs{.command = BooksAction(ListArgs{})}},
        {{"books", "view", "my-book"}, BooksArgs{.command = BooksAction(View{.slug = "my-book"})}},
        {{"books", "view", "-"}, BooksArgs{.command = BooksAction(View{.slug = "-"})}},
        {{"books", "view", "--", "-odd"}, BooksArgs{.command = BooksAction(View{.slug = "-odd"})}},
        {{"books", "create", "--title", "T", "--slug", "s"},
         BooksArgs{.command = BooksAction(CreateBookArgs{.title = "T", .slug = "s"})}},
        {{"books", "create", "--title", "", "--slug", "s", "--writing-mode", "github"},
         BooksArgs{.command = BooksAction(
                       CreateBookArgs{.title = "", .slug = "s", .writing_mode = BookWritingMode::github})}},
        {{"books", "create", "--slug", "s", "--title", "T", "--writing-mode", "upload", "--github-repo",
          "o/r", "--publish-branch", "p", "--preview-branch", "v", "--language", "fr", "--publisher", "pub"},
         BooksArgs{.command = BooksAction(CreateBookArgs{.title = "T",
                                                         .slug = "s",
                                                         .writing_mode = BookWritingMode::upload,
                                                         .github_repo = "o/r",
                                                         .publish_branch = "p",
                                                         .preview_branch = "v",
                                                         .language = "fr",
                                                         .publisher = "pub"})}},
        {{"retire", "my-book"}, Retire{.args = {.slug = "my-book"}}},
        {{"retire", "my-book", "-y"}, Retire{.args = {.slug = "my-book", .yes = true}}},
        {{"retire", "my-book", "--yes"}, Retire{.args = {.slug = "my-book", .yes = true}}},
        {{"unpublish", "-y", "my-book"}, Unpublish{.args = {.slug = "my-book", .yes = true}}},
        {{"close", "my-book"}, Close{.args = {.slug = "my-book"}}},
    };
    testing::expect_accepted(cases);
}

// Books-level options cannot be combined with a subcommand. Enum values match case-sensitively, so
// "Retired" and "GITHUB" are refused. "-yy" counts as --yes given twice, and -V is unknown under
// books.
TEST(BooksCommandLine, Rejected) {
    const testing::RejectedLine cases[] = {
        {{"books", "--state", "retired", "list"},
         "error: the subcommand 'list' cannot be used with '--state <STATE>'"},
        {{"books", "--state", "Retired"}, "error: invalid value 'Retired' for '--state <STATE>'"},
        {{"books", "view"}, "error: the following required arguments were not provided:"},
        {{"books", "create", "--slug", "s"}, "error: the following required arguments were not provided:"},
        {{"books", "create", "--title", "T", "--slug", "s", "--writing-mode", "GITHUB"},
         "error: invalid value 'GITHUB' for '--writing-mode <WRITING_MODE>'"},
        {{"books", "create", "--title", "T", "--title", "U", "--slug", "s"},
         "error: the argument '--title <TITLE>' cannot be used multiple times"},
        {{"books", "view", "a\xFF"}, "error: invalid UTF-8 was detected"},
        {{"books", "bogus"}, "error: unrecognized subcommand 'bogus'"},
        {{"close"}, "error: the following required arguments were not provided:"},
        {{"retire", "a", "b"}, "error: unexpected argument 'b' found"},
        {{"retire", "a", "-yy"}, "error: the argument '--yes' cannot be used multiple times"},
        {{"books", "-V"}, "error: unexpected argument '-V' found"},
    };
    testing::expect_rejected(cases);
}

TEST(BooksCommandLine, ABadStateListsTheStatesInOrderAndSuggestsOne) {
    // The whole text is fixed: the states appear in declaration order, the tip offers the
    // lower-case match, and the usage shows the two exclusive forms, with options or with a
    // subcommand.
    EXPECT_EQ(parse_fails({"books", "--state", "Retired"}).text,
              "error: invalid value 'Retired' for '--state <STATE>'\n"
              "  [possible values: published, unpublished, stealthed, retired]\n"
              "\n"
              "  tip: a similar value exists: 'retired'\n"
              "\n"
              "Usage: folimar books [OPTIONS]\n"
              "       folimar books <COMMAND>\n"
              "\n"
              "For more information, try '--help'.\n");
}

}  // namespace
}  // namespace folimar::cli
