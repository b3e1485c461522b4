/*
 * Tests run_readers and print_reader_emails through testing::ScriptedRun, which replays queued
 * answers and records what was sent. There are two reader forms: emails, for one book or for the
 * whole account, and interested readers for one book. The tests pin the operation and variables
 * each form sends and the rule that the emails form needs exactly one of a slug and --all. They
 * also pin how addresses and interested readers print on a terminal, through a pipe or as JSON,
 * and how problems in an answer become command errors.
 */
#include "commands/sales/readers.hpp"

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

// Wraps a currentUser value in the data.identity shape that answers the account-wide emails query.
// Passing null gives an answer with no user.
Json account_answer(Json current_user) {
    return Json{{"data", {{"identity", {{"currentUser", std::move(current_user)}}}}}};
}

TEST(Readers, EachFormSendsItsOperationWithOneVariable) {
    struct Case {
        cli::ReadersAction action;
        Json answer;
        std::string operation;
        Json variables;
        // The expected length of the sent query text, pinned per case so that any change to the
        // query document is caught. The two book forms expect the same length.
        std::size_t query_size;
    };
    const Json emails = Json::array({"a@example.com"});
    // A request with --all sends type all, whether kind is left out or set to all, and sends the
    // named kind otherwise. A slug request sends only the slug.
    const Case cases[] = {
        {cli::Emails{.slug = "b"},
         book_answer({{"customersList", emails}}),
         "CliBookReaderEmails",
         {{"slug", "b"}},
         1055},
        {cli::Emails{.all = true},
         account_answer({{"readerEmails", emails}}),
         "CliAccountReaderEmails",
         {{"type", "all"}},
         333},
        {cli::Emails{.all = true, .kind = cli::ReadersKind::all},
         account_answer({{"readerEmails", emails}}),
         "CliAccountReaderEmails",
         {{"type", "all"}},
         333},
        {cli::Emails{.all = true, .kind = cli::ReadersKind::course},
         account_answer({{"readerEmails", emails}}),
         "CliAccountReaderEmails",
         {{"type", "course"}},
         333},
        {cli::Emails{.all = true, .kind = cli::ReadersKind::book},
         account_answer({{"readerEmails", emails}}),
         "CliAccountReaderEmails",
         {{"type", "book"}},
         333},
        {cli::Interested{"b"},
         book_answer({{"possibleReaders", Json::array()}}),
         "CliInterestedReaders",
         {{"slug", "b"}},
         1055},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variables.dump());
        testing::ScriptedRun run;
        run.answer(c.answer);
        ASSERT_TRUE(run_readers(run.context(), {c.action}).has_value());
        EXPECT_EQ(run.sent(0)["operationName"], c.operation);
        // The variables must equal the expected object exactly, so no extra variable may be sent.
        EXPECT_EQ(run.variables(0), c.variables);
        EXPECT_EQ(run.sent(0)["query"].get<std::string>().size(), c.query_size);
    }
}

TEST(Readers, EmailsNeedExactlyOneOfSlugAndAll) {
    // Giving neither a slug nor --all, or giving both, produces the same usage error, and nothing
    // is sent.
    for (const cli::Emails& emails : {cli::Emails{}, cli::Emails{.slug = "b", .all = true}}) {
        testing::ScriptedRun run;
        const auto result = run_readers(run.context(), {emails});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), usage_error("Give a book's slug, or --all."));
        EXPECT_EQ(run.sent_count(), 0u);
    }
}

TEST(PrintReaderEmails, LinesAndACountOnATerminalOnly) {
    struct Case {
        std::vector<std::string> emails;
        bool terminal;
        bool json;
        std::string out;
        std::string err;
    };
    // Outside JSON, addresses go to stdout one per line, and duplicates are kept. The count goes
    // to stderr only on a terminal: "reader" for one, "readers" for zero or more. JSON output is
    // an indented array, even when it is empty.
    const Case cases[] = {
        {{}, true, false, "", "0 readers.\n"},
        {{}, false, false, "", ""},
        {{}, true, true, "[]\n", ""},
        {{"a@example.com"}, true, false, "a@example.com\n", "1 reader.\n"},
        {{"a@example.com"}, false, false, "a@example.com\n", ""},
        {{"a@example.com", "a@example.com"}, true, false, "a@example.com\na@example.com\n", "2 readers.\n"},
        // Addresses go as received: empty entries and inner spaces stay.
        {{"a@example.com", "", "b  c@example.com", " "},
         false,
         false,
         "a@example.com\n\nb  c@example.com\n \n",
         ""},
        {{"x@example.com\n"}, false, true, "[\n  \"x@example.com\\n\"\n]\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        testing::ScriptedRun run;
        run.system().terminal_out = c.terminal;
        run.context().json = c.json;
        print_reader_emails(run.context(), c.emails);
        EXPECT_EQ(run.system().out, c.out);
        EXPECT_EQ(run.system().err, c.err);
    }
}

TEST(Readers, InterestedShowsOnlyThoseWhoShare) {
    // Bob does not share his address, so only Ann and Cy appear. The table folds the newline and
    // spaces in Ann's name into one space, while JSON keeps them. Cy's null name prints as a dash
    // in the table and as null in JSON.
    const Json readers = Json::array({
        {{"name", "Ann\n  Author"}, {"email", "ann@example.com"}, {"shareEmailWithAuthor", true}},
        {{"name", "Bob"}, {"email", "bob@example.com"}, {"shareEmailWithAuthor", false}},
        {{"name", nullptr}, {"email", "cy@example.com"}, {"shareEmailWithAuthor", true}},
    });
    testing::ScriptedRun table;
    table.answer(book_answer({{"possibleReaders", readers}}));
    table.system().terminal_out = true;
    ASSERT_TRUE(run_readers(table.context(), {cli::Interested{"b"}}).has_value());
    EXPECT_EQ(table.system().out,
              "Email            Name\n"
              "ann@example.com  Ann Author\n"
              "cy@example.com   -\n");

    testing::ScriptedRun as_json;
    as_json.answer(book_answer({{"possibleReaders", readers}}));
    as_json.context().json = true;
    ASSERT_TRUE(run_readers(as_json.context(), {cli::Interested{"b"}}).has_value());
    // Each JSON object keeps only email and name, in sorted key order, and the share flag is
    // dropped.
    EXPECT_EQ(as_json.system().out,
              "[\n  {\n    \"email\": \"ann@example.com\",\n    \"name\": \"Ann\\n  Author\"\n  },\n"
              "  {\n    \"email\": \"cy@example.com\",\n    \"name\": null\n  }\n]\n");

    // With only the non-sharing reader left, stdout stays empty and a terminal gets "Nobody yet."
    // on stderr.
    const Json nobody = Json::array({readers[1]});
    testing::ScriptedRun empty;
    empty.answer(book_answer({{"possibleReaders", nobody}}));
    empty.system().terminal_out = true;
    ASSERT_TRUE(run_readers(empty.context(), {cli::Interested{"b"}}).has_value());
    EXPECT_EQ(empty.system().out, "");
    EXPECT_EQ(empty.system().err, "Nobody yet.\n");
}

TEST(Readers, Failures) {
    struct Case {
        cli::ReadersAction action;
        Json answer;
        CommandError error;
    };
    const Json list{{"customersList", Json::array()}};
    // A not-found message in any letter case next to a null book maps to the book-not-found error
    // for the slug. The same message next to a present book still succeeds, which an empty
    // expected error marks. Any other message becomes a general error, even next to data. A null
    // currentUser means the key was refused, and a missing field is reported with the update hint.
    const Case cases[] = {
        {cli::Emails{.slug = "b"}, book_answer(nullptr, book_error("Book NOT FOUND")),
         graphql::book_not_found_error("b")},
        {cli::Emails{.slug = "b"}, book_answer(list, book_error("not found")), {}},
        {cli::Emails{.slug = "b"}, book_answer(list, book_error("Too many requests")),
         general_error("Too many requests")},
        {cli::Emails{.all = true}, account_answer(nullptr), graphql::key_refused_error()},
        {cli::Emails{.all = true},
         {{"data", account_answer({{"readerEmails", Json::array()}})["data"]},
          {"errors", {{{"message", "Nope"}, {"path", {"identity"}}}}}},
         general_error("Nope")},
        {cli::Interested{"b"},
         {{"data", Json::object()}, {"errors", book_error("not found")}},
         {"Couldn't read Folimar's answer: missing field `author`", std::string(graphql::UPDATE_HINT),
          ErrorKind::general}},
        {cli::Interested{"b"},
         book_answer({{"possibleReaders", {{{"name", "A"}}}}}),
         {"Couldn't read Folimar's answer: missing field `shareEmailWithAuthor`",
          std::string(graphql::UPDATE_HINT), ErrorKind::general}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        testing::ScriptedRun run;
        run.answer(c.answer);
        const auto result = run_readers(run.context(), {c.action});
        // An empty expected message marks the cases that must succeed.
        if (c.error.message.empty()) {
            EXPECT_TRUE(result.has_value());  // the error beside a book is set aside
            continue;
        }
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.error);
        // No failing case may print anything to stdout.
        EXPECT_EQ(run.system().out, "");
    }
}

}  // namespace
}  // namespace folimar::commands::sales
