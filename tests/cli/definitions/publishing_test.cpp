/*
 * Pins down how the preview, publish, job and upload commands read their arguments. Accepted lines
 * are compared against fully built argument structs, so any field left out of a designated
 * initializer must keep its default. Rejected lines are paired with the opening of the error text
 * the parser prints. Separate cases check the full text of a missing-file error, the hint given
 * for a mistyped edition, and that the largest allowed time-out cannot overflow a nanosecond
 * deadline.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "support/command_line.hpp"
#include "time/date.hpp"

namespace folimar::cli {
namespace {

using testing::parse_fails;

TEST(PublishingCommandLine, Accepted) {
    // Each entry pairs the words after the program name with the struct the parser must build. A
    // "-" given to --file or --release-notes-file is stored as that literal string.
    // "--edition=community" shows the equals form is read like a separate value. The last entry
    // shows max_timeout_minutes itself is inside the allowed range.
    const testing::AcceptedLine cases[] = {
        {{"preview", "my-book"}, PreviewArgs{.slug = "my-book"}},
        {{"preview", "my-book", "--wait"}, PreviewArgs{.slug = "my-book", .wait = {.wait = true}}},
        {{"preview", "my-book", "--file", "-"}, PreviewArgs{.slug = "my-book", .file = "-"}},
        {{"preview", "my-book", "--subset"}, PreviewArgs{.slug = "my-book", .subset = true}},
        {{"publish", "my-book"}, PublishArgs{.slug = "my-book"}},
        {{"publish", "my-book", "--wait", "--timeout", "1"},
         PublishArgs{.slug = "my-book", .wait = {.wait = true, .timeout = 1}}},
        {{"publish", "my-book", "--timeout", "5"}, PublishArgs{.slug = "my-book", .wait = {.timeout = 5}}},
        {{"publish", "my-book", "--percent-complete", "0"},
         PublishArgs{.slug = "my-book", .percent_complete = 0}},
        {{"publish", "my-book", "--percent-complete", "100"},
         PublishArgs{.slug = "my-book", .percent_complete = 100}},
        {{"publish", "my-book", "--release-notes", "Fixes", "--email-readers", "--html-version", "--note",
          "n", "--with-translations", "--no-pdf", "--no-epub"},
         PublishArgs{.slug = "my-book",
                     .release_notes = "Fixes",
                     .email_readers = true,
                     .html_version = true,
                     .note = "n",
                     .with_translations = true,
                     .no_pdf = true,
                     .no_epub = true}},
        {{"publish", "my-book", "--release-notes-file", "-", "--no-html-version"},
         PublishArgs{.slug = "my-book", .release_notes_file = "-", .no_html_version = true}},
        {{"job", "my-book"}, JobArgs{.slug = "my-book"}},
        {{"job", "my-book", "--wait"}, JobArgs{.slug = "my-book", .wait = true}},
        {{"upload", "my-book", "book.pdf"}, UploadArgs{.slug = "my-book", .file = "book.pdf"}},
        {{"upload", "my-book", "book.pdf", "--edition", "sample"},
         UploadArgs{.slug = "my-book", .file = "book.pdf", .edition = Edition::sample}},
        {{"upload", "b", "f.epub", "--wait", "--timeout", "120", "--edition=community"},
         UploadArgs{.slug = "b",
                    .file = "f.epub",
                    .edition = Edition::community,
                    .wait = {.wait = true, .timeout = 120}}},
        // A path is taken as the system's bytes, whatever they are.
        {{"upload", "b", "caf\xE9.pdf"}, UploadArgs{.slug = "b", .file = "caf\xE9.pdf"}},
        {{"publish", "b", "--timeout", std::to_string(max_timeout_minutes)},
         PublishArgs{.slug = "b", .wait = {.timeout = max_timeout_minutes}}},
    };
    // Because whole structs are compared, a flag that also sets an unexpected extra field fails
    // its case too.
    testing::expect_accepted(cases);
}

TEST(PublishingCommandLine, Rejected) {
    const std::string percent = "error: invalid value '";
    // These cases fix the ranges: --percent-complete takes 0 to 100 and --timeout takes 1 to
    // 10000000 minutes. --percent-complete is read as signed, so "-1" reaches the range check. A
    // separate "-1" after --timeout is taken as a flag, so the value counts as missing.
    // "--timeout=-1" instead reaches the unsigned reader, which refuses the sign.
    // 18446744073709551615 still fits that reader and fails only the range check, while one more
    // overflows it. Conflicting flags are reported in the order they were given.
    const testing::RejectedLine cases[] = {
        {{"preview"}, "error: the following required arguments were not provided:"},
        {{"preview", "b", "--subset", "--file", "notes.md"},
         "error: the argument '--subset' cannot be used with '--file <PATH>'"},
        {{"preview", "b", "--file", "notes.md", "--subset"},
         "error: the argument '--file <PATH>' cannot be used with '--subset'"},
        {{"preview", "b", "--file", "n\xFF.md"}, "error: invalid UTF-8 was detected"},
        {{"publish", "b", "--release-notes", "x", "--release-notes-file", "y"},
         "error: the argument '--release-notes <RELEASE_NOTES>' cannot be used with '--release-notes-file "
         "<PATH>'"},
        {{"publish", "b", "--html-version", "--no-html-version"},
         "error: the argument '--html-version' cannot be used with '--no-html-version'"},
        {{"publish", "b", "--percent-complete", "101"},
         "error: invalid value '101' for '--percent-complete <N>': 101 is not in 0..=100"},
        {{"publish", "b", "--percent-complete=-1"},
         "error: invalid value '-1' for '--percent-complete <N>': -1 is not in 0..=100"},
        {{"publish", "b", "--percent-complete", "50.5"},
         "error: invalid value '50.5' for '--percent-complete <N>': invalid digit found in string"},
        {{"publish", "b", "--timeout", "0"},
         "error: invalid value '0' for '--timeout <MINUTES>': 0 is not in 1..=10000000"},
        {{"publish", "b", "--timeout", "-1"},
         "error: a value is required for '--timeout <MINUTES>' but none was supplied"},
        {{"publish", "b", "--timeout=-1"},
         "error: invalid value '-1' for '--timeout <MINUTES>': invalid digit found in string"},
        {{"publish", "b", "--timeout", "10000001"},
         "error: invalid value '10000001' for '--timeout <MINUTES>': 10000001 is not in 1..=10000000"},
        {{"publish", "b", "--timeout", "18446744073709551615"},
         "error: invalid value '18446744073709551615' for '--timeout <MINUTES>': 18446744073709551615 is not "
         "in "
         "1..=10000000"},
        {{"publish", "b", "--timeout", "18446744073709551616"},
         "error: invalid value '18446744073709551616' for '--timeout <MINUTES>': number too large to fit in "
         "target type"},
        {{"publish", "b", "--wait", "--wait"}, "error: the argument '--wait' cannot be used multiple times"},
        {{"publish", "b", "--timeout"},
         "error: a value is required for '--timeout <MINUTES>' but none was supplied"},
        {{"job", "b", "--timeout", "5"}, "error: unexpected argument '--timeout' found"},
        {{"upload", "my-book"}, "error: the following required arguments were not provided:"},
        {{"upload", "book.pdf"}, "error: the following required arguments were not provided:"},
        {{"upload", "b", "f", "--edition", "Sample"},
         "error: invalid value 'Sample' for '--edition <EDITION>'"},
        {{"upload", "b", "f", "--edition", "trial"},
         "error: invalid value 'trial' for '--edition <EDITION>'"},
        {{"upload", "b", "f", "--edition", ""},
         "error: a value is required for '--edition <EDITION>' but none was supplied"},
    };
    testing::expect_rejected(cases);
}

TEST(PublishingCommandLine, EditionErrorSuggestsTheCloseName) {
    // 'samples' is one letter off 'sample', so the error lists every edition in declared order and
    // also proposes the close one.
    const std::string text = parse_fails({"upload", "b", "f", "--edition", "samples"}).text;
    EXPECT_NE(text.find("  [possible values: full, sample, community]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  tip: a similar value exists: 'sample'\n"), std::string::npos) << text;
}

TEST(PublishingCommandLine, MissingFileNamesItWithTheRequiredUsage) {
    // Here the whole text is compared, not just its opening. Only the missing <FILE> is named, and
    // the usage line shows both positionals in order.
    EXPECT_EQ(parse_fails({"upload", "my-book"}).text,
              "error: the following required arguments were not provided:\n"
              "  <FILE>\n"
              "\n"
              "Usage: folimar upload <SLUG> <FILE>\n"
              "\n"
              "For more information, try '--help'.\n");
}

// However far the time-out reaches, a deadline computed from the wall clock
// in nanoseconds stays representable.
TEST(PublishingCommandLine, TheLargestTimeoutKeepsADeadlineRepresentable) {
    using std::chrono::nanoseconds;
    // The first day of 2243 is taken as the latest wall-clock time a deadline must cope with,
    // expressed through days_from_civil as a day count.
    const auto latest_now = std::chrono::days(time::days_from_civil(2243, 1, 1));
    const auto largest = std::chrono::minutes(max_timeout_minutes);
    // The test checks now < max - timeout rather than now + timeout < max, so the check itself
    // cannot overflow. 10000000 minutes is 6e17 ns and the start of 2243 is roughly 8.6e18 ns,
    // which together stay just under the 9.22e18 ns maximum.
    EXPECT_LT(std::chrono::duration_cast<nanoseconds>(latest_now).count(),
              nanoseconds::max().count() - std::chrono::duration_cast<nanoseconds>(largest).count());
}

}  // namespace
}  // namespace folimar::cli
