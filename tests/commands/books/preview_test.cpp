/*
 * Tests run_preview, which first looks up the book id with CliBookId and then starts a preview. A
 * whole-book or subset preview uses CliPreviewBook. A single file, with its text read from a path
 * or stdin, uses a single-book preview. The answers are queued in request order on a ScriptedRun.
 * The tests check the variables sent, the progress lines on stderr, the optional wait, and the
 * inputs and statuses that are refused.
 */
#include "commands/books/preview.hpp"

#include <gtest/gtest.h>

#include "graphql/documents.hpp"
#include "support/printers.hpp"
#include "support/scripted_run.hpp"
#include "support/temp_dir.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;

// Answer to the id lookup: every preview test expects the later requests to carry "b-7".
const Json book_id{{"data", {{"author", {{"book", {{"id", "b-7"}}}}}}}};

// Builds a generation.previewBook answer. The errors key is added only when errors is not null, so
// an explicit empty array is still sent.
Json preview_book_payload(Json status, const Json& errors = nullptr) {
    Json payload{{"status", std::move(status)}};
    if (!errors.is_null()) payload["errors"] = errors;
    return Json{{"data", {{"generation", {{"previewBook", payload}}}}}};
}

// Answer for the single-file preview, which lives under author rather than generation.
const Json preview_file_ok{{"data", {{"author", {{"previewSingleBook", {{"status", "OK"}}}}}}}};

TEST(Preview, WholeAndSubsetPreviewsStartAndSayHowToFollow) {
    // Both modes share one flow and differ only in the subset variable and the wording of the
    // first stderr line.
    for (const bool subset : {false, true}) {
        SCOPED_TRACE(subset);
        testing::ScriptedRun service;
        service.answer(book_id).answer(preview_book_payload("OK"));
        ASSERT_TRUE(run_preview(service.context(), {.slug = "my-book", .subset = subset}).has_value());
        const auto sent = service.sent();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0]["operationName"], "CliBookId");
        EXPECT_EQ(sent[1]["operationName"], "CliPreviewBook");
        EXPECT_EQ(sent[1]["variables"], (Json{{"bookId", "b-7"}, {"subset", subset}}));
        EXPECT_EQ(sent[1]["query"], graphql::document("publishing"));
        EXPECT_EQ(service.system().err,
                  std::string(subset ? "Subset preview" : "Preview") +
                      " of my-book started.\nFollow it with `folimar job my-book --wait`.\n");
    }
}

TEST(Preview, SubsetWaitUsesThePreviewLabelAndTheBuildCheck) {
    testing::ScriptedRun service;
    // The third answer is for the wait: a book with no last job error and no recent job counts as
    // a finished preview.
    service.answer(book_id)
        .answer(preview_book_payload("OK"))
        .answer(Json{
            {"data", {{"author", {{"book", {{"lastJobError", nullptr}, {"mostRecentJob", nullptr}}}}}}}});
    ASSERT_TRUE(
        run_preview(service.context(), {.slug = "b", .subset = true, .wait = {.wait = true}}).has_value());
    EXPECT_EQ(
        service.system().err,
        "Subset preview of b started.\nPreview finished. `folimar books view b` has the download links.\n");
}

TEST(Preview, SingleFileSendsTheTextUntrimmed) {
    testing::ScriptedRun service;
    // Leading and trailing newlines in stdin must reach the content variable unchanged.
    service.system().stdin_text = "\n# Chapter\n\n";
    service.answer(book_id)
        .answer(preview_file_ok)
        .answer(Json{
            {"data", {{"author", {{"book", {{"lastJobError", "old error"}, {"mostRecentJob", nullptr}}}}}}}});
    ASSERT_TRUE(
        run_preview(service.context(), {.slug = "b", .file = "-", .wait = {.wait = true}}).has_value());
    EXPECT_EQ(service.sent()[1]["variables"], (Json{{"bookId", "b-7"}, {"content", "\n# Chapter\n\n"}}));
    // No build check for a single file: the book's old error doesn't count.
    EXPECT_EQ(service.system().err, "Previewing stdin for b.\nThe single-file preview has finished.\n");
}

TEST(Preview, EmptyInputIsRefusedBeforeAnyRequest) {
    testing::TempDir dir;
    // Holds only spaces, tabs and newlines, so it counts as empty.
    testing::write_file(dir / "manuscript" / "chapter.md", "\n  \n\t\n");
    const std::string chapter = (dir / "manuscript" / "chapter.md").string();
    // A path that names a directory, used below to make reading fail.
    const std::string dotdot = (dir / "manuscript" / "..").string();
    // The message names stdin or the file's base name, not its full path.
    const std::pair<std::string, std::string> cases[] = {
        {"-", "stdin is empty: there's nothing to preview."},
        {chapter, "chapter.md is empty: there's nothing to preview."},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        testing::ScriptedRun service;
        // Whitespace-only stdin, so the "-" case is refused the same way as the file.
        service.system().stdin_text = " \n\n";
        const auto result = run_preview(service.context(), {.slug = "b", .file = path});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), usage_error(message));
        EXPECT_TRUE(service.http->requests.empty());
    }
    testing::ScriptedRun folder;
    const auto result = run_preview(folder.context(), {.slug = "b", .file = dotdot});
    ASSERT_FALSE(result.has_value());
    // A rfind from position 0 is a starts-with check; the text after the colon comes from the
    // failed read and is not compared.
    EXPECT_EQ(result.error().message.rfind("Couldn't read " + dotdot + ": ", 0), 0u)
        << result.error().message;
    EXPECT_TRUE(folder.http->requests.empty());
}

TEST(Preview, RefusedPreviews) {
    struct Row {
        Json answer;
        CommandError error;
    };
    // FORBIDDEN and NOT_FOUND without messages give the same fixed text with different error
    // kinds. BUSY joins the messages of all its error entries with "; ". An OK status still fails
    // when the answer carries top-level errors.
    const Row rows[] = {
        {preview_book_payload("FORBIDDEN"),
         {"Folimar didn't start the preview.", std::nullopt, ErrorKind::auth}},
        {preview_book_payload("NOT_FOUND", Json::array()),
         {"Folimar didn't start the preview.", std::nullopt, ErrorKind::not_found}},
        {preview_book_payload("BUSY", {{{"messages", {"a", "b"}}}, {{"messages", {"c"}}}}),
         general_error("a; b; c")},
        {[] {
             Json answer = preview_book_payload("OK");
             answer["errors"] = {{{"message", "Book not found"}, {"path", {"author", "book"}}}};
             return answer;
         }(),
         general_error("Book not found")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer.dump());
        testing::ScriptedRun service;
        service.answer(book_id).answer(row.answer);
        const auto result = run_preview(service.context(), {.slug = "b"});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), row.error);
        // A refused preview writes no "started" line.
        EXPECT_EQ(service.system().err, "");
    }
}

}  // namespace
}  // namespace folimar::commands::books
