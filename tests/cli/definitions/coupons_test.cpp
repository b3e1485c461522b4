/*
 * Checks the coupons command, its list, view, create and update subcommands, and the royalties
 * command. The value checks covered include strict YYYY-MM-DD dates, a max-uses range of 1 to
 * 4294967295, prices with an optional "$", and SLUG=PRICE packages. The create helper builds the
 * shared required part of a create line, and created builds the record that part yields. The two
 * must name the same slug, code and end date.
 */
#include <gtest/gtest.h>

#include "support/command_line.hpp"

namespace folimar::cli {
namespace {

using testing::parse_fails;

// Returns the required create words (slug, code, end date) followed by the extra words, so the
// options under test always come last. For example, create({"--note", "n"}) gives a nine-word line
// ending in "--note", "n".
std::vector<std::string> create(std::vector<std::string> more) {
    std::vector<std::string> line = {"coupons", "create", "my-book",   "--code",
                                     "SPRING",  "--end",  "2026-05-31"};
    line.insert(line.end(), more.begin(), more.end());
    return line;
}

// Overwrites the slug, code and end fields of the given record, even if the caller set them. It
// then wraps the record as the coupons subcommand, matching what create() puts on the line.
CouponsArgs created(coupons::CreateArgs args) {
    args.slug = "my-book";
    args.code = "SPRING";
    args.end = "2026-05-31";
    return CouponsArgs{.command = CouponsAction(std::move(args))};
}

// A bare slug after "coupons" fills CouponsArgs.slug rather than selecting list. A leading "$" is
// dropped from prices, so "$9.99" gives 9.99 and "team=$19" gives 19.0. A price of 0 is accepted,
// and max-uses accepts the top of its range, 4294967295.
TEST(CouponsCommandLine, Accepted) {
    using Package = std::pair<std::string, double>;
    const testing::AcceptedLine cases[] = {
        {{"coupons"}, CouponsArgs{}},
        {{"coupons", "my-book"}, CouponsArgs{.slug = "my-book"}},
        {{"coupons", "list", "my-book"},
         CouponsArgs{.command = CouponsAction(coupons::List{.slug = "my-book"})}},
        {{"coupons", "view", "my-book", "SPRING"},
         CouponsArgs{.command = CouponsAction(coupons::View{.slug = "my-book", .code = "SPRING"})}},
        {create({}), created({})},
        {create({"--start", "2026-05-01", "--max-uses", "1", "--note", "n", "--suspended"}),
         created({.start = "2026-05-01", .max_uses = 1, .note = "n", .suspended = true})},
        // A date written with "+" fields reaches the record in its canonical form.
        {create({"--start", "2026-+5-01"}), created({.start = "2026-05-01"})},
        {create({"--max-uses", "4294967295"}), created({.max_uses = 4294967295u})},
        {create({"--price", "0"}), created({.prices = {.price = 0.0}})},
        {create({"--price=$9.99"}), created({.prices = {.price = 9.99}})},
        {create({"--package", "book=4.99", "--package", "team=$19"}),
         created({.prices = {.package = {Package("book", 4.99), Package("team", 19.0)}}})},
        {{"coupons", "update", "my-book", "SPRING"},
         CouponsArgs{.command = CouponsAction(coupons::UpdateArgs{.slug = "my-book", .code = "SPRING"})}},
        {{"coupons", "update", "my-book", "SPRING", "--suspend", "--end", "2026-06-30", "--price", "5"},
         CouponsArgs{.command =
                         CouponsAction(coupons::UpdateArgs{.slug = "my-book",
                                                           .code = "SPRING",
                                                           .prices = {.price = 5.0},
                                                           .end = "2026-06-30",
                                                           .suspend = true})}},
        {{"coupons", "update", "my-book", "SPRING", "--resume"},
         CouponsArgs{.command = CouponsAction(
                         coupons::UpdateArgs{.slug = "my-book", .code = "SPRING", .resume = true})}},
        {{"royalties", "my-book"}, SlugArg{.slug = "my-book"}},
    };
    testing::expect_accepted(cases);
}

TEST(CouponsCommandLine, Rejected) {
    // Only the first line of this error is given, because the names of the missing arguments
    // follow on later lines.
    const std::string required = "error: the following required arguments were not provided:";
    // After a bare slug no subcommand may follow, so "list" is refused. Dates must be real and
    // zero-padded: Feb 30 and "2026-2-3" fail, while the "+5" form above passes. --price and
    // --package exclude each other, and the message names whichever was given first. "--price=-1"
    // uses the '=' form so that -1 reaches the price check instead of being read as an option. A
    // comma list after '=' fails as one bad price. --suspend belongs only to update.
    const testing::RejectedLine cases[] = {
        {{"coupons", "my-book", "list"}, "error: unexpected argument 'list' found"},
        {{"coupons", "my-book", "other"}, "error: unexpected argument 'other' found"},
        {{"coupons", "view", "my-book"}, required},
        {{"coupons", "view", "my-book", "SPRING", "extra"}, "error: unexpected argument 'extra' found"},
        {{"coupons", "list"}, required},
        {{"coupons", "create", "my-book", "--code", "SPRING"}, required},
        {{"coupons", "update", "my-book"}, required},
        {create({"--start", "2026-02-30"}),
         "error: invalid value '2026-02-30' for '--start <START>': must be a date as YYYY-MM-DD"},
        {create({"--start", "2026-2-3"}),
         "error: invalid value '2026-2-3' for '--start <START>': must be a date as YYYY-MM-DD"},
        {{"coupons", "update", "b", "C", "--end", "2026-02-30"},
         "error: invalid value '2026-02-30' for '--end <END>': must be a date as YYYY-MM-DD"},
        {create({"--price", "9.99", "--package", "book=4.99"}),
         "error: the argument '--price <AMOUNT>' cannot be used with '--package <SLUG=PRICE>'"},
        {{"coupons", "update", "b", "C", "--package", "book=4.99", "--price", "9.99"},
         "error: the argument '--package <SLUG=PRICE>' cannot be used with '--price <AMOUNT>'"},
        {create({"--price=-1"}),
         "error: invalid value '-1' for '--price <AMOUNT>': must be a price such as 9.99"},
        {create({"--price", "\xFF"}), "error: invalid UTF-8 was detected"},
        {create({"--package", "=4.99"}),
         "error: invalid value '=4.99' for '--package <SLUG=PRICE>': must be SLUG=PRICE, such as book=4.99"},
        {create({"--package", "book"}),
         "error: invalid value 'book' for '--package <SLUG=PRICE>': must be SLUG=PRICE, such as book=4.99"},
        {create({"--package", "book=4.99,bundle=9"}),
         "error: invalid value 'book=4.99,bundle=9' for '--package <SLUG=PRICE>': must be a price such as "
         "9.99"},
        {create({"--max-uses", "0"}),
         "error: invalid value '0' for '--max-uses <MAX_USES>': 0 is not in 1..=4294967295"},
        {create({"--max-uses", "4294967296"}),
         "error: invalid value '4294967296' for '--max-uses <MAX_USES>': 4294967296 is not in "
         "1..=4294967295"},
        {create({"--note", "a", "--note", "b"}),
         "error: the argument '--note <NOTE>' cannot be used multiple times"},
        {{"coupons", "update", "b", "C", "--suspend", "--resume"},
         "error: the argument '--suspend' cannot be used with '--resume'"},
        {create({"--suspend"}), "error: unexpected argument '--suspend' found"},
        {{"royalties"}, required},
    };
    testing::expect_rejected(cases);
}

TEST(CouponsCommandLine, AMistypedOptionSuggestsTheClosest) {
    // Create only knows --suspended, so the misused update flag --suspend is answered with a tip
    // naming it.
    const std::string text = parse_fails(create({"--suspend"})).text;
    EXPECT_NE(text.find("  tip: a similar argument exists: '--suspended'\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace folimar::cli
