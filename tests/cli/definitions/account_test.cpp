/*
 * Checks that the global options --json, --host and --graphql-url parse into fields of Cli on
 * either side of the subcommand, together with the whoami, logout and login commands. It also
 * checks that repeated options, missing values, invalid UTF-8 and unknown subcommands are refused.
 * Accepted lines are compared as whole Cli records built with designated initializers, so every
 * option a case leaves out must parse to its default.
 */
#include <gtest/gtest.h>

#include "support/command_line.hpp"

namespace folimar::cli {
namespace {

using testing::joined;
using testing::parse_ok;

// The global options land in Cli itself.
struct AcceptedCli {
    // Argument words as typed, starting at a global option or the subcommand; the program name is
    // not part of them.
    std::vector<std::string> line;
    // The whole record the line must produce, with defaults in every field the case does not name.
    Cli cli;
};

// The --host value is stored as given, including the empty string and a trailing slash. The
// --name=value form and the separate-word form both fill the same field.
TEST(AccountCommandLine, GlobalOptionsAndTheAccountCommands) {
    const AcceptedCli cases[] = {
        {{"whoami"}, Cli{.command = Whoami{}}},
        {{"--json", "whoami"}, Cli{.json = true, .command = Whoami{}}},
        {{"whoami", "--json"}, Cli{.json = true, .command = Whoami{}}},
        {{"logout"}, Cli{.command = Logout{}}},
        {{"books", "--json"}, Cli{.json = true, .command = BooksArgs{}}},
        // A global option is no argument of `books` itself: a subcommand may follow.
        {{"books", "--json", "list"},
         Cli{.json = true, .command = BooksArgs{.command = BooksAction(ListArgs{})}}},
        {{"coupons", "--json", "view", "b", "C"},
         Cli{.json = true,
             .command = CouponsArgs{.command = CouponsAction(coupons::View{.slug = "b", .code = "C"})}}},
        {{"--host", "http://x:3000/", "whoami"}, Cli{.host = "http://x:3000/", .command = Whoami{}}},
        {{"--host", "", "whoami"}, Cli{.host = "", .command = Whoami{}}},
        {{"whoami", "--graphql-url", "U"}, Cli{.graphql_url = "U", .command = Whoami{}}},
        {{"--graphql-url=U", "--host=H", "logout"},
         Cli{.host = "H", .graphql_url = "U", .command = Logout{}}},
        {{"login"}, Cli{.command = LoginArgs{}}},
        {{"login", "--with-key", "--insecure-storage"},
         Cli{.command = LoginArgs{.with_key = true, .insecure_storage = true}}},
    };
    for (const AcceptedCli& c : cases) {
        // Labels any failure with the joined line, so the failing case can be told apart inside
        // the loop.
        SCOPED_TRACE(joined(c.line));
        // EXPECT rather than ASSERT, so one bad case does not hide the ones after it.
        EXPECT_EQ(parse_ok(c.line), c.cli);
    }
}

// A global option counts as repeated even when its two uses sit on opposite sides of the
// subcommand. Flags such as --with-key take no value, and subcommand names match case-sensitively,
// so "Books" is refused.
TEST(AccountCommandLine, Rejections) {
    const testing::RejectedLine cases[] = {
        {{"logout", "now"}, "error: unexpected argument 'now' found"},
        {{"whoami", "--slug", "x"}, "error: unexpected argument '--slug' found"},
        {{"login", "--with-key=yes"},
         "error: unexpected value 'yes' for '--with-key' found; no more were expected"},
        {{"login", "--with-key", "--with-key"},
         "error: the argument '--with-key' cannot be used multiple times"},
        {{"--json", "--json", "whoami"}, "error: the argument '--json' cannot be used multiple times"},
        {{"--json", "whoami", "--json"}, "error: the argument '--json' cannot be used multiple times"},
        {{"--host", "a", "whoami", "--host", "b"},
         "error: the argument '--host <URL>' cannot be used multiple times"},
        {{"--graphql-url", "a", "books", "list", "--graphql-url", "b"},
         "error: the argument '--graphql-url <URL>' cannot be used multiple times"},
        {{"--host"}, "error: a value is required for '--host <URL>' but none was supplied"},
        {{"whoami", "--host", "bad\xFF"}, "error: invalid UTF-8 was detected"},
        {{"--json"}, "error: 'folimar' requires a subcommand but one was not provided"},
        {{"Books"}, "error: unrecognized subcommand 'Books'"},
        {{"nothing"}, "error: unrecognized subcommand 'nothing'"},
    };
    testing::expect_rejected(cases);
}

}  // namespace
}  // namespace folimar::cli
