/*
 * Tests run_whoami, which finds an API key, sends the CliWhoami query and prints the current user.
 * A missing key, a refused key or a bad answer becomes a CommandError. ServiceContext provides the
 * context, a fake environment and a local service that answers by operation name and records
 * requests. user_answer wraps a currentUser value in the answer's data shape.
 */
#include "commands/whoami.hpp"

#include <gtest/gtest.h>

#include "config/credentials_file.hpp"
#include "support/printers.hpp"
#include "support/service_context.hpp"

namespace folimar::commands {
namespace {

using json::Json;
using testing::json_response;

Json user_answer(Json current_user) { return Json{{"data", {{"identity", {{"currentUser", current_user}}}}}}; }

class Whoami : public ::testing::Test {
protected:
    // Writes "stored-key" for this host to credentials.json, so the key is found in the file.
    void store_file_key() {
        ASSERT_TRUE(config::save_credentials(env.config_dir / "credentials.json",
                                             {{{env.host_id(), {"stored-key"}}}})
                        .has_value());
    }
    testing::ServiceContext env;
};

TEST_F(Whoami, WithoutAnyKeyFailsBeforeAnyRequest) {
    // With no key anywhere, the error is an auth error and no request is sent.
    const auto result = run_whoami(env.context);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (CommandError{"Not logged in to " + env.host_id() + ".",
                                            "Run `folimar login`, or set FOLIMAR_API_KEY.", ErrorKind::auth}));
    EXPECT_TRUE(env.service.requests().empty());
}

TEST_F(Whoami, RefusedKeyHintDependsOnWhereTheKeyCameFrom) {
    // A null currentUser means the service refused the key.
    env.service.on_operation("CliWhoami", json_response(user_answer(nullptr)));
    store_file_key();
    auto stored = run_whoami(env.context);
    ASSERT_FALSE(stored.has_value());
    EXPECT_EQ(stored.error(), (CommandError{"Folimar didn't accept the API key.",
                                            "The stored key was refused. Run `folimar login` again.",
                                            ErrorKind::auth}));
    // The stored key is sent as a Bearer token.
    EXPECT_EQ(env.service.requests().at(0).header("Authorization"), "Bearer stored-key");

    // Clearing the cached key makes the next run look for a key again, this time in the
    // environment. A refused environment key gets no hint, since logging in again would not
    // replace it.
    env.context.api_key.reset();
    env.system.env["FOLIMAR_API_KEY"] = " env-key\n";
    auto from_env = run_whoami(env.context);
    ASSERT_FALSE(from_env.has_value());
    EXPECT_EQ(from_env.error(),
              (CommandError{"Folimar didn't accept the API key.", std::nullopt, ErrorKind::auth}));
}

TEST_F(Whoami, AnswerProblems) {
    env.system.env["FOLIMAR_API_KEY"] = "k";
    const Json good_user{{"username", "ann"}, {"email", "a@example.com"}, {"name", "Ann"}};
    // Errors beside data fail with the error's message, null data has its own message, and a user
    // without email fails to decode with a hint to update.
    const std::pair<Json, CommandError> cases[] = {
        {Json{{"data", user_answer(good_user)["data"]}, {"errors", {{{"message", "Slow down"}}}}},
         general_error("Slow down")},
        {Json{{"data", nullptr}}, general_error("Folimar's answer had no data.")},
        {Json{{"data", {{"identity", {{"currentUser", {{"username", "ann"}, {"name", "Ann"}}}}}}}},
         {"Couldn't read Folimar's answer: missing field `email`",
          "This folimar and Folimar's API don't match. Run `folimar update` to get the latest version.",
          ErrorKind::general}},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        env.service.on_operation("CliWhoami", json_response(answer));
        const auto result = run_whoami(env.context);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), expected);
    }
    // No failed case prints anything to stdout.
    EXPECT_EQ(env.system.out, "");
}

TEST_F(Whoami, SendsTheWholeAccountDocumentWithNullVariables) {
    env.system.env["FOLIMAR_API_KEY"] = "k";
    env.service.on_operation("CliWhoami", json_response(user_answer(
                                              {{"username", "ann"}, {"email", "a@example.com"}, {"name", "Ann"}})));
    ASSERT_TRUE(run_whoami(env.context).has_value());
    // The request is checked after a successful run, so it is the document actually sent.
    const Json request = env.service.requests().at(0).json();
    EXPECT_EQ(request["operationName"], "CliWhoami");
    EXPECT_TRUE(request["variables"].is_null());
    // The query's length is pinned, so any edit to the document sent shows up here.
    EXPECT_EQ(request["query"].get<std::string>().size(), 333u);
    // Labels are padded to line up, and "Key from" names the environment variable the key came
    // from.
    EXPECT_EQ(env.system.out, "Host:     " + env.host_id() +
                                  "\nUsername: ann\nName:     Ann\nEmail:    a@example.com\n"
                                  "Key from: FOLIMAR_API_KEY\n");
}

}  // namespace
}  // namespace folimar::commands
