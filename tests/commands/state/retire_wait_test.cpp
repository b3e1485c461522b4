/*
 * Tests wait_until_retired, which polls a book's retire status and turns each answer into success,
 * a failure or another poll. `status` builds one answer with the book's state, its most recent job
 * and optional top-level errors, and `job` builds that job record. Each test queues answers on a
 * ScriptedRun, then checks the result, the requests sent, and the sleeps and error output
 * recorded.
 */
#include "commands/state/retire_wait.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands::state {
namespace {

using json::Json;

// The book id is always b1. The job defaults to null, so the answer reads as having no recent job.
// The "errors" key is added only when errors are given.
Json status(std::string state, const Json& job = nullptr, const Json& errors = nullptr) {
    Json answer{
        {"data",
         {{"author", {{"book", {{"id", "b1"}, {"state", std::move(state)}, {"mostRecentJob", job}}}}}}}};
    if (!errors.is_null()) answer["errors"] = errors;
    return answer;
}

// The type is a Json so a test can pass null for a job with no type.
Json job(Json type, std::string created_at, std::string state) {
    return Json{{"jobType", std::move(type)},
                {"createdAt", std::move(created_at)},
                {"status", {{"status", std::move(state)}, {"step", nullptr}}}};
}

// The two failures differ only in createdAt. A test passes the old one's timestamp as the previous
// job, so only new_failure counts as newer.
const Json old_failure = job("RetireBookJob", "2024-01-01T00:00:00Z", "failed");
const Json new_failure = job("RetireBookJob", "2024-06-01T00:00:00Z", "failed");

TEST(RetireWait, ARetiredBookSucceedsAtOnceWhateverElseItShows) {
    testing::ScriptedRun service;
    // The book is retired, yet a newer failed retire job is attached: the state wins, after one
    // request and with no sleep.
    service.answer(status("retired", new_failure));
    EXPECT_TRUE(wait_until_retired(service.context(), "b", std::nullopt).has_value());
    EXPECT_TRUE(service.system().sleeps.empty());
    EXPECT_EQ(service.operations(), std::vector<std::string>{"CliRetireStatus"});
    EXPECT_EQ(service.system().err, "");
}

TEST(RetireWait, OnlyANewerFailedRetireJobFailsTheWait) {
    const std::string previous = "2024-01-01T00:00:00Z";
    testing::ScriptedRun service;
    // The first four answers keep the wait going. The old failure matches the previous timestamp,
    // a failed PublishJob and a job with a null type are not retire jobs, and "Retired" with a
    // capital letter is not the retired state. The fifth answer, stealthed with a newer failed
    // retire job, ends the wait with an error that names the state.
    service.answer(status("published", old_failure))
        .answer(status("published", job("PublishJob", "2024-06-01T00:00:00Z", "failed")))
        .answer(status("published", job(nullptr, "2024-06-01T00:00:00Z", "failed")))
        .answer(status("Retired"))
        .answer(status("stealthed", new_failure));
    const auto result = wait_until_retired(service.context(), "b", previous);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (CommandError{"Folimar couldn't retire b: it's stealthed.",
                                            "The book changed while it was being retired. Check it with "
                                            "`folimar books`.",
                                            ErrorKind::general}));
    // One request per queued answer shows that none of the first four ended the wait.
    EXPECT_EQ(service.http->requests.size(), 5u);

    // Without a job before, any failed retire job is this one's.
    testing::ScriptedRun fresh;
    // With no previous timestamp, even old_failure counts as this wait's failure and fails the
    // wait on the first answer.
    fresh.answer(status("published", old_failure));
    EXPECT_FALSE(wait_until_retired(fresh.context(), "b", std::nullopt).has_value());
}

// Only one answer is queued, yet the wait polls 61 times before it gives up.
TEST(RetireWait, GivesUpAfterFiveMinutes) {
    testing::ScriptedRun service;
    // A job error is set aside and the job reads as absent.
    service.answer(status("published", nullptr,
                          {{{"message", "oops"}, {"path", {"author", "book", "mostRecentJob", "status"}}}}));
    const auto result = wait_until_retired(service.context(), "b", std::nullopt);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(),
              (CommandError{"b isn't retired yet, after 5 minutes.",
                            "Folimar retires a book in the background: `folimar books --state retired` shows "
                            "it once it's done.",
                            ErrorKind::general}));
    EXPECT_EQ(service.http->requests.size(), 61u);
}

TEST(RetireWait, ABookThatDisappearsEndsTheWait) {
    testing::ScriptedRun service;
    // The second answer has a null book, which ends the wait with a not_found error instead of
    // another poll.
    service.answer(status("published")).answer(Json{{"data", {{"author", {{"book", nullptr}}}}}});
    const auto result = wait_until_retired(service.context(), "b", std::nullopt);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message, "Book not found: b");
    EXPECT_EQ(result.error().kind, ErrorKind::not_found);
}

}  // namespace
}  // namespace folimar::commands::state
