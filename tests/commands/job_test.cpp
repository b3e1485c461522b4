/*
 * Tests run_job, which reads the book's mostRecentJob and prints it. In text it prints a one-line
 * progress summary, in JSON the whole job or null. With waiting on, it polls, writing each
 * progress line to stderr until no job is running. Each call sends one request per answer it uses,
 * so tests queue one answer per expected poll.
 */
#include "commands/job.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands {
namespace {

using json::Json;

Json answer(const Json& job) {
    // lastJobError is filled in, but none of the expected output shows it.
    return Json{{"data", {{"author", {{"book", {{"lastJobError", "ignored"}, {"mostRecentJob", job}}}}}}}};
}

// Every job built here was created at the same time and is at step 2 of 4.
Json job(Json name, Json type, Json finished_at, Json status, Json step) {
    return Json{{"name", std::move(name)},
                {"jobType", std::move(type)},
                {"createdAt", "2024-05-01T10:00:00Z"},
                {"finishedAt", std::move(finished_at)},
                {"status",
                 {{"status", std::move(status)}, {"step", std::move(step)}, {"progress", 2}, {"total", 4}}}};
}

TEST(Job, TextSaysWhatTheLatestJobIsDoing) {
    struct Row {
        Json job;
        std::string out;
    };
    // A job counts as not running when it is null, has a finishedAt, or has status exactly
    // "completed". "Completed" in another case still shows progress. An empty name is printed as
    // is. A null name falls back to jobType, and then to "Job". A null step shows the status
    // instead.
    const Row rows[] = {
        {nullptr, "No job running.\n"},
        {job("Publish", "PublishJob", "2024-05-01T10:09:00Z", "working", "x"), "No job running.\n"},
        {job("Publish", "PublishJob", nullptr, "completed", "x"), "No job running.\n"},
        {job("Publish", "PublishJob", nullptr, "Completed", "Rendering"), "Publish: [2/4] Rendering\n"},
        {job("", "PublishJob", nullptr, "working", "Rendering"), ": [2/4] Rendering\n"},
        {job(nullptr, "PreviewJob", nullptr, "failed", "Failed: bad tag"),
         "PreviewJob: [2/4] Failed: bad tag\n"},
        {job(nullptr, nullptr, nullptr, "queued", nullptr), "Job: [2/4] queued\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.job.dump());
        testing::ScriptedRun service;
        service.answer(answer(row.job));
        // Slug "b" with waiting off. The text goes only to stdout.
        ASSERT_TRUE(run_job(service.context(), {"b", false}).has_value());
        EXPECT_EQ(service.system().out, row.out);
        EXPECT_EQ(service.system().err, "");
    }
}

TEST(Job, JsonPrintsTheWholeJobOrNull) {
    testing::ScriptedRun service;
    service.context().json = true;
    service.answer(answer(job(nullptr, "PublishJob", "2024-05-01T10:09:00Z", "completed", nullptr)))
        .answer(answer(nullptr));
    // Two calls use the two answers in order, and their output adds up on stdout. The JSON is
    // printed with sorted keys and two-space indent, even for a finished job, and a null job
    // prints null.
    ASSERT_TRUE(run_job(service.context(), {"b", false}).has_value());
    ASSERT_TRUE(run_job(service.context(), {"b", false}).has_value());
    EXPECT_EQ(service.system().out,
              "{\n  \"createdAt\": \"2024-05-01T10:00:00Z\",\n  \"finishedAt\": \"2024-05-01T10:09:00Z\",\n"
              "  \"jobType\": \"PublishJob\",\n  \"name\": null,\n  \"status\": {\n    \"progress\": 2,\n"
              "    \"status\": \"completed\",\n    \"step\": null,\n    \"total\": 4\n  }\n}\n"
              "null\n");
}

TEST(Job, WaitSaysNoJobRunningOnStderrWithoutTheBuildCheck) {
    testing::ScriptedRun service;
    service.context().json = true;
    service.answer(answer(job("Publish", "PublishJob", nullptr, "working", "Rendering")))
        .answer(answer(job("Publish", "PublishJob", "2024-05-01T10:09:00Z", "completed", nullptr)));
    // Waiting uses both answers. The running poll writes "[2/4] Rendering" without the job's name,
    // then the finished one writes "No job running.". Both go to stderr, and JSON mode adds
    // nothing on stdout.
    ASSERT_TRUE(run_job(service.context(), {"b", true}).has_value());
    EXPECT_EQ(service.system().err, "[2/4] Rendering\nNo job running.\n");
    EXPECT_EQ(service.system().out, "");
}

TEST(Job, AMissingBookFailsWithOrWithoutWait) {
    for (const bool wait : {false, true}) {
        testing::ScriptedRun service;
        // A null book with no errors array still maps to not_found with the slug in the message.
        service.answer(Json{{"data", {{"author", {{"book", nullptr}}}}}});
        const auto result = run_job(service.context(), {"b", wait});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message, "Book not found: b");
        EXPECT_EQ(result.error().kind, ErrorKind::not_found);
        EXPECT_EQ(service.system().out, "");
    }
}

}  // namespace
}  // namespace folimar::commands
