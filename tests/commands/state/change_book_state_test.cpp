/*
 * Tests change_book_state for the unpublish, retire and close changes, driven by queued answers on
 * a testing::ScriptedRun. A change must first be confirmed, either with --yes or by typing the
 * slug at a terminal prompt. Unpublish and close then look up the book's id with CliBookId and
 * send their mutation. Retire instead reads CliRetireStatus, sends CliRetireBook and keeps reading
 * the status until it says retired. The mutation's status and errors decide which kind of error is
 * returned.
 */
#include "commands/state/change_book_state.hpp"

#include <gtest/gtest.h>

#include "graphql/documents.hpp"
#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands::state {
namespace {

using json::Json;

// The answer to the id lookup. Each mutation must then send this id.
const Json book_id{{"data", {{"author", {{"book", {{"id", "b-42"}}}}}}}};

// Wraps a mutation payload under data.author.<field>, with the status and, only when one is given,
// an errors list.
Json payload(std::string_view field, Json status, const Json& errors = nullptr) {
    Json body{{"status", std::move(status)}};
    if (!errors.is_null()) body["errors"] = errors;
    return Json{{"data", {{"author", {{std::string(field), body}}}}}};
}

// The answer to CliRetireStatus, with the book's state and its latest job, which is null unless
// given.
Json retire_status(std::string state, const Json& job = nullptr) {
    return Json{
        {"data",
         {{"author", {{"book", {{"id", "b-42"}, {"state", std::move(state)}, {"mostRecentJob", job}}}}}}}};
}

TEST(ChangeBookState, WithoutATerminalOrYesRefusesBeforeAnyRequest) {
    // Without a terminal or --yes, each change returns its own question as a usage error, followed
    // by a hint to pass --yes. This holds with JSON on too. Nothing is printed to stderr and
    // nothing is sent.
    const std::pair<BookStateChange, std::string> questions[] = {
        {BookStateChange::unpublish, "Unpublish b? It leaves the store; readers who bought it keep it."},
        {BookStateChange::retire, "Retire b? It can no longer be bought; its page stays up."},
        {BookStateChange::close,
         "Close b? Nobody, including its readers, will be able to see or download it."},
    };
    for (const auto& [change, question] : questions) {
        SCOPED_TRACE(question);
        testing::ScriptedRun service;
        service.context().json = true;
        const auto result = change_book_state(service.context(), change, {"b", false});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(),
                  usage_error(question + " Pass --yes to confirm when there's no terminal to ask on."));
        EXPECT_TRUE(service.http->requests.empty());
        EXPECT_EQ(service.system().err, "");
    }
}

TEST(ChangeBookState, TheAnswerMustBeTheSlug) {
    struct Row {
        Result<std::string, IoError> answer;
        bool confirmed;
    };
    // Whitespace around the typed answer is trimmed, but letter case must match. An empty answer
    // cancels, and so does a read error, which is not passed on.
    const Row rows[] = {
        {std::string("  my-book \t"), true},
        {std::string("My-Book"), false},
        {std::string(""), false},
        {Unexpected(IoError{"stream did not contain valid UTF-8"}), false},
    };
    for (const Row& row : rows) {
        testing::ScriptedRun service;
        service.system().terminal_in = true;
        service.system().answers.push_back(row.answer);
        service.answer(book_id).answer(payload("bookClose", "OK"));
        const auto result = change_book_state(service.context(), BookStateChange::close, {"my-book", false});
        // There is one visible prompt: the question, then a request to type the slug.
        ASSERT_EQ(service.system().prompts.size(), 1u);
        EXPECT_EQ(service.system().prompts[0].text,
                  "Close my-book? Nobody, including its readers, will be able to see or download it.\n"
                  "Type my-book to confirm: ");
        EXPECT_FALSE(service.system().prompts[0].hidden);
        if (row.confirmed) {
            EXPECT_TRUE(result.has_value());
            EXPECT_EQ(service.operations(), (std::vector<std::string>{"CliBookId", "CliCloseBook"}));
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), general_error("Cancelled."));
            // A cancelled change sends nothing, not even the id lookup, so confirmation comes
            // first.
            EXPECT_TRUE(service.http->requests.empty());
        }
    }
}

TEST(ChangeBookState, UnpublishAndCloseLookUpTheIdAndSendTheMutation) {
    // Both changes send the looked-up id as bookId and the same book_state document, differing
    // only in operation name. With --yes no prompt appears, and the result line goes to stderr.
    const std::tuple<BookStateChange, std::string, std::string, std::string> cases[] = {
        {BookStateChange::unpublish, "CliUnpublishBook", "bookUnpublish", "unpublished"},
        {BookStateChange::close, "CliCloseBook", "bookClose", "closed"},
    };
    for (const auto& [change, operation, field, word] : cases) {
        SCOPED_TRACE(operation);
        testing::ScriptedRun service;
        service.answer(book_id).answer(payload(field, "OK"));
        ASSERT_TRUE(change_book_state(service.context(), change, {"my-book", true}).has_value());
        const auto sent = service.sent();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0]["operationName"], "CliBookId");
        EXPECT_EQ(sent[1]["operationName"], operation);
        EXPECT_EQ(sent[1]["variables"], (Json{{"bookId", "b-42"}}));
        EXPECT_EQ(sent[1]["query"], graphql::document("book_state"));
        EXPECT_EQ(service.system().err, "my-book is now " + word + ".\n");
        EXPECT_EQ(service.system().out, "");
        EXPECT_TRUE(service.system().prompts.empty());
    }
}

TEST(ChangeBookState, RefusedChanges) {
    struct Row {
        Json answer;
        CommandError error;
    };
    // NOT_FOUND gives a not-found error and FORBIDDEN an auth error, each with the plain
    // "Couldn't" message, and a lower-case "ok" does not count as success. The messages of all
    // errors entries are joined with "; ". A top-level error fails even an OK status, and a null
    // payload fails to read and carries the update hint.
    const Row rows[] = {
        {payload("bookUnpublish", "NOT_FOUND"),
         {"Couldn't unpublish b.", std::nullopt, ErrorKind::not_found}},
        {payload("bookUnpublish", "FORBIDDEN", Json::array()),
         {"Couldn't unpublish b.", std::nullopt, ErrorKind::auth}},
        {payload("bookUnpublish", "ok"), general_error("Couldn't unpublish b.")},
        {payload("bookUnpublish", "INVALID", {{{"messages", {"A", "B"}}}, {{"messages", {"C"}}}}),
         general_error("A; B; C")},
        {[] {
             Json answer = payload("bookUnpublish", "OK");
             answer["errors"] = {{{"message", "Rate limited inside"}, {"path", {"author", "book"}}}};
             return answer;
         }(),
         general_error("Rate limited inside")},
        {Json{{"data", {{"author", {{"bookUnpublish", nullptr}}}}}},
         {"Couldn't read Folimar's answer: invalid type: null, expected struct "
          "CliUnpublishBookAuthorBookUnpublish",
          "This folimar and Folimar's API don't match. Run `folimar update` to get the latest version.",
          ErrorKind::general}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer.dump());
        testing::ScriptedRun service;
        service.answer(book_id).answer(row.answer);
        const auto result = change_book_state(service.context(), BookStateChange::unpublish, {"b", true});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), row.error);
        // No refused change reports success on stderr.
        EXPECT_EQ(service.system().err, "");
    }
}

TEST(ChangeBookState, RetireWaitsForTheStateThenPrintsJson) {
    const Json earlier_job{{"jobType", "RetireBookJob"},
                           {"createdAt", "2024-01-01T00:00:00Z"},
                           {"status", {{"status", "failed"}, {"step", nullptr}}}};
    testing::ScriptedRun service;
    service.context().json = true;
    // Already retired before: the mutation still goes out.
    service.answer(retire_status("published", earlier_job))
        .answer(payload("bookRetire", "OK"))
        .answer(retire_status("published", earlier_job))
        .answer(retire_status("retired", earlier_job));
    // The status is read once before the mutation and then again until it says retired, and the
    // earlier failed job does not stop the wait. The JSON output gives the slug and the final
    // state.
    ASSERT_TRUE(change_book_state(service.context(), BookStateChange::retire, {"my-book", true}).has_value());
    EXPECT_EQ(service.operations(), (std::vector<std::string>{"CliRetireStatus", "CliRetireBook",
                                                              "CliRetireStatus", "CliRetireStatus"}));
    // The mutation sends the id taken from the first status answer.
    EXPECT_EQ(service.sent()[1]["variables"], (Json{{"bookId", "b-42"}}));
    EXPECT_EQ(service.system().out, "{\n  \"slug\": \"my-book\",\n  \"state\": \"retired\"\n}\n");
    EXPECT_EQ(service.system().err, "");
}

TEST(ChangeBookState, ARefusedRetireDoesNotWait) {
    testing::ScriptedRun service;
    service.answer(retire_status("published")).answer(payload("bookRetire", "FORBIDDEN"));
    const auto result = change_book_state(service.context(), BookStateChange::retire, {"b", true});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (CommandError{"Couldn't retire b.", std::nullopt, ErrorKind::auth}));
    // A refused retire stops after the status read and the mutation, with no further status reads.
    EXPECT_EQ(service.http->requests.size(), 2u);
}

}  // namespace
}  // namespace folimar::commands::state
