/*
 * Checks the sales command and the readers emails and interested subcommands against tables of
 * accepted and rejected argument lists. It then pins the full error text when --type is given
 * without --all, and the suggestion shown for a mistyped reader kind.
 */
#include <gtest/gtest.h>

#include "support/command_line.hpp"

namespace folimar::cli {
namespace {

using testing::parse_fails;

TEST(SalesAndReadersCommandLine, Accepted) {
    // --page accepts the full unsigned 32-bit range, 4294967295 included, and --all may be
    // combined with --email. For readers emails, --all stands in for the slug, and --type may come
    // before or after it.
    const testing::AcceptedLine cases[] = {
        {{"sales", "my-book"}, SalesArgs{.slug = "my-book"}},
        {{"sales", "my-book", "--page", "3", "--email", "a@b"},
         SalesArgs{.slug = "my-book", .page = 3, .email = "a@b"}},
        {{"sales", "my-book", "--page", "4294967295"}, SalesArgs{.slug = "my-book", .page = 4294967295u}},
        {{"sales", "my-book", "--all", "--email", "someone"},
         SalesArgs{.slug = "my-book", .all = true, .email = "someone"}},
        {{"readers", "emails", "my-book"}, ReadersArgs{.command = Emails{.slug = "my-book"}}},
        {{"readers", "emails", "--all"}, ReadersArgs{.command = Emails{.all = true}}},
        {{"readers", "emails", "--all", "--type", "course"},
         ReadersArgs{.command = Emails{.all = true, .kind = ReadersKind::course}}},
        {{"readers", "emails", "--type", "book", "--all"},
         ReadersArgs{.command = Emails{.all = true, .kind = ReadersKind::book}}},
        {{"readers", "interested", "my-book"}, ReadersArgs{.command = Interested{.slug = "my-book"}}},
    };
    testing::expect_accepted(cases);
}

TEST(SalesAndReadersCommandLine, Rejected) {
    // Rejected lines show that --page starts at 1, that --page and --all exclude each other, that
    // a slug and --all exclude each other, and that --type cannot be used without --all.
    const testing::RejectedLine cases[] = {
        {{"sales"}, "error: the following required arguments were not provided:"},
        {{"sales", "b", "--page", "0"},
         "error: invalid value '0' for '--page <PAGE>': 0 is not in 1..=4294967295"},
        {{"sales", "b", "--page", "4294967296"},
         "error: invalid value '4294967296' for '--page <PAGE>': 4294967296 is not in 1..=4294967295"},
        {{"sales", "b", "--page", "two"},
         "error: invalid value 'two' for '--page <PAGE>': invalid digit found in string"},
        {{"sales", "b", "--page", "2", "--all"},
         "error: the argument '--page <PAGE>' cannot be used with '--all'"},
        {{"readers", "emails"}, "error: the following required arguments were not provided:"},
        {{"readers", "emails", "my-book", "--all"},
         "error: the argument '[SLUG]' cannot be used with '--all'"},
        {{"readers", "emails", "my-book", "--type", "book"},
         "error: the following required arguments were not provided:"},
        {{"readers", "emails", "--all", "--type", "Course"},
         "error: invalid value 'Course' for '--type <KIND>'"},
        // A value outside the list is refused before the requirement is checked.
        {{"readers", "emails", "--type", "courses"}, "error: invalid value 'courses' for '--type <KIND>'"},
        {{"readers", "interested"}, "error: the following required arguments were not provided:"},
        {{"readers", "--json"}, "error: 'folimar readers' requires a subcommand but one was not provided"},
    };
    testing::expect_rejected(cases);
}

TEST(SalesAndReadersCommandLine, TypeWithoutAllNamesTheMissingFlag) {
    // Only --all is named as missing; the slug that was given stays in the usage line after the
    // flags.
    EXPECT_EQ(parse_fails({"readers", "emails", "my-book", "--type", "book"}).text,
              "error: the following required arguments were not provided:\n"
              "  --all\n"
              "\n"
              "Usage: folimar readers emails --all --type <KIND> <SLUG>\n"
              "\n"
              "For more information, try '--help'.\n");
}

TEST(SalesAndReadersCommandLine, ABadKindListsTheKindsInOrder) {
    // 'courses' is refused even with --all present. The kinds are listed as declared (all, book,
    // course), and 'course' is offered as the close match.
    const std::string text = parse_fails({"readers", "emails", "--all", "--type", "courses"}).text;
    EXPECT_NE(text.find("  [possible values: all, book, course]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  tip: a similar value exists: 'course'\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace folimar::cli
