/*
 * Tests reading and running the royalties command. read_royalties_author feeds the author value of
 * a CliRoyalties answer through graphql::read_optional_at and read_royalties_book, and
 * run_royalties runs against queued answers on a testing::ScriptedRun. The cases fix which fields
 * may be absent, which types and shapes are refused and with what message. They also fix how
 * amounts print as a terminal listing or as JSON, and how errors in an answer become command
 * errors.
 */
#include <gtest/gtest.h>

#include "commands/sales/royalties_records.hpp"
#include "commands/sales/run_royalties.hpp"
#include "graphql/answer_records.hpp"
#include "graphql/gql_error.hpp"
#include "graphql/not_found_rule.hpp"
#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands::sales {
namespace {

using json::Json;
using testing::book_answer;
using testing::book_error;

// A book with every field set, lastWeekRoyalties null and whole amounts given as integers, so that
// a test can erase or change one field at a time.
Json full_book() {
    return Json{{"totalRoyalties", 12.5},       {"royaltiesBundled", 0},      {"royaltiesUnbundled", 12.5},
                {"lastWeekRoyalties", nullptr}, {"totalRevenue", 30},         {"totalCopiesSold", 3},
                {"numCopiesSoldBundled", 1},    {"numCopiesSoldUnbundled", 2}};
}

// Reads data.author of a CliRoyalties answer, as the command does.
Result<std::optional<CliRoyaltiesAuthorBook>, std::string> read_royalties_author(const Json& author) {
    // Puts the value under an author key, then reads author.book as an optional book.
    return graphql::read_optional_at(Json{{"author", author}}, "CliRoyalties", "author", "book",
                                     read_royalties_book);
}

TEST(ReadRoyaltiesAuthor, ReadsOrNamesWhatDoesNotFit) {
    // totalRoyalties, lastWeekRoyalties and totalRevenue may be missing, but numCopiesSoldBundled
    // may not. A copy count written as 12.0 is refused because an integer is expected.
    Json partial = full_book();
    partial.erase("totalRoyalties");
    partial.erase("lastWeekRoyalties");
    partial.erase("totalRevenue");
    Json no_bundled = full_book();
    no_bundled.erase("numCopiesSoldBundled");
    Json fraction = full_book();
    fraction["totalCopiesSold"] = 12.0;
    // A book may also come as an array of its fields in order: eight elements read, while seven
    // give a length error.
    const Json as_array{12.5, 1, 2, nullptr, nullptr, 3, 1, 2};
    const Json short_array{12.5, 1, 2, nullptr, nullptr, 3, 1};

    struct Case {
        Json author;
        std::optional<std::string> error;  // none: reads
        bool has_book = true;
    };
    // A null book and an author with no book key both read as no book. A one-element author array
    // reads, an empty one gives a length error, and an unknown extra key is ignored.
    const Case cases[] = {
        {{{"book", nullptr}}, std::nullopt, false},
        {Json::object(), std::nullopt, false},
        {{{"book", partial}}, std::nullopt},
        {{{"book", no_bundled}}, "missing field `numCopiesSoldBundled`"},
        {{{"book", fraction}}, "invalid type: floating point `12.0`, expected i64"},
        {Json::array({full_book()}), std::nullopt},
        {Json::array(), "invalid length 0, expected struct CliRoyaltiesAuthor with 1 element"},
        {{{"book", as_array}}, std::nullopt},
        {{{"book", short_array}}, "invalid length 7, expected struct CliRoyaltiesAuthorBook with 8 elements"},
        {{{"book", full_book()}, {"other", 1}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.author.dump());
        const auto author = read_royalties_author(c.author);
        if (c.error) {
            ASSERT_FALSE(author.has_value());
            EXPECT_EQ(author.error(), *c.error);
            continue;
        }
        ASSERT_TRUE(author.has_value()) << author.error();
        EXPECT_EQ(author->has_value(), c.has_book);
    }
    // The partial book reads with no total, and its integer royaltiesBundled of 0 reads as 0.0.
    const auto partial_author = read_royalties_author({{"book", partial}});
    EXPECT_FALSE((*partial_author)->total_royalties.has_value());
    EXPECT_EQ((*partial_author)->royalties_bundled, 0.0);
}

// Amounts print in dollars with two decimals, the null last-week amount prints as a dash, and copy
// counts print as integers. The request carries only the slug.
TEST(RunRoyalties, DetailRowsShowAbsentAmountsAsDashes) {
    testing::ScriptedRun run;
    run.answer(book_answer(full_book()));
    ASSERT_TRUE(run_royalties(run.context(), {"my-book"}).has_value());
    EXPECT_EQ(run.variables(0), (Json{{"slug", "my-book"}}));
    EXPECT_EQ(run.sent(0)["operationName"], "CliRoyalties");
    EXPECT_EQ(run.system().out,
              "Royalties:    $12.50\n"
              "  in bundles: $0.00\n"
              "  on its own: $12.50\n"
              "Last 7 days:  -\n"
              "Revenue:      $30.00\n"
              "Copies sold:  3\n"
              "  in bundles: 1\n"
              "  on its own: 2\n");
}

// JSON keeps every key in sorted order, writes whole amounts as floats such as 0.0 and 30.0, keeps
// copy counts as integers and gives the absent amount as null.
TEST(RunRoyalties, JsonHasEveryKeyWithAbsentAmountsNull) {
    testing::ScriptedRun run;
    run.answer(book_answer(full_book()));
    run.context().json = true;
    ASSERT_TRUE(run_royalties(run.context(), {"my-book"}).has_value());
    EXPECT_EQ(run.system().out,
              "{\n  \"lastWeekRoyalties\": null,\n  \"numCopiesSoldBundled\": 1,\n  "
              "\"numCopiesSoldUnbundled\": 2,\n"
              "  \"royaltiesBundled\": 0.0,\n  \"royaltiesUnbundled\": 12.5,\n  \"totalCopiesSold\": 3,\n"
              "  \"totalRevenue\": 30.0,\n  \"totalRoyalties\": 12.5\n}\n");
}

TEST(RunRoyalties, Failures) {
    Json no_bundled = full_book();
    no_bundled.erase("royaltiesBundled");
    // A not-found error with a null book maps to the slug's not-found error, and a missing
    // required field gives the update hint. Any other error message fails the command even when
    // the book is present.
    const std::pair<Json, CommandError> cases[] = {
        {book_answer(nullptr, book_error("Book not found")), graphql::book_not_found_error("my-book")},
        {book_answer(no_bundled),
         {"Couldn't read Folimar's answer: missing field `royaltiesBundled`",
          std::string(graphql::UPDATE_HINT), ErrorKind::general}},
        {book_answer(full_book(), book_error("Boom")), general_error("Boom")},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        testing::ScriptedRun run;
        run.answer(answer);
        const auto result = run_royalties(run.context(), {"my-book"});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), expected);
        EXPECT_EQ(run.system().out, "");
    }
}

}  // namespace
}  // namespace folimar::commands::sales
