/*
 * Tests fetch_job and job_status_line. fetch_job sends the CliJob operation with the publishing
 * GraphQL document and the slug as its only variable, then reads the author's book and its most
 * recent job. A scripted run replays the queued answers and records what was sent. The tests fix
 * how errors in the answer are sorted: errors under the job are set aside, errors at the book
 * become not-found or general errors, and an answer of the wrong shape gives a read error with an
 * update hint. job_status_line turns one job status into a single progress line.
 */
#include "jobs/job_status.hpp"

#include <gtest/gtest.h>

#include "graphql/documents.hpp"
#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::jobs {
namespace {

using json::Json;

// Wraps a job in the answer shape fetch_job reads, data.author.book.mostRecentJob, with
// lastJobError null; errors are added only when given, so the null default means none.
Json job_answer(const Json& job, const Json& errors = nullptr) {
    Json answer{{"data", {{"author", {{"book", {{"lastJobError", nullptr}, {"mostRecentJob", job}}}}}}}};
    if (!errors.is_null()) answer["errors"] = errors;
    return answer;
}

const Json running_job{
    {"name", "Publish"},
    {"jobType", "PublishJob"},
    {"createdAt", "2024-05-01T10:00:00Z"},
    {"finishedAt", nullptr},
    {"status", {{"status", "working"}, {"step", "Building PDF"}, {"progress", 3}, {"total", 10}}}};

TEST(FetchJob, SendsTheWholePublishingDocumentAndReadsTheJob) {
    testing::ScriptedRun service;
    service.answer(job_answer(running_job));
    // The slug is sent exactly as given, leading space and all, so fetch_job does no trimming.
    const auto report = fetch_job(service.context(), " my-book");
    ASSERT_TRUE(report.has_value()) << report.error().message;
    ASSERT_TRUE(report->book.most_recent_job.has_value());
    EXPECT_EQ(report->book.most_recent_job->status.step, "Building PDF");
    EXPECT_FALSE(report->job_unreported);
    const Json sent = service.sent().at(0);
    EXPECT_EQ(sent["operationName"], "CliJob");
    EXPECT_EQ(sent["variables"], (Json{{"slug", " my-book"}}));
    EXPECT_EQ(sent["query"], graphql::document("publishing"));
}

// An error under the job's part of the answer never fails the read; when
// the service sent no job with it, the report says so.
TEST(FetchJob, ErrorsUnderTheJobAreSetAsideAndMarkAnUnreportedJob) {
    const Json job_error =
        Json::array({{{"message", "boom"}, {"path", {"author", "book", "mostRecentJob", "status"}}}});
    testing::ScriptedRun service;
    // The answers are used in order, one per fetch_job call: first a null job with an error, then
    // a real job with the same error.
    service.answer(job_answer(nullptr, job_error)).answer(job_answer(running_job, job_error));
    const auto unreported = fetch_job(service.context(), "b");
    ASSERT_TRUE(unreported.has_value());
    EXPECT_FALSE(unreported->book.most_recent_job.has_value());
    EXPECT_TRUE(unreported->job_unreported);

    const auto with_job = fetch_job(service.context(), "b");
    ASSERT_TRUE(with_job.has_value());
    EXPECT_FALSE(with_job->job_unreported);
}

TEST(FetchJob, AnswerProblems) {
    const std::string update_hint(
        "This folimar and Folimar's API don't match. Run `folimar update` to get the latest version.");
    Json fractional = running_job;
    fractional["status"]["progress"] = 2.5;
    Json no_created = running_job;
    no_created.erase("createdAt");
    // A book error whose message reads NOT FOUND in capitals still becomes the not-found error,
    // while any other message at the book is passed on as a general error. With data null, even an
    // error under the job leaves nothing to read. A fractional progress or a missing createdAt
    // fails the read, and the message names the type or field.
    const std::pair<Json, CommandError> cases[] = {
        {Json{{"data", {{"author", {{"book", nullptr}}}}},
              {"errors", {{{"message", "Book NOT FOUND"}, {"path", {"author", "book"}}}}}},
         {"Book not found: b",
          "Check the slug (`folimar books` lists yours). A book you aren't an author of looks the same as a "
          "missing one.",
          ErrorKind::not_found}},
        {Json{{"data", {{"author", {{"book", nullptr}}}}},
              {"errors", {{{"message", "Slow down"}, {"path", {"author", "book"}}}}}},
         general_error("Slow down")},
        {Json{{"data", nullptr},
              {"errors", {{{"message", "x"}, {"path", {"author", "book", "mostRecentJob"}}}}}},
         general_error("Folimar's answer had no data.")},
        {job_answer(fractional),
         {"Couldn't read Folimar's answer: invalid type: floating point `2.5`, expected i64", update_hint,
          ErrorKind::general}},
        {job_answer(no_created),
         {"Couldn't read Folimar's answer: missing field `createdAt`", update_hint, ErrorKind::general}},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        testing::ScriptedRun service;
        service.answer(answer);
        const auto report = fetch_job(service.context(), "b");
        ASSERT_FALSE(report.has_value());
        EXPECT_EQ(report.error(), expected);
    }
}

TEST(JobStatusLine, Table) {
    struct Row {
        CliJobAuthorBookMostRecentJobStatus status;
        std::string line;
    };
    // The [progress/total] counter appears only when progress is positive and total is present and
    // positive, and progress past total is still shown. An absent or empty step falls back to the
    // status word, but a step of only white space is kept as it is.
    const Row rows[] = {
        {{"working", "Building PDF", 3, 10}, "[3/10] Building PDF"},
        {{"queued", std::nullopt, 0, 10}, "queued"},
        {{"working", "", 12, 10}, "[12/10] working"},
        {{"working", " ", 5, std::nullopt}, " "},
        {{"working", "Step", -1, 10}, "Step"},
        {{"working", std::nullopt, 1, 0}, "working"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(job_status_line(row.status), row.line);
    }
}

}  // namespace
}  // namespace folimar::jobs
