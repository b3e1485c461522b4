/*
 * Tests how `post_graphql` maps an HTTP answer to a JSON value or a command error. The `post`
 * helper scripts one answer and builds a context whose GraphQL URL is the host plus `/graphql`. A
 * success status gives the body whatever it holds, while error statuses get their own messages.
 */
#include "graphql/post_graphql.hpp"

#include <gtest/gtest.h>

#include "build_settings.hpp"
#include "support/fake_http_client.hpp"
#include "support/printers.hpp"
#include "support/test_context.hpp"

namespace folimar::graphql {
namespace {

using json::Json;

Result<Json> post(std::uint16_t status, std::string body, std::string host = "http://localhost:3000",
                  std::string content_type = "application/json") {
    auto client = std::make_unique<testing::FakeHttpClient>();
    client->answer(status, std::move(body), std::move(content_type));
    testing::TestContext run(std::move(client), host, host + "/graphql");
    return post_graphql(run.context, Json{{"query", "{ x }"}});
}

TEST(PostGraphql, SuccessGivesTheBodyWhateverItHolds) {
    // An empty body or an HTML body gives null, and "plain" at 204 comes back as a JSON string.
    EXPECT_EQ(*post(200, R"({"data":{}})"), (Json{{"data", Json::object()}}));
    EXPECT_TRUE(post(200, "")->is_null());
    EXPECT_TRUE(post(200, "<html></html>", "http://localhost:3000", "text/html")->is_null());
    EXPECT_EQ(*post(204, "plain"), Json("plain"));
}

TEST(PostGraphql, MissingApiHintsAtTheGraphqlUrlOffTheDefaultHost) {
    const std::string hint =
        "For a development server, point FOLIMAR_GRAPHQL_URL (or --graphql-url) at its Rails port.";
    // For 404 or 405 the error names the URL; the development hint appears only when the host is
    // not `build::default_host`.
    EXPECT_EQ(post(405, "").error(),
              (CommandError{"Folimar has no GraphQL API at http://localhost:3000/graphql (HTTP 405).", hint,
                            ErrorKind::general}));
    EXPECT_EQ(post(404, R"({"error":"x"})", build::default_host).error(),
              general_error("Folimar has no GraphQL API at " + std::string(build::default_host) +
                            "/graphql (HTTP 404)."));
}

TEST(PostGraphql, OtherStatusesAreLabelledGraphql) {
    EXPECT_EQ(post(401, "").error().message, "Folimar didn't accept the API key.");
    // An `error` field in the body becomes the message; 418 counts as refused and 502 as a problem
    // with the request.
    EXPECT_EQ(post(400, R"({"error":"bad"})").error(), general_error("bad"));
    EXPECT_EQ(post(418, "").error(), general_error("Folimar refused the request (HTTP 418)."));
    EXPECT_EQ(post(502, "<html>Bad gateway</html>", "http://localhost:3000", "text/html").error(),
              general_error("Folimar had a problem with that request (HTTP 502)."));
}

}  // namespace
}  // namespace folimar::graphql
