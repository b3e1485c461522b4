/*
 * Tests run_books, which fetches four state lists of the current user's books and prints them. The
 * lists are published, unpublished, stealthed and retired. book and lists build the answer shape,
 * and the BooksList fixture runs the command against a ScriptedRun. The output takes three forms:
 * tab-separated lines for a pipe, an aligned table for a terminal, and a JSON array in json mode.
 * The last test checks which malformed answers become auth or general errors, with nothing written
 * to stdout.
 */
#include <gtest/gtest.h>

#include "commands/books/run_books.hpp"
#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;

// A book entry with every field the listing decodes. title and last_published are Json so cases
// can pass odd titles or a timestamp, and both default to a plain title and null.
Json book(std::string slug, std::string state, Json title = "A Title", Json last_published = nullptr) {
    return Json{{"slug", std::move(slug)},
                {"title", std::move(title)},
                {"subtitle", nullptr},
                {"state", std::move(state)},
                {"syncMode", "monaco"},
                {"landingPagePath", "/x"},
                {"lastPublishedAt", std::move(last_published)}};
}

// Wraps the four lists under data.identity.currentUser in the order the listing reads them.
Json lists(Json published, Json unpublished, Json stealthed, Json retired) {
    return Json{{"data",
                 {{"identity",
                   {{"currentUser",
                     {{"published", std::move(published)},
                      {"unpublished", std::move(unpublished)},
                      {"stealthed", std::move(stealthed)},
                      {"retired", std::move(retired)}}}}}}}};
}

const Json empty = Json::array();

struct BooksList : ::testing::Test {
    testing::ScriptedRun service;

    Status books(cli::BooksArgs args) { return run_books(service.context(), std::move(args)); }
};

TEST_F(BooksList, EachSlugOnceUnderItsFirstStateInTheServicesOrder) {
    // zeta is both published and retired but is printed once, under published. The title
    // "Zeta\n\tBook" prints as "Zeta Book". The whitespace-only title of alpha and its null date
    // both print as "-". The timestamp keeps only its date part.
    service.answer(lists(Json::array({book("zeta", "published", "Zeta\n\tBook", "2024-03-05T10:00:00Z"),
                                      book("alpha", "published", "   ")}),
                         Json::array({book("mid", "unpublished")}), empty,
                         Json::array({book("zeta", "retired"), book("old", "retired")})));
    ASSERT_TRUE(books({}).has_value());
    EXPECT_EQ(service.system().out,
              "zeta\tpublished\tmonaco\t2024-03-05\tZeta Book\n"
              "alpha\tpublished\tmonaco\t-\t-\n"
              "mid\tunpublished\tmonaco\t-\tA Title\n"
              "old\tretired\tmonaco\t-\tA Title\n");
    const Json sent = service.sent().at(0);
    EXPECT_EQ(sent["operationName"], "CliBooks");
    // The request carries a variables key whose value is null, rather than leaving the key out.
    ASSERT_TRUE(sent.contains("variables"));
    EXPECT_TRUE(sent["variables"].is_null());
}

TEST_F(BooksList, StateKeepsOneListAndListSubcommandMatchesTheBareCommand) {
    // The retired list holds zeta twice, and the published list holds it once more.
    service.answer(lists(Json::array({book("zeta", "published")}), empty, empty,
                         Json::array({book("zeta", "retired"), book("zeta", "retired")})));
    // The state filter and the list subcommand each print one zeta line, so the two runs together
    // give exactly two lines. The published entry and the duplicate are both dropped.
    ASSERT_TRUE(books({.list = {cli::BookState::retired}}).has_value());
    ASSERT_TRUE(books({.command = cli::ListArgs{cli::BookState::retired}}).has_value());
    EXPECT_EQ(service.system().out, "zeta\tretired\tmonaco\t-\tA Title\nzeta\tretired\tmonaco\t-\tA Title\n");
}

TEST_F(BooksList, TerminalTableAndJson) {
    // With terminal_out set, the columns are padded to their widest cell and a header row comes
    // first.
    service.system().terminal_out = true;
    service.answer(lists(Json::array({book("a-book", "published", "First", "2024-03-05T10:00:00Z")}),
                         Json::array({book("b", "unpublished")}), empty, empty));
    ASSERT_TRUE(books({}).has_value());
    EXPECT_EQ(service.system().out,
              "Slug    State        Mode    Last published  Title\n"
              "a-book  published    monaco  2024-03-05      First\n"
              "b       unpublished  monaco  -               A Title\n");

    testing::ScriptedRun json;
    json.context().json = true;
    json.answer(lists(Json::array({book("a", "published")}), empty, empty, empty));
    ASSERT_TRUE(run_books(json.context(), {}).has_value());
    // Each book is printed with its keys in alphabetical order and nulls kept as null.
    EXPECT_EQ(
        json.system().out,
        "[\n  {\n    \"landingPagePath\": \"/x\",\n    \"lastPublishedAt\": null,\n    \"slug\": \"a\",\n"
        "    \"state\": \"published\",\n    \"subtitle\": null,\n    \"syncMode\": \"monaco\",\n"
        "    \"title\": \"A Title\"\n  }\n]\n");
}

TEST_F(BooksList, NoBooks) {
    const Json none = lists(empty, empty, empty, empty);
    service.answer(none);
    ASSERT_TRUE(books({}).has_value());
    // On a pipe, an empty result prints nothing on either stream.
    EXPECT_EQ(service.system().out + service.system().err, "");

    testing::ScriptedRun terminal;
    terminal.system().terminal_out = true;
    terminal.answer(none);
    ASSERT_TRUE(run_books(terminal.context(), {}).has_value());
    // Only on a terminal does an empty result produce a notice, and it goes to stderr.
    EXPECT_EQ(terminal.system().err, "No books found.\n");

    testing::ScriptedRun json;
    json.context().json = true;
    json.answer(none);
    ASSERT_TRUE(run_books(json.context(), {}).has_value());
    // Json mode prints an empty array rather than nothing.
    EXPECT_EQ(json.system().out, "[]\n");
}

TEST_F(BooksList, AnswerProblems) {
    Json no_slug = lists(Json::array({book("a", "published")}), empty, empty, empty);
    // Drops a required field from the only book so that decoding fails.
    no_slug["data"]["identity"]["currentUser"]["published"][0].erase("landingPagePath");
    Json with_errors = lists(empty, empty, empty, empty);
    with_errors["errors"] = {{{"message", "not found"}, {"path", {"author", "book"}}}};
    // A null currentUser and a missing one both become the auth error with no hint. An answer
    // carrying errors reports their message. A null identity or a missing field becomes a decode
    // error with the update hint.
    const std::pair<Json, CommandError> cases[] = {
        {Json{{"data", {{"identity", {{"currentUser", nullptr}}}}}},
         {"Folimar didn't accept the API key.", std::nullopt, ErrorKind::auth}},
        {Json{{"data", {{"identity", Json::object()}}}},
         {"Folimar didn't accept the API key.", std::nullopt, ErrorKind::auth}},
        {with_errors, general_error("not found")},
        {Json{{"data", {{"identity", nullptr}}}},
         {"Couldn't read Folimar's answer: invalid type: null, expected struct CliBooksIdentity",
          "This folimar and Folimar's API don't match. Run `folimar update` to get the latest version.",
          ErrorKind::general}},
        {no_slug,
         {"Couldn't read Folimar's answer: missing field `landingPagePath`",
          "This folimar and Folimar's API don't match. Run `folimar update` to get the latest version.",
          ErrorKind::general}},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        testing::ScriptedRun one;
        one.answer(answer);
        const auto result = run_books(one.context(), {});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), expected);
        // No partial listing is printed when the command fails.
        EXPECT_EQ(one.system().out, "");
    }
}

}  // namespace
}  // namespace folimar::commands::books
