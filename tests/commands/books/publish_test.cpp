/*
 * Tests the publish flow. publish_variables is checked as a pure function that builds the
 * CliPublishBook input from the arguments, the book id, the book's current HTML setting and the
 * release notes. run_publish first reads the notes from a file or stdin, then looks up the book
 * with CliBookForPublish, then starts the publish. The tests check that order, the messages on
 * stderr and stdout, and the failures at each step.
 */
#include "commands/books/publish.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"
#include "support/scripted_run.hpp"
#include "support/temp_dir.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;

// Answer to the lookup: the id and whether the book has its HTML version on now.
Json book_for_publish(bool html_version) {
    return Json{{"data", {{"author", {{"book", {{"id", "b-9"}, {"enableHtmlVersion", html_version}}}}}}}};
}

// Builds a generation.publishBook answer, adding errors only when it is not null.
Json publish_payload(Json status, const Json& errors = nullptr) {
    Json payload{{"status", std::move(status)}};
    if (!errors.is_null()) payload["errors"] = errors;
    return Json{{"data", {{"generation", {{"publishBook", payload}}}}}};
}

TEST(PublishVariables, Table) {
    // Expected variables when nothing is asked for and the book's HTML version is on now.
    const Json base{{"bookId", "id"}, {"emailReaders", false}, {"enableHtmlVersion", true}};
    struct Row {
        cli::PublishArgs args;
        // The book's current enableHtmlVersion, which is what publish_variables falls back to when
        // neither HTML flag is given.
        bool html_now;
        // Release notes already read from a file or stdin, passed separately from the note
        // argument.
        std::optional<std::string> notes;
        Json expected;
    };
    const auto with = [&base](Json extra) {
        Json all = base;
        all.update(extra);
        return all;
    };
    // The rows show how each flag is applied. no_html_version and html_version override the
    // current setting. percent_complete 0 is still sent. A blank note is dropped while the notes
    // go out as releaseNotes. A non-blank note is trimmed into authorNote. The boolean flags map
    // to emailReaders, republishTranslations, publishPdf and publishEpub.
    const Row rows[] = {
        {{}, true, std::nullopt, base},
        {{.no_html_version = true}, true, std::nullopt, with({{"enableHtmlVersion", false}})},
        {{.html_version = true}, false, std::nullopt, base},
        {{}, false, std::nullopt, with({{"enableHtmlVersion", false}})},
        {{.percent_complete = 0}, true, std::nullopt, with({{"percentComplete", 0}})},
        {{.note = "   "}, true, "Notes", with({{"releaseNotes", "Notes"}})},
        {{.note = "  private  "}, true, std::nullopt, with({{"authorNote", "private"}})},
        {{.email_readers = true, .with_translations = true, .no_pdf = true, .no_epub = true},
         true,
         std::nullopt,
         with({{"emailReaders", true},
               {"republishTranslations", true},
               {"publishPdf", false},
               {"publishEpub", false}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected.dump());
        EXPECT_EQ(publish_variables(row.args, "id", row.html_now, row.notes), row.expected);
    }
}

TEST(Publish, ReadsNotesLooksUpStartsAndSaysSo) {
    testing::ScriptedRun service;
    // Notes come from stdin because release_notes_file is "-". The expected releaseNotes shows
    // that the surrounding whitespace is trimmed.
    service.system().stdin_text = "  Fixed typos.\n";
    service.answer(book_for_publish(true)).answer(publish_payload("OK"));
    ASSERT_TRUE(
        run_publish(service.context(), {.slug = "my-book", .release_notes_file = "-", .email_readers = true})
            .has_value());
    // The lookup happens before the publish, so the publish can use the id "b-9" and the book's
    // HTML setting.
    EXPECT_EQ(service.operations(), (std::vector<std::string>{"CliBookForPublish", "CliPublishBook"}));
    EXPECT_EQ(service.sent()[0]["variables"], (Json{{"slug", "my-book"}}));
    EXPECT_EQ(service.sent()[1]["variables"], (Json{{"bookId", "b-9"},
                                                    {"emailReaders", true},
                                                    {"enableHtmlVersion", true},
                                                    {"releaseNotes", "Fixed typos."}}));
    EXPECT_EQ(
        service.system().err,
        "Publishing my-book (readers will be emailed).\nFollow it with `folimar job my-book --wait`.\n");
}

TEST(Publish, WithJsonTheStartLineStaysOnStderr) {
    testing::ScriptedRun service;
    service.context().json = true;
    service.answer(book_for_publish(false)).answer(publish_payload("OK"));
    ASSERT_TRUE(run_publish(service.context(), {.slug = "b"}).has_value());
    // Even in json mode the progress line goes to stderr. stdout gets only the JSON result with
    // the slug and success.
    EXPECT_EQ(service.system().err, "Publishing b.\n");
    EXPECT_EQ(service.system().out, "{\n  \"slug\": \"b\",\n  \"success\": true\n}\n");
}

TEST(Publish, AMissingNotesFileFailsBeforeAnyRequest) {
    testing::TempDir dir;
    const std::string missing = (dir / "notes.md").string();
    testing::ScriptedRun service;
    // The notes file is read before any request, so a missing file stops the command with no
    // traffic.
    const auto result = run_publish(service.context(), {.slug = "b", .release_notes_file = missing});
    ASSERT_FALSE(result.has_value());
    // The text after the path is the system's description of the failed open.
    EXPECT_EQ(result.error().message, "Couldn't read " + missing + ": No such file or directory");
    EXPECT_TRUE(service.http->requests.empty());
}

TEST(Publish, RefusedPublishes) {
    struct Row {
        Json lookup;
        Json answer;
        CommandError error;
    };
    // A null book from the lookup gives the not-found error with its hint, whatever the publish
    // answer holds. FORBIDDEN gives the fixed text with the auth kind. NOT_FOUND with a message
    // reports that message under the not-found kind. Top-level errors fail an OK status.
    const Row rows[] = {
        {Json{{"data", {{"author", {{"book", nullptr}}}}}},
         publish_payload("OK"),
         {"Book not found: b",
          "Check the slug (`folimar books` lists yours). A book you aren't an author of looks the same as a "
          "missing one.",
          ErrorKind::not_found}},
        {book_for_publish(true),
         publish_payload("FORBIDDEN"),
         {"Folimar didn't start the publish.", std::nullopt, ErrorKind::auth}},
        {book_for_publish(true),
         publish_payload("NOT_FOUND", {{{"messages", {"No such book"}}}}),
         {"No such book", std::nullopt, ErrorKind::not_found}},
        {book_for_publish(true),
         [] {
             Json answer = publish_payload("OK");
             answer["errors"] = {{{"message", "Too many publishes"}}};
             return answer;
         }(),
         general_error("Too many publishes")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer.dump());
        testing::ScriptedRun service;
        service.answer(row.lookup).answer(row.answer);
        const auto result = run_publish(service.context(), {.slug = "b"});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), row.error);
        EXPECT_EQ(service.system().err, "");
    }
}

}  // namespace
}  // namespace folimar::commands::books
