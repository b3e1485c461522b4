/*
 * Checks how fetch_book_id turns a scripted service answer into a book id or a CommandError. Each
 * test queues a JSON answer on a ScriptedRun and calls fetch_book_id with its context. It then
 * compares the result, and for the success case also the recorded request: operation name,
 * variables and query document. The problem table sets the not-found case apart from general
 * errors, missing data, undecodable answers and a non-object answer.
 */
#include "commands/books/book_id.hpp"

#include <gtest/gtest.h>

#include "graphql/documents.hpp"
#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;

// Builds one GraphQL error entry: a message plus the path of the answer field it refers to.
Json error_at(std::string message, Json path) {
    return Json{{"message", std::move(message)}, {"path", std::move(path)}};
}

TEST(BookId, SendsTheSlugAsTypedAndGivesTheId) {
    testing::ScriptedRun service;
    // The book is present, but its id is empty and a "Not Authorized" error points at exactly
    // author.book. The test expects an empty id, not a failure.
    service.answer(
        testing::book_answer({{"id", ""}}, Json::array({error_at("Not Authorized", {"author", "book"})})));
    // The leading and trailing spaces go through untouched: the later check finds " my-book " in
    // the variables, so the slug is never trimmed.
    const auto id = fetch_book_id(service.context(), " my-book ");
    ASSERT_TRUE(id.has_value()) << id.error().message;
    EXPECT_EQ(*id, "");
    const Json sent = service.sent().at(0);
    EXPECT_EQ(sent["operationName"], "CliBookId");
    EXPECT_EQ(sent["variables"], (Json{{"slug", " my-book "}}));
    // The lookup is sent as part of the shared "publishing" document, picked out by operationName.
    EXPECT_EQ(sent["query"], graphql::document("publishing"));
}

TEST(BookId, AnswerProblems) {
    const std::string update_hint(
        "This folimar and Folimar's API don't match. Run `folimar update` to get the latest version.");
    // Expected whenever the book is missing under author, whatever error text comes with it, as in
    // "Book NOT FOUND" on the third row.
    const CommandError not_found{
        "Book not found: b",
        "Check the slug (`folimar books` lists yours). A book you aren't an author of "
        "looks the same as a missing one.",
        ErrorKind::not_found};
    // An error deeper than author.book (author.book.id) or on another branch (author.0) turns into
    // a general error. Several messages are joined with "; ". A null data, a null author and an
    // integer id each give their own message. A plain string answer is reported as a request that
    // couldn't run.
    const std::pair<Json, CommandError> cases[] = {
        {testing::book_answer(nullptr), not_found},
        {Json{{"data", {{"author", Json::object()}}}}, not_found},
        {testing::book_answer(nullptr, Json::array({error_at("Book NOT FOUND", {"author", "book"})})),
         not_found},
        {testing::book_answer({{"id", "1"}}, Json::array({error_at("not found", {"author", "book", "id"})})),
         general_error("not found")},
        {testing::book_answer({{"id", "1"}}, Json::array({error_at("not found", {"author", 0})})),
         general_error("not found")},
        {testing::book_answer({{"id", "1"}}, Json::array({error_at("gone", {"author", "book"}),
                                                          error_at("later", Json::array())})),
         general_error("gone; later")},
        {Json{{"data", nullptr}, {"errors", Json::array({error_at("not found", {"author", "book"})})}},
         general_error("Folimar's answer had no data.")},
        {Json{{"data", {{"author", nullptr}}}, {"errors", Json::array({error_at("x", Json::array())})}},
         {"Couldn't read Folimar's answer: invalid type: null, expected struct CliBookIdAuthor", update_hint,
          ErrorKind::general}},
        {testing::book_answer({{"id", 5}}),
         {"Couldn't read Folimar's answer: invalid type: integer `5`, expected a string", update_hint,
          ErrorKind::general}},
        {Json("text"), general_error("Folimar couldn't run the request: no reason given")},
    };
    // Every row runs against a fresh ScriptedRun, so no answer or recorded request carries over
    // between rows.
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        testing::ScriptedRun service;
        service.answer(answer);
        const auto id = fetch_book_id(service.context(), "b");
        ASSERT_FALSE(id.has_value());
        EXPECT_EQ(id.error(), expected);
    }
}

}  // namespace
}  // namespace folimar::commands::books
