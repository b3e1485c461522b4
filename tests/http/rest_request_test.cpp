/*
 * Tests rest_url, which joins the context host, a path and query pairs. Also tests rest_request,
 * which refuses a bad path before anything is sent and turns error statuses into errors labelled
 * with the path.
 */
#include "http/rest_request.hpp"

#include <gtest/gtest.h>

#include "support/fake_http_client.hpp"
#include "support/fake_service.hpp"
#include "support/printers.hpp"
#include "support/test_context.hpp"

namespace folimar {
namespace {

using json::Json;

TEST(RestUrl, PathsAndQueries) {
    // A pair without a value is left out, and values are percent-encoded, space as %20 and & as
    // %26.
    const std::vector<FormPair> query = {{"page", "2"}, {"q", std::nullopt}, {"title", "a b&c"}};
    const std::vector<FormPair> none = {{"q", std::nullopt}};
    const std::string host = "https://folimar.com";
    EXPECT_EQ(*rest_url(host, "books", {}), host + "/books");
    EXPECT_EQ(*rest_url(host, "", {}), host + "/");
    EXPECT_EQ(*rest_url(host, "/a//b", {}), host + "/a//b");
    EXPECT_EQ(*rest_url(host, "/books.json", query), host + "/books.json?page=2&title=a%20b%26c");
    // A query already in the path is kept, and the pairs follow after an &.
    EXPECT_EQ(*rest_url(host, "search?x=1", query), host + "/search?x=1&page=2&title=a%20b%26c");
    EXPECT_EQ(*rest_url(host, "/books.json", none), host + "/books.json");
    // A protocol-relative path, an absolute URL, a colon-slash-slash anywhere and a backslash are
    // each refused as a usage error.
    for (const std::string path : {"//evil.com/x", "https://evil.com/x", "/a://b", "a\\b"}) {
        SCOPED_TRACE(path);
        auto refused = rest_url(host, path, {});
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), usage_error(path + " isn't a path on https://folimar.com."));
    }
}

TEST(RestRequest, RefusedPathSendsNothingAndStatusesBecomeErrorsLabelledWithThePath) {
    auto client = std::make_unique<testing::FakeHttpClient>();
    auto* fake = client.get();
    testing::TestContext run(std::move(client));
    EXPECT_FALSE(rest_request(run.context, "GET", "//evil.com", {}, NoBody{}).has_value());
    EXPECT_TRUE(fake->requests.empty());

    fake->answer(404, R"({"error":"Not found"})");
    auto missing = rest_request(run.context, "GET", "books/x.json", {}, NoBody{});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message, "Not found: books/x.json");
    EXPECT_EQ(fake->requests.at(0).url, "http://127.0.0.1:1/books/x.json");
}

TEST(RestRequest, SuccessGivesTheWholeReply) {
    testing::FakeService service;
    testing::ScriptedResponse created = testing::json_response({{"id", 7}}, 201);
    // Retry-After is read even on a success and handed back in the reply.
    created.headers = {{"Retry-After", "4"}};
    service.on("POST", "/books.json", created);
    testing::TestContext run(make_http_client(), service.url());
    const std::vector<FormPair> query = {{"draft", "true"}};
    auto reply = rest_request(run.context, "POST", "/books.json", query, JsonBody{Json{{"title", "T"}}});
    ASSERT_TRUE(reply.has_value()) << reply.error().message;
    EXPECT_EQ(reply->status, 201);
    EXPECT_EQ(reply->retry_after, 4u);
    EXPECT_EQ(reply->body, (Json{{"id", 7}}));
    EXPECT_EQ(service.requests().at(0).target, "/books.json?draft=true");
    EXPECT_EQ(service.requests().at(0).json(), (Json{{"title", "T"}}));
}

}  // namespace
}  // namespace folimar
