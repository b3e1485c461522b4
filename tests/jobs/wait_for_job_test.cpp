/*
 * Tests wait_for_job, which polls the book's most recent job until it ends, fails or passes a
 * deadline, and follow_job, which may wait and then reports the outcome. A scripted run stands in
 * for both the service and the system. It answers polls from a queue whose last entry serves all
 * later polls, and it records requests, sleeps and stderr writes. The tests fix the five-second
 * poll interval, how progress is printed to a pipe and to a terminal, how failed jobs, build
 * errors and unreported jobs end the wait, and the deadline arithmetic.
 */
#include "jobs/wait_for_job.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "cli/args/publishing.hpp"
#include "jobs/follow_job.hpp"
#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::jobs {
namespace {

using json::Json;
using std::chrono::seconds;

// Builds a job object where only status is required, the other fields default to null, and
// createdAt is fixed.
Json job(std::string status, Json step = nullptr, Json finished_at = nullptr, Json progress = nullptr,
         Json total = nullptr) {
    return Json{{"name", nullptr},
                {"jobType", "PublishJob"},
                {"createdAt", "2024-05-01T10:00:00Z"},
                {"finishedAt", std::move(finished_at)},
                {"status",
                 {{"status", std::move(status)},
                  {"step", std::move(step)},
                  {"progress", std::move(progress)},
                  {"total", std::move(total)}}}};
}

// Wraps a job in a poll answer; the optional lastJobError is what the build check reads.
Json poll(const Json& most_recent_job, const Json& last_error = nullptr) {
    return Json{
        {"data",
         {{"author", {{"book", {{"lastJobError", last_error}, {"mostRecentJob", most_recent_job}}}}}}}};
}

const Json finished = job("completed", nullptr, "2024-05-01T10:05:00Z");

// A poll whose job part the service couldn't produce.
const Json unreported_job{
    {"data", {{"author", {{"book", {{"lastJobError", nullptr}, {"mostRecentJob", nullptr}}}}}}},
    {"errors", {{{"message", "Internal error"}, {"path", {"author", "book", "mostRecentJob"}}}}}};

struct WaitForJob : ::testing::Test {
    testing::ScriptedRun service;

    // Waits on my-book with no minutes given, which the time-out test shows means 30 minutes, and
    // with the build check off.
    Status wait(std::optional<std::uint64_t> minutes = std::nullopt, bool build_check = false) {
        return wait_for_job(service.context(), "my-book", minutes, build_check);
    }
};

TEST_F(WaitForJob, AJobDoneAtTheFirstPollEndsAtOnceWithoutSleeping) {
    // A finishedAt, a completed status or no job at all (the null Json) each end the wait at the
    // first poll; a finishedAt ends it even while the status still says working.
    for (const Json& done :
         {finished, job("completed"), job("working", "x", "2024-05-01T10:05:00Z"), Json()}) {
        SCOPED_TRACE(done.dump());
        testing::ScriptedRun one;
        one.answer(poll(done));
        EXPECT_TRUE(wait_for_job(one.context(), "b", std::nullopt, false).has_value());
        EXPECT_TRUE(one.system().sleeps.empty());
        EXPECT_EQ(one.system().err, "");
    }
}

TEST_F(WaitForJob, PipedProgressWritesEachChangeOnItsOwnLine) {
    // Five polls need four five-second sleeps between them. The repeated [1/3] poll prints nothing
    // because only a changed line is written, and without a terminal each line gets its own
    // newline.
    service.answer(poll(job("queued")))
        .answer(poll(job("working", "Building PDF", nullptr, 1, 3)))
        .answer(poll(job("working", "Building PDF", nullptr, 1, 3)))
        .answer(poll(job("working", "Building EPUB", nullptr, 2, 3)))
        .answer(poll(finished));
    ASSERT_TRUE(wait().has_value());
    EXPECT_EQ(service.system().err, "queued\n[1/3] Building PDF\n[2/3] Building EPUB\n");
    EXPECT_EQ(service.system().sleeps, (std::vector<std::chrono::nanoseconds>(4, seconds(5))));
    EXPECT_EQ(service.http->requests.size(), 5u);
}

TEST_F(WaitForJob, InteractiveProgressIsRewrittenInPlaceAndClosedAtTheEnd) {
    // On a terminal each change is written after a carriage return and an erase-line escape, so it
    // replaces the line before it, and a single newline closes the line once the wait ends.
    service.system().terminal_in = true;
    service.answer(poll(job("queued")))
        .answer(poll(job("queued")))
        .answer(poll(job("working", "Step 2")))
        .answer(poll(finished));
    ASSERT_TRUE(wait().has_value());
    EXPECT_EQ(service.system().stderr_writes,
              (std::vector<std::string>{"\r\x1b[2Kqueued", "\r\x1b[2KStep 2", "\n"}));
}

TEST_F(WaitForJob, NoClosingNewlineWhenNothingWasShown) {
    service.system().terminal_in = true;
    service.answer(poll(finished));
    ASSERT_TRUE(wait().has_value());
    EXPECT_EQ(service.system().err, "");
}

TEST_F(WaitForJob, AFailedJobFailsWithItsStep) {
    struct Row {
        Json step;
        std::string message;
    };
    // Leading "Failed:" prefixes are removed only while they follow one another directly, then
    // white space is trimmed. So "Failed:Failed: disk full" becomes "disk full", while a space
    // before the prefix keeps the rest as it is. A step that ends up empty, or a null step, gives
    // "The job failed."
    const Row rows[] = {
        {"Failed:Failed: disk full", "disk full"},
        {"Failed: Failed: disk full", "Failed: disk full"},
        {" Failed: disk full", "Failed: disk full"},
        {"Failed:Failed:  \n", "The job failed."},
        {nullptr, "The job failed."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step.dump());
        testing::ScriptedRun one;
        one.system().terminal_in = true;
        // Failed wins over finished.
        one.answer(poll(job("working", "Rendering")))
            .answer(poll(job("failed", row.step, "2024-05-01T10:05:00Z")));
        const auto result = wait_for_job(one.context(), "b", std::nullopt, true);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), (CommandError{row.message, std::nullopt, ErrorKind::job_failed}));
        // The Rendering line shown before the failure is closed with a newline before the error is
        // returned.
        EXPECT_EQ(one.system().err, "\r\x1b[2KRendering\n");
    }
}

TEST_F(WaitForJob, TheBuildCheckTurnsARecordedBuildErrorIntoAFailure) {
    // With the build check on, a non-blank lastJobError fails the wait whether the job finished or
    // is absent. The error is trimmed and put after "The build failed:". A blank error is ignored,
    // and without the check any error passes.
    for (const Json& done : {finished, Json()}) {
        SCOPED_TRACE(done.dump());
        testing::ScriptedRun checked;
        checked.answer(poll(done, "  Chapter 3: unknown tag\n"));
        const auto result = wait_for_job(checked.context(), "b", std::nullopt, true);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), (CommandError{"The build failed:\nChapter 3: unknown tag", std::nullopt,
                                                ErrorKind::job_failed}));

        testing::ScriptedRun unchecked;
        unchecked.answer(poll(done, "Chapter 3: unknown tag"));
        EXPECT_TRUE(wait_for_job(unchecked.context(), "b", std::nullopt, false).has_value());
    }
    testing::ScriptedRun blank;
    blank.answer(poll(finished, " \n "));
    EXPECT_TRUE(wait_for_job(blank.context(), "b", std::nullopt, true).has_value());
}

TEST_F(WaitForJob, TimesOutAtTheFirstRunningPollPastTheDeadline) {
    service.system().terminal_in = true;
    // Completed in another case is neither done nor failed.
    service.answer(poll(job("Completed")));
    const auto result = wait();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (CommandError{"Still running after 30 minutes.",
                                            "Check on it with `folimar job my-book`.", ErrorKind::general}));
    // Polls at 0, 5, ..., 1800 seconds: the 361st finds the deadline passed.
    EXPECT_EQ(service.http->requests.size(), 361u);
    // Completed is written once, since it never changes, and the newline closes it at the
    // time-out.
    EXPECT_EQ(service.system().stderr_writes, (std::vector<std::string>{"\r\x1b[2KCompleted", "\n"}));

    testing::ScriptedRun one_minute;
    one_minute.answer(poll(job("working")));
    // For one minute the polls run at 0, 5, ..., 60 seconds, which makes 60/5 + 1 = 13 requests,
    // and the message says "minutes" even for one.
    const auto short_wait = wait_for_job(one_minute.context(), "b", 1, false);
    ASSERT_FALSE(short_wait.has_value());
    EXPECT_EQ(short_wait.error().message, "Still running after 1 minutes.");
    EXPECT_EQ(one_minute.http->requests.size(), 13u);
}

TEST_F(WaitForJob, AFailedPollEndsTheWaitWithItsError) {
    service.system().terminal_in = true;
    // A null book with no errors is enough for not found. The wait stops at once instead of
    // polling again, and the step line already shown is closed first.
    service.answer(poll(job("working", "Step 1"))).answer(Json{{"data", {{"author", {{"book", nullptr}}}}}});
    const auto result = wait();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message, "Book not found: my-book");
    EXPECT_EQ(result.error().kind, ErrorKind::not_found);
    EXPECT_EQ(service.system().err, "\r\x1b[2KStep 1\n");
}

// The service couldn't report the job: that is not "no job", so the wait
// goes on, and a job that then shows up is followed as usual.
TEST_F(WaitForJob, AnUnreportedJobIsPolledAgain) {
    service.answer(unreported_job)
        .answer(unreported_job)
        .answer(poll(job("working", "Step 1")))
        .answer(poll(job("failed", "Failed: out of memory")));
    const auto result = wait(std::nullopt, true);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (CommandError{"out of memory", std::nullopt, ErrorKind::job_failed}));
    // Without a terminal only Step 1 is written; the failed poll's step becomes the error instead,
    // with its "Failed:" prefix removed.
    EXPECT_EQ(service.system().err, "Step 1\n");
    EXPECT_EQ(service.http->requests.size(), 4u);
}

TEST_F(WaitForJob, AJobThatStaysUnreportedEndsAtTheTimeOut) {
    service.answer(unreported_job);
    const auto result = wait(2, true);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message, "Still running after 2 minutes.");
    // Two minutes means polls at 0 to 120 seconds in steps of five: 120/5 + 1 = 25 requests, and
    // unreported polls show no line.
    EXPECT_EQ(service.http->requests.size(), 25u);
    EXPECT_EQ(service.system().err, "");
}

// deadline_after adds minutes to a time point and stops at time_point::max instead of wrapping,
// whether the minutes themselves overflow or only the sum does.
TEST(Deadline, NeverWraps) {
    const WallClock::time_point now(seconds(1'700'000'000));
    EXPECT_EQ(deadline_after(now, 30), now + std::chrono::minutes(30));
    // The parser's largest time-out still gives a real deadline.
    EXPECT_EQ(deadline_after(now, cli::max_timeout_minutes),
              now + std::chrono::minutes(cli::max_timeout_minutes));
    // Anything past the clock's range means no deadline at all.
    EXPECT_EQ(deadline_after(now, std::numeric_limits<std::uint64_t>::max()), WallClock::time_point::max());
    // Thirty seconds of headroom is less than the one minute added, so the sum is held at the
    // maximum.
    EXPECT_EQ(deadline_after(WallClock::time_point::max() - seconds(30), 1), WallClock::time_point::max());
}

TEST(FollowJob, WithoutWaitMakesNoRequest) {
    testing::ScriptedRun text;
    // With the wait flag off, text mode prints only a hint telling how to follow the job.
    ASSERT_TRUE(follow_job(text.context(), "my-book", 30, false, "Preview", true).has_value());
    EXPECT_EQ(text.system().err, "Follow it with `folimar job my-book --wait`.\n");
    EXPECT_EQ(text.system().out, "");

    testing::ScriptedRun json;
    json.context().json = true;
    // JSON mode prints an object with sorted keys to stdout instead of the hint, and nothing is
    // sent to the service.
    ASSERT_TRUE(follow_job(json.context(), "my-book", 30, false, "Preview", true).has_value());
    EXPECT_EQ(json.system().out, "{\n  \"slug\": \"my-book\",\n  \"success\": true\n}\n");
    EXPECT_EQ(json.system().err, "");
    EXPECT_TRUE(json.http->requests.empty());
}

TEST(FollowJob, AfterTheWaitSaysHowItEnded) {
    struct Row {
        bool build_check;
        bool json;
        std::string out;
        std::string err;
    };
    // After a wait, the build check changes the message to point at the download links; in JSON
    // mode a finished field is added and stderr stays empty.
    const Row rows[] = {
        {true, false, "", "Preview finished. `folimar books view my-book` has the download links.\n"},
        {false, false, "", "Preview has finished.\n"},
        {true, true, "{\n  \"finished\": true,\n  \"slug\": \"my-book\",\n  \"success\": true\n}\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.out + row.err);
        testing::ScriptedRun service;
        service.context().json = row.json;
        service.answer(poll(finished));
        ASSERT_TRUE(
            follow_job(service.context(), "my-book", 30, true, "Preview", row.build_check).has_value());
        EXPECT_EQ(service.system().out, row.out);
        EXPECT_EQ(service.system().err, row.err);
    }
}

}  // namespace
}  // namespace folimar::jobs
