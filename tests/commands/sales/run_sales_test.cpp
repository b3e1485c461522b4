/*
 * Tests run_sales through testing::ScriptedRun. Each test queues answers, runs the command with a
 * slug and paging options, then checks each request's variables and what reached stdout and
 * stderr. The page helper builds an answer with a chosen number of purchases, and line_count
 * counts the printed rows. The cases pin paging with --all and its cap, the next-page hint, and
 * the table, tab-separated and JSON output.
 */
#include "commands/sales/run_sales.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands::sales {
namespace {

using json::Json;
using testing::book_answer;

// A paid purchase whose package does not share the buyer's address and has no user.
Json purchase(int n) {
    return Json{{"id", std::to_string(n)},
                {"authorRoyalties", 2},
                {"state", "paid"},
                {"payableAt", nullptr},
                {"purchasedPackage", {{"id", "p"}, {"free", false}, {"shareEmailWithAuthor", false}}}};
}

// A page of `count` purchases.
Json page(int count) {
    Json purchases = Json::array();
    for (int i = 0; i < count; ++i) purchases.push_back(purchase(i));
    return book_answer({{"individualPurchases", purchases}});
}

// Counts newline characters, so each printed row counts once, plus the header when one is printed.
std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(RunSales, AllFetchesPagesUntilAShortOne) {
    struct Case {
        std::vector<int> pages;
        std::size_t rows;
    };
    // --all keeps asking for pages of 50 until one comes back shorter. Pages of 50, 50 and 20 take
    // three requests and print 120 rows, an empty third page still costs a request, and a first
    // page of 7 stops at once. No terminal is set, so there is no header and rows equal lines.
    for (const Case& c : {Case{{50, 50, 20}, 120}, Case{{50, 50, 0}, 100}, Case{{7}, 7}}) {
        SCOPED_TRACE(c.rows);
        testing::ScriptedRun run;
        for (const int count : c.pages) run.answer(page(count));
        ASSERT_TRUE(
            run_sales(run.context(), {.slug = "b", .all = true, .email = "x@example.com"}).has_value());
        ASSERT_EQ(run.sent_count(), c.pages.size());
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            // Each request's offset is 50 times its index, and the given email goes with every
            // page.
            EXPECT_EQ(run.variables(i),
                      (Json{{"slug", "b"}, {"limit", 50}, {"offset", 50 * i}, {"email", "x@example.com"}}));
        }
        EXPECT_EQ(line_count(run.system().out), c.rows);
        EXPECT_EQ(run.system().err, "");
    }
}

TEST(RunSales, AllStopsAtTheCapAndSaysSoBeforePrinting) {
    testing::ScriptedRun run;
    // Every page is full, so --all runs to the cap of 1000 pages. The last offset is 999 × 50 =
    // 49950, and the warning reaches stderr.
    run.answer(page(50));
    run.system().terminal_out = true;
    ASSERT_TRUE(run_sales(run.context(), {.slug = "b", .all = true}).has_value());
    EXPECT_EQ(run.sent_count(), 1000u);
    EXPECT_EQ(run.variables(999)["offset"], 49950);
    EXPECT_EQ(run.system().err, "Stopped after 1000 pages (50000 purchases); there may be more.\n");
    // 50000 purchase rows plus the header that a terminal gets.
    EXPECT_EQ(line_count(run.system().out), 50001u);  // with the header
}

TEST(RunSales, AFailingPagePrintsNothing) {
    testing::ScriptedRun run;
    // The second page fails, so the 50 purchases already fetched are never printed.
    run.answer(page(50)).answer(Json{{"data", nullptr}});
    const auto result = run_sales(run.context(), {.slug = "b", .all = true});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), general_error("Folimar's answer had no data."));
    EXPECT_EQ(run.system().out, "");
}

TEST(RunSales, NextPageHintOnlyAfterAFullPageOnATerminal) {
    struct Case {
        std::optional<std::uint32_t> page;
        int count;
        bool terminal;
        bool json;
        std::string err;
    };
    // The hint needs a terminal, non-JSON output and a full page of 50, and it names the next
    // page. After the largest uint32 page, 4294967295, there is no next page to name. An empty
    // page prints "No purchases." instead, and a page of 49 prints no hint.
    const Case cases[] = {
        {std::nullopt, 50, true, false, "Showing page 1. Use --page 2 for more, or --all.\n"},
        {3, 50, true, false, "Showing page 3. Use --page 4 for more, or --all.\n"},
        // No page after the largest that --page takes can be asked for.
        {4294967295u, 50, true, false, "Showing page 4294967295.\n"},
        {std::nullopt, 50, false, false, ""},
        {std::nullopt, 50, true, true, ""},
        {std::nullopt, 49, true, false, ""},
        {std::nullopt, 0, true, false, "No purchases.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        testing::ScriptedRun run;
        run.answer(page(c.count));
        run.system().terminal_out = c.terminal;
        run.context().json = c.json;
        ASSERT_TRUE(run_sales(run.context(), {.slug = "b", .page = c.page}).has_value());
        EXPECT_EQ(run.system().err, c.err);
    }
}

TEST(RunSales, TableAndJsonShowOnlySharedAddresses) {
    // State keeps its inner spaces, payableAt shows only its date, and free prints yes or a dash.
    // The reader's address appears only when shareEmailWithAuthor is true.
    const Json shared{{"id", "a"},
                      {"authorRoyalties", 4.5},
                      {"state", "paid  out"},
                      {"payableAt", "2024-05-31T00:00:00Z"},
                      {"purchasedPackage",
                       {{"id", "p1"},
                        {"free", true},
                        {"shareEmailWithAuthor", true},
                        {"user", {{"email", "ann@example.com"}}}}}};
    const Json hidden{{"id", "b"},
                      {"authorRoyalties", 0},
                      {"state", "pending"},
                      {"purchasedPackage",
                       {{"id", "p2"},
                        {"free", false},
                        {"shareEmailWithAuthor", false},
                        {"user", {{"email", "bob@example.com"}}}}}};
    const Json answer = book_answer({{"individualPurchases", {shared, hidden}}});

    testing::ScriptedRun table;
    table.answer(answer);
    table.system().terminal_out = true;
    ASSERT_TRUE(run_sales(table.context(), {.slug = "b"}).has_value());
    EXPECT_EQ(table.system().out,
              "Royalty  State      Payable     Free  Reader\n"
              "$4.50    paid  out  2024-05-31  yes   ann@example.com\n"
              "$0.00    pending    -           -     -\n");

    // Without a terminal, rows are tab-separated and there is no header.
    testing::ScriptedRun piped;
    piped.answer(answer);
    ASSERT_TRUE(run_sales(piped.context(), {.slug = "b"}).has_value());
    EXPECT_EQ(piped.system().out,
              "$4.50\tpaid  out\t2024-05-31\tyes\tann@example.com\n$0.00\tpending\t-\t-\t-\n");

    testing::ScriptedRun as_json;
    as_json.answer(answer);
    as_json.context().json = true;
    ASSERT_TRUE(run_sales(as_json.context(), {.slug = "b"}).has_value());
    const auto printed = json::parse(as_json.system().out);
    ASSERT_TRUE(printed.has_value());
    // JSON keeps each whole purchase with sorted keys. It sets user to null for the purchase that
    // does not share, and gives the missing payableAt as null.
    EXPECT_EQ(*printed,
              Json::array({
                  {{"authorRoyalties", 4.5},
                   {"id", "a"},
                   {"payableAt", "2024-05-31T00:00:00Z"},
                   {"purchasedPackage",
                    {{"free", true},
                     {"id", "p1"},
                     {"shareEmailWithAuthor", true},
                     {"user", {{"email", "ann@example.com"}}}}},
                   {"state", "paid  out"}},
                  {{"authorRoyalties", 0.0},
                   {"id", "b"},
                   {"payableAt", nullptr},
                   {"purchasedPackage",
                    {{"free", false}, {"id", "p2"}, {"shareEmailWithAuthor", false}, {"user", nullptr}}},
                   {"state", "pending"}},
              }));
    // The hidden buyer's address must appear nowhere in the output, and a zero royalty is written
    // as 0.0.
    EXPECT_EQ(as_json.system().out.find("bob@"), std::string::npos);
    EXPECT_NE(as_json.system().out.find("\"authorRoyalties\": 0.0"), std::string::npos);
}

}  // namespace
}  // namespace folimar::commands::sales
