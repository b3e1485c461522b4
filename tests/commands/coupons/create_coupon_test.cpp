/*
 * Tests create_coupon across its three requests: a book lookup (CliBookPackages), the
 * CliCreateCoupon mutation, then a read-back (CliCoupon) whose coupon is printed. Scripted answers
 * are used in the order they are queued, so each test queues book, payload and read-back in that
 * order. The tests cover how prices, dates and options become mutation variables, and the
 * date-order check that runs before any request. For each failing step they also check the error
 * and how many requests went out before it.
 */
#include "commands/coupons/create_coupon.hpp"

#include <gtest/gtest.h>

#include "graphql/not_found_rule.hpp"
#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands::coupons {
namespace {

using json::Json;
using testing::book_answer;
using testing::book_error;

// Two packages: slug book is id p1 and bundle is p2. Prices are typed by slug and sent by id.
const Json packages_book{
    {"id", "B1"},
    {"slug", "my-book"},
    {"packages", {{{"id", "p1"}, {"slug", "book"}}, {{"id", "p2"}, {"slug", "bundle"}}}}};

// Answer to the create mutation with the given status. Errors default to null, as in a clean OK.
Json payload(std::string status, Json errors = nullptr) {
    return Json{
        {"data",
         {{"author", {{"newBookCoupon", {{"status", std::move(status)}, {"errors", std::move(errors)}}}}}}}};
}

// Coupon fetched after creation. It has no discounts and no dates, so the printed view has no
// Price rows.
Json read_back() {
    return Json{{"data",
                 {{"author",
                   {{"book", packages_book},
                    {"couponForProduct",
                     {{"id", "c1"},
                      {"couponCode", "SPRING"},
                      {"createdAt", "2023-11-14T00:00:00Z"},
                      {"packageDiscounts", Json::array()}}}}}}}};
}

// Default arguments: price 4.99 with no per-package prices, a fixed end day and no start, so the
// start falls back to the fake clock's day.
cli::coupons::CreateArgs args(cli::Prices prices = {4.99, {}}) {
    return {.slug = "my-book", .code = "SPRING", .prices = std::move(prices), .end = "2024-03-31"};
}

// The FakeSystem's clock reads 2023-11-14 (UTC).
TEST(CreateCoupon, SendsTheVariablesAndShowsTheCoupon) {
    testing::ScriptedRun run;
    run.answer(book_answer(packages_book)).answer(payload("OK")).answer(read_back());
    // With no --price, each package entry is sent in typed order. The duplicate book (0.0 then
    // 4.0) becomes two p1 entries, and a price of 0 is kept.
    auto create = args({std::nullopt, {{"bundle", 9.0}, {"book", 0.0}, {"book", 4.0}}});
    create.max_uses = 100;
    // An empty note is still sent as "", unlike an unset note, which is left out (see the next
    // test).
    create.note = "";
    create.suspended = true;
    ASSERT_TRUE(create_coupon(run.context(), create).has_value());

    ASSERT_EQ(run.sent_count(), 3u);
    EXPECT_EQ(run.sent(0)["operationName"], "CliBookPackages");
    EXPECT_EQ(run.variables(0), (Json{{"slug", "my-book"}}));
    EXPECT_EQ(run.sent(1)["operationName"], "CliCreateCoupon");
    // Start defaults to today at 00:00:00Z, and the end day is widened to 23:59:59Z.
    EXPECT_EQ(
        json::compact(run.variables(1)),
        R"({"bookId":"B1","couponCode":"SPRING","endDate":"2024-03-31T23:59:59Z","maxUses":100,"note":"",)"
        R"("packages":[{"id":"p2","include":true,"price":9.0},{"id":"p1","include":true,"price":0.0},)"
        R"({"id":"p1","include":true,"price":4.0}],"startDate":"2023-11-14T00:00:00Z","suspended":true})");
    EXPECT_EQ(run.sent(2)["operationName"], "CliCoupon");
    EXPECT_EQ(run.system().err, "Created coupon SPRING.\n");
    // Without Price rows the widest label is "Status:", so "Code:" is padded to the same 8
    // columns.
    EXPECT_TRUE(run.system().out.starts_with("Code:   SPRING\n")) << run.system().out;
}

TEST(CreateCoupon, PriceWinsOverPackagesAndOptionalKeysStayOut) {
    testing::ScriptedRun run;
    run.answer(book_answer(packages_book)).answer(payload("OK")).answer(read_back());
    // --price goes to the package with slug book (p1), and the package list is dropped whole, so
    // the unknown ebook raises no error.
    ASSERT_TRUE(create_coupon(run.context(), args({5.0, {{"ebook", 3.0}}})).has_value());
    const Json variables = run.variables(1);
    EXPECT_EQ(variables["packages"], Json::parse(R"([{"id":"p1","include":true,"price":5.0}])"));
    // Unset maxUses and note are left out of the variables, but suspended is always sent and
    // defaults to false.
    EXPECT_FALSE(variables.contains("maxUses"));
    EXPECT_FALSE(variables.contains("note"));
    EXPECT_EQ(variables["suspended"], false);
}

// Days are compared, whatever form each was typed in: text order would
// take "+" and signed years the wrong way round.
TEST(CreateCoupon, EndBeforeStartIsRefusedInEveryFormBeforeAnyRequest) {
    struct Case {
        std::optional<std::string> start;
        std::string end;
        bool refused;
        std::string sent_start;
        std::string sent_end;
    };
    // Month "+3" reads as 03 and year "+999" as 0999, so "+999-06-01" is after "0999-05-01". Year
    // -002 is before -001. An end on the same day as the start is allowed. With no start, today
    // (2023-11-14) is the bound, so 2023-11-13 is refused.
    const Case cases[] = {
        {"2025-03-05", "2025-03-04", true, "", ""},
        {"2025-03-01", "2025-+3-05", false, "2025-03-01T00:00:00Z", "2025-03-05T23:59:59Z"},
        {"+999-06-01", "0999-05-01", true, "", ""},
        {"0999-05-01", "+999-06-01", false, "0999-05-01T00:00:00Z", "0999-06-01T23:59:59Z"},
        {"-001-01-01", "-002-01-01", true, "", ""},
        {"-002-01-01", "-001-01-01", false, "-002-01-01T00:00:00Z", "-001-01-01T23:59:59Z"},
        {"0999-12-31", "1000-01-01", false, "0999-12-31T00:00:00Z", "1000-01-01T23:59:59Z"},
        {"2025-03-05", "2025-03-05", false, "2025-03-05T00:00:00Z", "2025-03-05T23:59:59Z"},
        {std::nullopt, "2023-11-13", true, "", ""},
        {std::nullopt, "2023-11-14", false, "2023-11-14T00:00:00Z", "2023-11-14T23:59:59Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.value_or("today") + " to " + c.end);
        testing::ScriptedRun run;
        run.answer(book_answer(packages_book)).answer(payload("OK")).answer(read_back());
        auto create = args();
        create.start = c.start;
        create.end = c.end;
        const auto result = create_coupon(run.context(), create);
        if (c.refused) {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), usage_error("--end is before --start."));
            // The refusal comes before the book lookup, so nothing is sent.
            EXPECT_EQ(run.sent_count(), 0u);
            continue;
        }
        ASSERT_TRUE(result.has_value()) << result.error().message;
        EXPECT_EQ(run.variables(1)["startDate"], c.sent_start);
        EXPECT_EQ(run.variables(1)["endDate"], c.sent_end);
    }
}

TEST(CreateCoupon, FailuresAndWhatWasSentBeforeThem) {
    // Each case lists the answers to queue, the expected error and how many requests were sent
    // before the failure.
    struct Case {
        cli::Prices prices;
        std::vector<Json> answers;
        CommandError error;
        std::size_t sent;
    };
    const Json empty_book{{"id", "B1"}, {"slug", "my-book"}, {"packages", Json::array()}};
    // In order: no price at all fails before any request; a missing book fails after one; the
    // first unknown package in typed order (ebook, not audio) is named, with the book's slugs
    // joined by ", " (empty for a book without packages); NOT_FOUND maps to not_found; FORBIDDEN
    // maps to auth, with its messages joined by "; "; an OK status with an error at the mutation's
    // path fails; and null data fails.
    const Case cases[] = {
        {{}, {}, usage_error("Give the coupon a price with --price or --package."), 0},
        {{4.0, {}},
         {book_answer(nullptr, book_error("Book not found"))},
         graphql::book_not_found_error("my-book"),
         1},
        {{std::nullopt, {{"book", 1.0}, {"ebook", 2.0}, {"audio", 3.0}}},
         {book_answer(packages_book)},
         {"my-book has no package called ebook.", "Its packages: book, bundle.", ErrorKind::usage},
         1},
        {{4.0, {}},
         {book_answer(empty_book)},
         {"my-book has no package called book.", "Its packages: .", ErrorKind::usage},
         1},
        {{4.0, {}},
         {book_answer(packages_book), payload("NOT_FOUND")},
         {"Folimar didn't create the coupon.", std::nullopt, ErrorKind::not_found},
         2},
        {{4.0, {}},
         {book_answer(packages_book), payload("FORBIDDEN", {{{"messages", {"Not yours", "Really"}}}})},
         {"Not yours; Really", std::nullopt, ErrorKind::auth},
         2},
        {{4.0, {}},
         {book_answer(packages_book),
          {{"data", payload("OK")["data"]},
           {"errors", {{{"message", "Code taken"}, {"path", {"author", "newBookCoupon"}}}}}}},
         general_error("Code taken"),
         2},
        {{4.0, {}},
         {book_answer(packages_book), Json{{"data", nullptr}}},
         general_error("Folimar's answer had no data."),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.message);
        testing::ScriptedRun run;
        for (const Json& answer : c.answers) run.answer(answer);
        const auto result = create_coupon(run.context(), args(c.prices));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.error);
        EXPECT_EQ(run.sent_count(), c.sent);
        // No failure prints anything on stdout, not even the read-back.
        EXPECT_EQ(run.system().out, "");
    }
}

}  // namespace
}  // namespace folimar::commands::coupons
