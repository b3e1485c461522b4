/*
 * Tests view_book, which fetches one book with CliBook from the "books" document. The text mode
 * prints padded label lines, and the json mode prints the decoded fields as a sorted JSON object.
 * full_book supplies a book with every field set, some to null. The problem table checks which
 * combinations of a null book, GraphQL errors and a missing field become which error.
 */
#include "commands/books/view_book.hpp"

#include <gtest/gtest.h>

#include "graphql/documents.hpp"
#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;

// Nulls here check the "-" placeholder, the mixed integer and float prices check money formatting,
// and the two-line error checks how it is flattened.
Json full_book() {
    return Json{{"slug", "my-book"},
                {"title", "  My Book "},
                {"subtitle", "A Sub"},
                {"authorString", "Ann Author"},
                {"landingPagePath", "/my-book"},
                {"lastPublishedAt", "2024-03-05T10:00:00Z"},
                {"pageCount", 120},
                {"pageCountPublished", nullptr},
                {"wordCount", 30000},
                {"wordCountPublished", 29000},
                {"minimumPaidPrice", 10},
                {"suggestedPrice", 14.5},
                {"totalCopiesSold", 7},
                {"totalRevenue", nullptr},
                {"pdfPreviewUrl", "https://x/p.pdf"},
                {"epubPreviewUrl", nullptr},
                {"pdfPublishedUrl", nullptr},
                {"epubPublishedUrl", nullptr},
                {"lastJobError", "line one\n  line two"}};
}

TEST(ViewBook, DetailLines) {
    testing::ScriptedRun service;
    service.answer(testing::book_answer(full_book()));
    ASSERT_TRUE(view_book(service.context(), {"my-book"}).has_value());
    // The title is trimmed, and the URL is the service base joined with landingPagePath. Prices
    // get a dollar sign and two decimals, for example 14.5 becomes $14.50. Nulls print as "-". The
    // two-line build error is folded onto one line with single spaces.
    EXPECT_EQ(service.system().out,
              "Title:            My Book\n"
              "Subtitle:         A Sub\n"
              "Author:           Ann Author\n"
              "URL:              http://127.0.0.1:1/my-book\n"
              "Last published:   2024-03-05T10:00:00Z\n"
              "Pages:            120 (published: -)\n"
              "Words:            30000 (published: 29000)\n"
              "Minimum price:    $10.00\n"
              "Suggested price:  $14.50\n"
              "Copies sold:      7\n"
              "Revenue:          -\n"
              "Preview PDF:      https://x/p.pdf\n"
              "Preview EPUB:     -\n"
              "Published PDF:    -\n"
              "Published EPUB:   -\n"
              "Last build error: line one line two\n");
    EXPECT_EQ(service.system().err, "");
    const Json sent = service.sent().at(0);
    EXPECT_EQ(sent["operationName"], "CliBook");
    EXPECT_EQ(sent["variables"], (Json{{"slug", "my-book"}}));
    EXPECT_EQ(sent["query"], graphql::document("books"));
}

TEST(ViewBook, JsonHoldsAllNineteenKeysWithFloatPrices) {
    testing::ScriptedRun service;
    service.context().json = true;
    service.answer(testing::book_answer(full_book()));
    ASSERT_TRUE(view_book(service.context(), {"my-book"}).has_value());
    const std::string& out = service.system().out;
    // The output is parsed back, so it must be valid JSON.
    const Json printed = *json::parse(out);
    EXPECT_EQ(printed.size(), 19u);
    // Starting with authorString shows that the keys are sorted rather than kept in the answer's
    // order.
    EXPECT_TRUE(out.starts_with("{\n  \"authorString\": \"Ann Author\",\n"));
    // The integer price 10 from the answer is written as a float.
    EXPECT_NE(out.find("\"minimumPaidPrice\": 10.0,"), std::string::npos) << out;
    EXPECT_NE(out.find("\"pageCountPublished\": null,"), std::string::npos);
    // The JSON keeps landingPagePath as it came, so no full URL with the service host appears.
    EXPECT_EQ(out.find("http://"), std::string::npos);
}

TEST(ViewBook, AnswerProblems) {
    const std::string update_hint(
        "This folimar and Folimar's API don't match. Run `folimar update` to get the latest version.");
    // Removing a required field makes decoding fail even though errors are also present.
    Json without_sold = full_book();
    without_sold.erase("totalCopiesSold");
    Json unreadable_with_error = testing::book_answer(without_sold);
    unreadable_with_error["errors"] = {{{"message", "other"}}};
    // A not-found error aimed at exactly author.book.
    const Json missing_error = {{"message", "Book not found"}, {"path", {"author", "book"}}};
    // The lone not-found error with a null book gives the not-found error. Adding a second error
    // turns the result into a general error with only the other message, "Later". A decode failure
    // beats any errors the answer carries.
    const std::pair<Json, CommandError> cases[] = {
        {Json{{"data", {{"author", {{"book", nullptr}}}}}, {"errors", {missing_error}}},
         {"Book not found: my-book",
          "Check the slug (`folimar books` lists yours). A book you aren't an author of looks the same as a "
          "missing one.",
          ErrorKind::not_found}},
        {Json{{"data", {{"author", {{"book", nullptr}}}}},
              {"errors", {missing_error, {{"message", "Later"}}}}},
         general_error("Later")},
        {unreadable_with_error,
         {"Couldn't read Folimar's answer: missing field `totalCopiesSold`", update_hint,
          ErrorKind::general}},
    };
    for (const auto& [body, expected] : cases) {
        SCOPED_TRACE(body.dump());
        testing::ScriptedRun service;
        service.answer(body);
        const auto result = view_book(service.context(), {"my-book"});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), expected);
        // A failed view prints none of the detail lines.
        EXPECT_EQ(service.system().out, "");
    }
}

}  // namespace
}  // namespace folimar::commands::books
