/*
 * Checks the api command in three parts. It covers how GraphQL variables are typed from raw and
 * parsed fields, and how a REST call's method, query and body are planned from its arguments. It
 * also covers how run_api sends requests to a scripted service and prints the replies. FakeSystem
 * supplies the environment, standard input and captured output. The ServiceContext fixture pairs
 * it with a service that answers each method and path with the responses given to on() and records
 * every request.
 */
#include "commands/api/api_command.hpp"

#include <gtest/gtest.h>

#include "commands/api/graphql_request.hpp"
#include "commands/api/rest_call.hpp"
#include "support/printers.hpp"
#include "support/service_context.hpp"

namespace folimar::commands::api {
namespace {

using json::Json;
using testing::json_response;
using testing::text_response;

TEST(GraphqlVariables, TypingTable) {
    testing::TempDir dir;
    testing::write_file(dir / "notes.md", "{\"valid\": \"json\"}\n");
    const std::string notes = "@" + (dir / "notes.md").string();
    struct Case {
        std::vector<cli::KeyValue> raw_fields;
        std::vector<cli::KeyValue> fields;
        Json expected;
    };
    // Parsed fields that read as JSON get that type, so '"q"' loses its quotes, while "007" is not
    // valid JSON and stays text. Raw fields always stay strings. A later duplicate replaces an
    // earlier one, and here a parsed field replaces a raw one of the same name. '@path' becomes
    // the file's contents as a string, even when they are valid JSON.
    const Case cases[] = {
        {{}, {}, Json::object()},
        {{},
         {{"count", "3"}, {"flag", "true"}, {"x", "null"}, {"ids", "[1,2]"}, {"name", "Ann"}, {"code", "007"},
          {"quoted", "\"q\""}, {"obj", "{\"a\":1}"}},
         {{"count", 3}, {"flag", true}, {"x", nullptr}, {"ids", {1, 2}}, {"name", "Ann"}, {"code", "007"},
          {"quoted", "q"}, {"obj", {{"a", 1}}}}},
        {{{"count", "3"}, {"empty", ""}}, {}, {{"count", "3"}, {"empty", ""}}},
        {{{"slug", "a"}}, {{"slug", "b"}}, {{"slug", "b"}}},
        {{{"slug", "a"}, {"slug", "c"}}, {}, {{"slug", "c"}}},
        {{}, {{"notes", notes}}, {{"notes", "{\"valid\": \"json\"}\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.dump());
        testing::FakeSystem system;
        const auto variables = graphql_variables(system, {.query = "q", .raw_fields = c.raw_fields, .fields = c.fields});
        ASSERT_TRUE(variables.has_value());
        EXPECT_EQ(*variables, c.expected);
    }

    testing::FakeSystem system;
    system.stdin_text = "from stdin";
    // '@-' reads standard input instead of a file, and an unreadable file fails with a message
    // that starts with its path.
    EXPECT_EQ(*graphql_variables(system, {.query = "q", .fields = {{"body", "@-"}}}), (Json{{"body", "from stdin"}}));
    const auto missing = graphql_variables(system, {.query = "q", .fields = {{"f", "@/no/such/file"}}});
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().message.starts_with("Couldn't read /no/such/file: "));
}

TEST(RestCallPlan, MethodBodyAndQueryTable) {
    testing::TempDir dir;
    testing::write_file(dir / "body.json", "{\"a\": 1}");
    testing::write_file(dir / "bad.json", "not json");
    const std::string body_file = (dir / "body.json").string();
    const std::vector<cli::KeyValue> page{{"page", "2"}};
    using cli::HttpMethod;
    struct Case {
        cli::RestArgs args;
        std::string_view method;
        std::vector<FormPair> query;
        RequestBody body;
    };
    // With no method given, fields or a body file turn GET into POST, and fields alone become a
    // form body. An explicit GET sends the fields as a query string. A PUT with a body file drops
    // the fields altogether.
    const Case cases[] = {
        {{"/books.json", {}, {}, {}}, "GET", {}, NoBody{}},
        {{"/books.json", {}, page, {}}, "POST", {}, FormBody{{{"page", "2"}}}},
        {{"/p.json", HttpMethod::get, page, {}}, "GET", {{"page", "2"}}, NoBody{}},
        {{"/p.json", {}, {}, body_file}, "POST", {}, JsonBody{{{"a", 1}}}},
        {{"/p.json", HttpMethod::get, page, body_file}, "GET", {{"page", "2"}}, JsonBody{{{"a", 1}}}},
        {{"/p.json", HttpMethod::put, page, body_file}, "PUT", {}, JsonBody{{{"a", 1}}}},
        {{"/p.json", HttpMethod::delete_, {}, {}}, "DELETE", {}, NoBody{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + *c.args.path);
        testing::FakeSystem system;
        const auto call = plan_rest_call(system, c.args);
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->method, c.method);
        EXPECT_EQ(call->query, c.query);
        // The body alternative is checked first, so a wrong kind of body stops the case before its
        // contents are compared.
        ASSERT_EQ(call->body.index(), c.body.index());
        if (const auto* form = std::get_if<FormBody>(&call->body)) {
            EXPECT_EQ(form->pairs, std::get<FormBody>(c.body).pairs);
        }
        if (const auto* body = std::get_if<JsonBody>(&call->body)) {
            EXPECT_EQ(body->value, std::get<JsonBody>(c.body).value);
        }
    }

    testing::FakeSystem system;
    const std::string bad = (dir / "bad.json").string();
    const auto refused = plan_rest_call(system, {"/p.json", {}, {}, bad});
    ASSERT_FALSE(refused.has_value());
    // A body file that isn't JSON is refused while the call is planned, as a usage error naming
    // the file.
    EXPECT_EQ(refused.error(), usage_error(bad + " isn't valid JSON."));
}

class ApiCommand : public ::testing::Test {
protected:
    ApiCommand() { env.system.env["FOLIMAR_API_KEY"] = "k"; }
    testing::ServiceContext env;
};

TEST_F(ApiCommand, GraphqlAnswerWithErrorsIsPrintedThenFails) {
    const Json with_errors{{"data", nullptr}, {"errors", {{{"message", "Nope"}}}}};
    // Two responses are given for the same endpoint, one for each run_api call below.
    env.service.on("POST", "/api/graphql", {json_response(with_errors), json_response(Json{{"errors", Json::array()}})});
    cli::ApiArgs args;
    args.command = cli::GraphqlArgs{.query = "{ x }"};

    // A reply whose errors array has entries is still printed in full before the command fails.
    // The second reply's empty array counts as success.
    const auto failed = run_api(env.context, args);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), general_error("The response has errors."));
    EXPECT_EQ(env.system.out, json::pretty(with_errors) + "\n");
    const Json sent = env.service.requests().at(0).json();
    EXPECT_EQ(sent, (Json{{"query", "{ x }"}, {"variables", Json::object()}}));

    env.system.out.clear();
    EXPECT_TRUE(run_api(env.context, args).has_value());
    EXPECT_EQ(env.system.out, "{\n  \"errors\": []\n}\n");
}

TEST_F(ApiCommand, RestRepliesPrintAsTextOrJson) {
    // Text replies print as they are, with a newline added only when one is missing. JSON replies
    // are pretty-printed with keys in sorted order, and a JSON string prints bare. An empty JSON
    // body or a non-JSON, non-text body prints as null.
    const std::pair<testing::ScriptedResponse, std::string> cases[] = {
        {text_response(200, "plain words", "text/plain"), "plain words\n"},
        {text_response(200, "line\n", "text/plain"), "line\n"},
        {text_response(200, "", "application/json"), "null\n"},
        {text_response(200, "<html>hi</html>", "text/html"), "null\n"},
        {json_response(Json{{"b", 2}, {"a", 1}}), "{\n  \"a\": 1,\n  \"b\": 2\n}\n"},
        {text_response(200, "\"\"", "application/json"), "\n"},
    };
    for (const auto& [response, printed] : cases) {
        SCOPED_TRACE(response.body);
        env.service.on("GET", "/x", response);
        env.system.out.clear();
        cli::ApiArgs args;
        // The path is given without a leading slash, yet the request target below is "/x".
        args.rest.path = "x";
        ASSERT_TRUE(run_api(env.context, args).has_value());
        EXPECT_EQ(env.system.out, printed);
    }
    EXPECT_EQ(env.service.requests().at(0).target, "/x");
}

TEST_F(ApiCommand, RestGetSendsFieldsAsQuery) {
    env.service.on("GET", "/my-book/individual_purchases.json", json_response(Json::array()));
    cli::ApiArgs args;
    args.rest = {"/my-book/individual_purchases.json", cli::HttpMethod::get, {{"page", "2"}, {"q", "a b"}}, {}};
    ASSERT_TRUE(run_api(env.context, args).has_value());
    // The GET fields become the query string, in the order given, with the space encoded as %20.
    EXPECT_EQ(env.service.requests().at(0).target, "/my-book/individual_purchases.json?page=2&q=a%20b");
    EXPECT_EQ(env.system.out, "[]\n");
}

}  // namespace
}  // namespace folimar::commands::api
