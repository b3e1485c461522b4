/*
 * Tests fetch_sales_page, which sends one CliSales request for a page of a book's purchases and
 * returns them as records. Each test queues answers on a testing::ScriptedRun. It then checks the
 * variables sent, the buyer data kept on each purchase and the error returned for each kind of
 * problem in the answer.
 */
#include "commands/sales/sales_page.hpp"

#include <gtest/gtest.h>

#include "graphql/gql_error.hpp"
#include "graphql/not_found_rule.hpp"
#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands::sales {
namespace {

using json::Json;
using testing::book_answer;
using testing::book_error;

// A purchase with a 1.5 royalty and a payable date, whose package shares or hides the given user
// value according to share.
Json purchase(std::string id, bool share, Json user) {
    return Json{{"id", std::move(id)},
                {"authorRoyalties", 1.5},
                {"state", "paid"},
                {"payableAt", "2024-05-31T00:00:00Z"},
                {"purchasedPackage",
                 {{"id", "p1"}, {"free", false}, {"shareEmailWithAuthor", share}, {"user", user}}}};
}

// Puts the purchases under the book's individualPurchases field.
Json page_of(Json purchases) {
    return book_answer({{"individualPurchases", std::move(purchases)}});
}

TEST(FetchSalesPage, SendsLimitOffsetAndTheEmailOnlyWhenGiven) {
    struct Case {
        std::uint32_t page;
        std::optional<std::string> email;
        Json variables;
    };
    // The offset is (page − 1) × 50, so page 3 gives 100 and page 4294967295 gives 214748364700,
    // which does not fit in 32 bits. An email is sent as given, even an empty one, and no email
    // leaves the variable out.
    const Case cases[] = {
        {1, std::nullopt, {{"slug", "my-book"}, {"limit", 50}, {"offset", 0}}},
        {3, std::nullopt, {{"slug", "my-book"}, {"limit", 50}, {"offset", 100}}},
        {2, "", {{"slug", "my-book"}, {"limit", 50}, {"offset", 50}, {"email", ""}}},
        {4294967295u,
         "a@example.com",
         {{"slug", "my-book"}, {"limit", 50}, {"offset", 214748364700}, {"email", "a@example.com"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        testing::ScriptedRun run;
        run.answer(page_of(Json::array()));
        const auto purchases = fetch_sales_page(run.context(), "my-book", c.page, c.email);
        ASSERT_TRUE(purchases.has_value());
        EXPECT_TRUE(purchases->empty());
        EXPECT_EQ(run.variables(0), c.variables);
        EXPECT_EQ(run.sent(0)["operationName"], "CliSales");
        // Pins the length of the sent query text.
        EXPECT_EQ(run.sent(0)["query"].get<std::string>().size(), 1055u);
    }
}

TEST(FetchSalesPage, DropsTheBuyerOfEveryPurchaseThatDoesNotShareTheAddress) {
    testing::ScriptedRun run;
    // The hidden purchase loses its user even though the answer carries one. A shared purchase
    // keeps its user, a null user stays absent, and a user with a null email is kept with no
    // email. An integer royalty reads as 12.0, and a missing payableAt reads as absent.
    Json hidden = purchase("1", false, {{"email", "secret@example.com"}});
    Json shared = purchase("2", true, {{"email", "open@example.com"}});
    Json shared_null = purchase("3", true, nullptr);
    Json as_integer = purchase("4", true, {{"email", nullptr}});
    as_integer["authorRoyalties"] = 12;
    as_integer.erase("payableAt");
    run.answer(page_of({hidden, shared, shared_null, as_integer}));

    const auto purchases = fetch_sales_page(run.context(), "my-book", 1, std::nullopt);
    ASSERT_TRUE(purchases.has_value());
    ASSERT_EQ(purchases->size(), 4u);
    EXPECT_FALSE(purchases->at(0).purchased_package.user.has_value());
    EXPECT_EQ(purchases->at(1).purchased_package.user->email, "open@example.com");
    EXPECT_FALSE(purchases->at(2).purchased_package.user.has_value());
    EXPECT_EQ(purchases->at(3).author_royalties, 12.0);
    EXPECT_FALSE(purchases->at(3).payable_at.has_value());
    EXPECT_FALSE(purchases->at(3).purchased_package.user->email.has_value());
}

TEST(FetchSalesPage, AnswerProblems) {
    const CommandError unreadable_state{"Couldn't read Folimar's answer: missing field `state`",
                                        std::string(graphql::UPDATE_HINT), ErrorKind::general};
    Json no_state = purchase("1", true, nullptr);
    no_state.erase("state");
    Json text_royalty = purchase("1", true, nullptr);
    text_royalty["authorRoyalties"] = "12";
    const Json other_path_error = Json::array({{{"message", "Slow down"}, {"path", {"author"}}}});

    // A missing state or a royalty given as a string fails to read and carries the update hint. A
    // not-found error next to a null book, in any letter case, maps to the slug's not-found error.
    // An error at another path fails the fetch even when purchases are present, and null data is a
    // general error of its own.
    const std::pair<Json, CommandError> cases[] = {
        {page_of({no_state}), unreadable_state},
        {page_of({text_royalty}),
         {"Couldn't read Folimar's answer: invalid type: string \"12\", expected f64",
          std::string(graphql::UPDATE_HINT), ErrorKind::general}},
        {book_answer(nullptr, book_error("Book Not Found")), graphql::book_not_found_error("my-book")},
        {book_answer({{"individualPurchases", Json::array()}}, other_path_error), general_error("Slow down")},
        {Json{{"data", nullptr}}, general_error("Folimar's answer had no data.")},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        testing::ScriptedRun run;
        run.answer(answer);
        const auto purchases = fetch_sales_page(run.context(), "my-book", 1, std::nullopt);
        ASSERT_FALSE(purchases.has_value());
        EXPECT_EQ(purchases.error(), expected);
    }
}

TEST(FetchSalesPage, AnErrorThatSaysNotAuthorizedBesideABookIsSetAside) {
    testing::ScriptedRun run;
    // A "Not authorized" error next to a present book is ignored, so the page's one purchase still
    // comes back.
    run.answer(
        book_answer({{"individualPurchases", {purchase("1", true, nullptr)}}}, book_error("Not authorized")));
    const auto purchases = fetch_sales_page(run.context(), "my-book", 1, std::nullopt);
    ASSERT_TRUE(purchases.has_value());
    EXPECT_EQ(purchases->size(), 1u);
}

}  // namespace
}  // namespace folimar::commands::sales
