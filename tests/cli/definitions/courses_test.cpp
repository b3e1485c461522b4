/*
 * Checks the courses command with its create, preview and publish subcommands, and the bundles and
 * tracks commands, which share one Create record. Course create, unlike books create, stores
 * CreateCourseArgs directly in CoursesArgs.command without an action wrapper. Its writing mode
 * accepts only monaco and github. Publish limits --percent-complete to 0..=100, and
 * --release-notes and --release-notes-file exclude each other. The full-text tests show how
 * missing arguments and bad enum values are reported.
 */
#include <gtest/gtest.h>

#include "support/command_line.hpp"

namespace folimar::cli {
namespace {

using testing::parse_fails;
using testing::parse_ok;

// Both ends of the percent range, 0 and 100, are accepted. A release notes file of "-" is kept as
// written. Bundles and tracks wrap the same Create fields in Bundles and Tracks.
TEST(CoursesCommandLine, Accepted) {
    const testing::AcceptedLine cases[] = {
        {{"courses", "create", "--title", "TITLE", "--slug", "SLUG"},
         CoursesArgs{.command = CreateCourseArgs{.title = "TITLE", .slug = "SLUG"}}},
        {{"courses", "create", "--title", "T", "--slug", "s", "--writing-mode", "github"},
         CoursesArgs{
             .command =
                 CreateCourseArgs{.title = "T", .slug = "s", .writing_mode = CourseWritingMode::github}}},
        {{"courses", "create", "--title", "T", "--slug", "s", "--github-repo", "o/r", "--language", "fr",
          "--publish-branch", "p", "--preview-branch", "v", "--publisher", "org"},
         CoursesArgs{.command = CreateCourseArgs{.title = "T",
                                                 .slug = "s",
                                                 .language = "fr",
                                                 .github_repo = "o/r",
                                                 .publish_branch = "p",
                                                 .preview_branch = "v",
                                                 .publisher = "org"}}},
        {{"courses", "preview", "SLUG"}, CoursesArgs{.command = Preview{.slug = "SLUG"}}},
        {{"courses", "preview", "SLUG", "--web-only", "--publisher", "uni"},
         CoursesArgs{.command = Preview{.slug = "SLUG", .publisher = "uni", .web_only = true}}},
        {{"courses", "publish", "SLUG"}, CoursesArgs{.command = Publish{.slug = "SLUG"}}},
        {{"courses", "publish", "SLUG", "--percent-complete", "0"},
         CoursesArgs{.command = Publish{.slug = "SLUG", .percent_complete = 0}}},
        {{"courses", "publish", "SLUG", "--percent-complete", "100", "--notify-learners", "--note", "n"},
         CoursesArgs{
             .command =
                 Publish{.slug = "SLUG", .notify_learners = true, .percent_complete = 100, .note = "n"}}},
        {{"courses", "publish", "SLUG", "--release-notes-file", "-"},
         CoursesArgs{.command = Publish{.slug = "SLUG", .release_notes_file = "-"}}},
        {{"courses", "publish", "SLUG", "--release-notes", "r"},
         CoursesArgs{.command = Publish{.slug = "SLUG", .release_notes = "r"}}},
        {{"bundles", "create", "--title", "T", "--slug", "s"},
         Bundles{.args = {.command = Create{.title = "T", .slug = "s"}}}},
        {{"tracks", "create", "--title", "T", "--slug", "s", "--publisher", "p"},
         Tracks{.args = {.command = Create{.title = "T", .slug = "s", .publisher = "p"}}}},
    };
    testing::expect_accepted(cases);
}

// Equal args records show that bundles and tracks parse the same words the same way. Only the
// wrapping alternative in Cli.command differs.
TEST(CoursesCommandLine, BundlesAndTracksGiveEqualRecords) {
    const Cli bundle = parse_ok({"bundles", "create", "--title", "T", "--slug", "s"});
    const Cli track = parse_ok({"tracks", "create", "--title", "T", "--slug", "s"});
    // std::get throws bad_variant_access if the parse picked another alternative, which fails the
    // test.
    EXPECT_EQ(std::get<Bundles>(bundle.command).args, std::get<Tracks>(track.command).args);
}

// "upload" is a writing mode for books but not for courses, and "GitHub" fails because matching is
// case-sensitive. 101 is just above the range. The global --json alone does not satisfy the
// subcommand that tracks requires, and the error names 'folimar tracks'.
TEST(CoursesCommandLine, Rejected) {
    const testing::RejectedLine cases[] = {
        {{"courses", "create", "--title", "T", "--slug", "s", "--writing-mode", "upload"},
         "error: invalid value 'upload' for '--writing-mode <WRITING_MODE>'"},
        {{"courses", "create", "--title", "T", "--slug", "s", "--writing-mode", "GitHub"},
         "error: invalid value 'GitHub' for '--writing-mode <WRITING_MODE>'"},
        {{"courses", "create"}, "error: the following required arguments were not provided:"},
        {{"courses", "preview"}, "error: the following required arguments were not provided:"},
        {{"courses", "publish", "S", "--percent-complete", "101"},
         "error: invalid value '101' for '--percent-complete <N>': 101 is not in 0..=100"},
        {{"courses", "publish", "S", "--release-notes", "r", "--release-notes-file", "f"},
         "error: the argument '--release-notes <RELEASE_NOTES>' cannot be used with '--release-notes-file "
         "<PATH>'"},
        {{"courses", "bogus"}, "error: unrecognized subcommand 'bogus'"},
        {{"bundles", "create", "--title", "T"}, "error: the following required arguments were not provided:"},
        {{"tracks", "--json"}, "error: 'folimar tracks' requires a subcommand but one was not provided"},
    };
    testing::expect_rejected(cases);
}

TEST(CoursesCommandLine, MissingTitleAndSlugAreNamedTogether) {
    // Both missing options are listed on their own lines under one header, which is why the
    // rejection cases match only that header line.
    EXPECT_EQ(parse_fails({"courses", "create"}).text,
              "error: the following required arguments were not provided:\n"
              "  --title <TITLE>\n"
              "  --slug <SLUG>\n"
              "\n"
              "Usage: folimar courses create --title <TITLE> --slug <SLUG>\n"
              "\n"
              "For more information, try '--help'.\n");
}

TEST(CoursesCommandLine, GitHubSuggestsGithub) {
    const std::string text =
        parse_fails({"courses", "create", "--title", "T", "--slug", "s", "--writing-mode", "GitHub"}).text;
    // The course writing modes are listed as monaco then github, without upload.
    EXPECT_NE(text.find("  [possible values: monaco, github]\n"), std::string::npos) << text;
    // A differently cased value gets a tip naming the accepted spelling.
    EXPECT_NE(text.find("  tip: a similar value exists: 'github'\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace folimar::cli
