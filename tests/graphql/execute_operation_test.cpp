/*
 * Tests `execute_operation`, `apply_rule` and `take_response_data` against a fake HTTP client that
 * gives one scripted answer per call. `Data`, `Author` and `Book` model the response of a
 * `CliBookId` query and are read with `json::RecordReader`, which `execute_operation` calls
 * through `read_data`. The `Answers` fixture gives the client to a `TestContext` but keeps a
 * pointer to it, so tests can script the answer and look at the request that went out. The cases
 * follow the order the code needs: the body's data is read before its errors, an unreadable error
 * list counts as none, and a `NotFoundRule` then decides which errors mean "not found".
 */
#include "graphql/execute_operation.hpp"

#include <gtest/gtest.h>

#include "http/http_status_error.hpp"
#include "graphql/not_found_rule.hpp"
#include "json/record_reader.hpp"
#include "support/fake_http_client.hpp"
#include "support/printers.hpp"
#include "support/test_context.hpp"

namespace folimar::graphql {
namespace {

using json::Json;

// A query's ResponseData: author { book { slug mostRecentJob } course }.
struct Book {
    std::string slug;
    // Both null and absent read as `nullopt`; `BookRuleCanSetAsideJobErrors` gets `nullopt` from a
    // null value.
    std::optional<std::string> most_recent_job;
};
struct Author {
    // Empty when the book is null or missing; the book rule turns `{"author":{}}` into not found.
    std::optional<Book> book;
    std::optional<std::string> course;
};
struct Data {
    Author author;
};

// Reads the fields under the type name `CliBookIdAuthorBook`; `finish` gives the book, or a reason
// string such as "missing field `author`".
Result<Book, std::string> read_book(const Json& value) {
    Book book;
    json::RecordReader record(value, "CliBookIdAuthorBook");
    record.field("slug", book.slug);
    record.field("mostRecentJob", book.most_recent_job);
    return record.finish(std::move(book));
}

// Passed to `execute_operation` as the decoder; its top-level name appears in errors as "expected
// struct ResponseData".
Result<Data, std::string> read_data(const Json& value) {
    Data data;
    json::RecordReader record(value, "ResponseData");
    record.field("author", data.author, [](const Json& author_value) {
        Author author;
        json::RecordReader author_record(author_value, "CliBookIdAuthor");
        author_record.field("book", author.book, read_book);
        author_record.field("course", author.course);
        return author_record.finish(std::move(author));
    });
    return record.finish(std::move(data));
}

// Runs one operation against a scripted answer.
struct Answers : ::testing::Test {
    // Does not own the client; it stays valid while `run` owns it.
    testing::FakeHttpClient* http = nullptr;
    std::unique_ptr<testing::TestContext> run;

    void SetUp() override {
        auto client = std::make_unique<testing::FakeHttpClient>();
        // The pointer is taken before the move, because `client` is empty afterwards.
        http = client.get();
        run = std::make_unique<testing::TestContext>(std::move(client));
    }

    Result<GqlResponse<Data>> execute(std::string body, std::string content_type = "application/json") {
        // Tests call `execute` several times, so each call first drops the answers scripted
        // before.
        http->answers.clear();
        http->answer(200, std::move(body), std::move(content_type));
        return execute_operation(run->context, "CliBookId", "query CliBookId { author { book { slug } } }",
                                 Json{{"slug", "my-book"}}, read_data);
    }

    Result<Book> book(std::string body, NotFoundRule rule = NotFoundRule::book("my-book")) {
        // Returns early with the transport or read error; only a readable response reaches the
        // rule.
        FOLIMAR_TRY_ASSIGN(auto response, execute(std::move(body)));
        // With the default rule, `book("my-book")`, a missing book gives "Book not found:
        // my-book".
        return apply_rule(rule, std::move(response), [](Data& data) { return std::move(data.author.book); });
    }
};

TEST_F(Answers, RequestCarriesTheWholeDocumentAndSortedKeys) {
    ASSERT_TRUE(execute(R"({"data":{"author":{"book":null}}})").has_value());
    EXPECT_EQ(http->requests.at(0).body,
              R"({"operationName":"CliBookId","query":"query CliBookId { author { book { slug } } }",)"
              R"("variables":{"slug":"my-book"}})");
    EXPECT_EQ(http->requests.at(0).url, "http://127.0.0.1:1/api/graphql");
    EXPECT_EQ(http->requests.at(0).method, "POST");
}

TEST_F(Answers, AnswersWithoutData) {
    // With no data and no readable errors, every body ends in "no reason given": an empty body,
    // HTML, plain text, or an array. Error messages are joined with "; ". A string
    // `extensions.code` on any error switches the message to "doesn't support" and adds
    // UPDATE_HINT. A numeric code does not.
    const CommandError no_reason = general_error("Folimar couldn't run the request: no reason given");
    EXPECT_EQ(execute("").error(), no_reason);
    EXPECT_EQ(execute("<html>{\"data\":{}}</html>", "text/html").error(), no_reason);
    EXPECT_EQ(execute("Service Unavailable", "text/plain").error(), no_reason);
    EXPECT_EQ(execute("[1]").error(), no_reason);
    EXPECT_EQ(execute(R"({"errors":[{"message":"A"},{"message":"B"}]})").error(),
              general_error("Folimar couldn't run the request: A; B"));
    EXPECT_EQ(execute(R"({"errors":[{"message":"A"},{"message":"B","extensions":{"code":"X"}}]})").error(),
              (CommandError{"Folimar's API doesn't support this request: A; B", std::string(UPDATE_HINT),
                            ErrorKind::general}));
    EXPECT_EQ(execute(R"({"errors":[{"message":"A","extensions":{"code":1}}]})").error(),
              general_error("Folimar couldn't run the request: A"));
}

TEST_F(Answers, DataThatDoesntFitFailsBeforeErrorsAreLookedAt) {
    const auto unreadable = [](std::string reason) {
        return CommandError{"Couldn't read Folimar's answer: " + reason, std::string(UPDATE_HINT),
                            ErrorKind::general};
    };
    // Unreadable data fails with UPDATE_HINT even when errors are present.
    EXPECT_EQ(execute(R"({"data":"x","errors":[{"message":"A"}]})").error(),
              unreadable(R"(invalid type: string "x", expected struct ResponseData)"));
    EXPECT_EQ(execute(R"({"data":{}})").error(), unreadable("missing field `author`"));
    EXPECT_EQ(execute(R"({"data":{"author":{"book":{"slug":5}}}})").error(),
              unreadable("invalid type: integer `5`, expected a string"));
}

TEST_F(Answers, UnreadableErrorsCountAsNone) {
    // The second entry has no message, so the whole list is dropped; the null data then fails as
    // "no data".
    auto response = execute(R"({"data":null,"errors":[{"message":"A"},{"nomessage":1}]})");
    ASSERT_TRUE(response.has_value());
    EXPECT_TRUE(response->errors.empty());
    EXPECT_FALSE(response->data.has_value());
    EXPECT_EQ(book(R"({"data":null,"errors":[{"message":"A"},{"nomessage":1}]})").error(),
              general_error("Folimar's answer had no data."));
}

TEST_F(Answers, NullDataFailsUnderEveryRule) {
    const std::string body = R"({"data":null})";
    for (const NotFoundRule& rule :
         {NotFoundRule::book("b"), NotFoundRule::book_and_job("b"), NotFoundRule::course("c"),
          NotFoundRule::publisher("p"), NotFoundRule::identity()}) {
        // None of the five rules makes a null body with no errors into "not found".
        EXPECT_EQ(book(body, rule).error(), general_error("Folimar's answer had no data."));
    }
    EXPECT_EQ(take_response_data(*execute(body)).error(), general_error("Folimar's answer had no data."));
    // The kind argument sets the error's kind; this form has no hint.
    EXPECT_EQ(take_response_data(*execute(body), ErrorKind::usage).error(),
              (CommandError{"Folimar's answer had no data.", std::nullopt, ErrorKind::usage}));
}

TEST_F(Answers, BookRule) {
    // An error exactly at `["author","book"]` whose message says missing, as in "Book not found"
    // or "NOT AUTHORIZED", gives this error. Another message at that path is passed on as it is.
    // An error on a deeper path such as `title` does not count. A present book with errors gives
    // the messages joined.
    const CommandError not_found{"Book not found: my-book", std::string(SLUG_HINT), ErrorKind::not_found};
    EXPECT_EQ(
        book(
            R"({"data":{"author":{"book":null}},"errors":[{"message":"Book not found","path":["author","book"]}]})")
            .error(),
        not_found);
    EXPECT_EQ(
        book(
            R"({"data":{"author":{"book":null}},"errors":[{"message":"NOT AUTHORIZED","path":["author","book"]}]})")
            .error(),
        not_found);
    EXPECT_EQ(
        book(R"({"data":{"author":{"book":null}},"errors":[{"message":"Boom","path":["author","book"]}]})")
            .error(),
        general_error("Boom"));
    EXPECT_EQ(
        book(
            R"({"data":{"author":{"book":null}},"errors":[{"message":"not found","path":["author","book","title"]}]})")
            .error(),
        general_error("not found"));
    EXPECT_EQ(book(R"({"data":{"author":{"book":{"slug":"b"}}},"errors":[{"message":"A"},{"message":"B"}]})")
                  .error(),
              general_error("A; B"));
    // With no errors, an absent book is not found.
    EXPECT_EQ(book(R"({"data":{"author":{}}})").error(), not_found);
    EXPECT_EQ(book(R"({"data":{"author":{"book":{"slug":"b"}}}})")->slug, "b");
}

TEST_F(Answers, BookRuleCanSetAsideJobErrors) {
    const std::string body =
        R"({"data":{"author":{"book":{"slug":"b","mostRecentJob":null}}},)"
        R"("errors":[{"message":"anything","path":["author","book","mostRecentJob","step"]}]})";
    EXPECT_EQ(book(body).error(), general_error("anything"));
    // `book_and_job` sets aside errors under `mostRecentJob` but still fails on errors at the book
    // itself.
    auto found = book(body, NotFoundRule::book_and_job("my-book"));
    ASSERT_TRUE(found.has_value()) << found.error().message;
    EXPECT_EQ(found->most_recent_job, std::nullopt);
    EXPECT_EQ(book(R"({"data":{"author":{"book":null}},"errors":[{"message":"x","path":["author","book"]}]})",
                   NotFoundRule::book_and_job("my-book"))
                  .error(),
              general_error("x"));
}

TEST_F(Answers, CourseRuleFailsAtTheFirstTellingError) {
    const auto course = [&](std::string body) -> Result<std::string> {
        FOLIMAR_TRY_ASSIGN(auto response, execute(std::move(body)));
        return apply_rule(NotFoundRule::course("intro"), std::move(response),
                          [](Data& data) { return data.author.course.value_or("none"); });
    };
    const CommandError not_found{"Course not found: intro",
                                 "Check the slug, and pass --publisher for an organization's course.",
                                 ErrorKind::not_found};
    // The untelling "A" comes first, yet the second error at the course path says missing, so the
    // result is not found even though data is null.
    EXPECT_EQ(
        course(
            R"({"data":null,"errors":[{"message":"A"},{"message":"Course not found","path":["author","course"]}]})")
            .error(),
        not_found);
    // No error says missing, so all messages are joined.
    EXPECT_EQ(
        course(
            R"({"data":{"author":{}},"errors":[{"message":"A"},{"message":"B","path":["author","course"]}]})")
            .error(),
        general_error("A; B"));
    EXPECT_EQ(*course(R"({"data":{"author":{"course":"c1"}}})"), "c1");
}

TEST_F(Answers, PublisherAndIdentityRulesOnNullTargets) {
    const CommandError publisher_missing{"Publisher not found: acme",
                                         "Check the slug, the last part of its page's address. You can only "
                                         "create products for a publisher you "
                                         "belong to.",
                                         ErrorKind::not_found};
    auto response = execute(R"({"data":{"author":{"book":null}}})");
    // A null target with no errors means the publisher is missing. An error on an unrelated path
    // gives the same answer.
    EXPECT_EQ(
        apply_rule(NotFoundRule::publisher("acme"), *response, [](Data& data) { return data.author.book; })
            .error(),
        publisher_missing);
    EXPECT_EQ(
        apply_rule(
            NotFoundRule::publisher("acme"),
            *execute(
                R"({"data":{"author":{"book":null}},"errors":[{"message":"not found","path":["org","publisher"]}]})"),
            [](Data& data) { return data.author.book; })
            .error(),
        publisher_missing);
    // Under the identity rule, a null target is an auth failure.
    EXPECT_EQ(
        apply_rule(NotFoundRule::identity(), *response, [](Data& data) { return data.author.book; }).error(),
        (CommandError{"Folimar didn't accept the API key.", std::nullopt, ErrorKind::auth}));
}

TEST_F(Answers, TakeResponseDataRefusesAnyError) {
    // Any error fails, even when the data is complete.
    EXPECT_EQ(take_response_data(*execute(R"({"data":{"author":{}},"errors":[{"message":"A"}]})")).error(),
              general_error("A"));
    EXPECT_EQ(
        take_response_data(*execute(R"({"data":{"author":{}},"errors":[{"message":"A"}]})"), ErrorKind::usage)
            .error()
            .kind,
        ErrorKind::usage);
    EXPECT_TRUE(take_response_data(*execute(R"({"data":{"author":{}}})")).has_value());
}

}  // namespace
}  // namespace folimar::graphql
