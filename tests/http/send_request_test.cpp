/*
 * Tests send_request end to end through the real HTTP client. It covers the exact bytes sent, how
 * answers become Reply values, rate-limit retries on the fake clock, size and encoding limits,
 * time-outs, and the checks that refuse a request before it leaves. Exchange uses a FakeService
 * that records parsed requests. The ExchangeBytes tests use a RawHttpServer that replays one
 * scripted answer and keeps the raw request text. Error statuses come back as replies, while
 * unreachable hosts, cut or undecodable success bodies and invalid requests become errors.
 */
#include "http/send_request.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "build_settings.hpp"
#include "support/fake_service.hpp"
#include "support/printers.hpp"
#include "support/raw_http_server.hpp"
#include "support/test_context.hpp"

namespace folimar {
namespace {

using json::Json;
using testing::FakeService;
using testing::json_response;
using testing::RawHttpServer;
using testing::ScriptedResponse;
using testing::TestContext;

// The real client against a loopback service.
struct Exchange : ::testing::Test {
    FakeService service;
    // Declared after service so the server exists before its URL is read here, since members are
    // built in declaration order.
    TestContext run{make_http_client(), service.url()};

    Result<Reply> send(std::string_view method, std::string_view path, const RequestBody& body = NoBody{},
                       std::optional<std::chrono::seconds> time_out = std::nullopt) {
        return send_request(run.context, method, service.url() + std::string(path), body, time_out);
    }
};

// The first request's head as it went out.
std::string raw_head(const RawHttpServer& server) {
    const std::string request = server.requests().at(0);
    // Keeps the head through the blank line that ends it and drops any body.
    return request.substr(0, request.find("\r\n\r\n") + 4);
}

constexpr const char* ok_answer =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";

TEST(ExchangeBytes, HeadersGoOutInOrderWithContentLengthOnEveryRequest) {
    RawHttpServer server(ok_answer);
    TestContext run(make_http_client(), server.url());
    ASSERT_TRUE(send_request(run.context, "GET", server.url() + "/books.json", NoBody{}).has_value());
    // The header order is fixed, and even a GET without a body carries Content-Length: 0.
    EXPECT_EQ(raw_head(server),
              "GET /books.json HTTP/1.1\r\n"
              "Host: 127.0.0.1:" +
                  std::to_string(server.port()) +
                  "\r\n"
                  "User-Agent: folimar-cli/" +
                  build::version +
                  " (linux; x86_64)\r\n"
                  "Authorization: Bearer test-key\r\n"
                  "Accept: application/json\r\n"
                  "X-Client-Platform: cli\r\n"
                  "X-App-Version: " +
                  build::version +
                  "\r\n"
                  "Content-Length: 0\r\n\r\n");
}

TEST(ExchangeBytes, BodiesCarryTheirTypeAndLength) {
    struct Row {
        std::string method;
        RequestBody body;
        std::string headers;  // after X-App-Version
        std::string bytes;
    };
    // JSON keys go out sorted, giving 17 bytes. Form pairs without a value are dropped while an
    // empty value stays as "e=", giving 18 bytes. A form with no pairs left still sends its type
    // with length 0.
    const std::vector<Row> rows = {
        {"POST", NoBody{}, "Content-Length: 0\r\n", ""},
        {"PUT", JsonBody{Json{{"b", 1}, {"a", "x y"}}},
         "Content-Type: application/json\r\nContent-Length: 17\r\n", R"({"a":"x y","b":1})"},
        {"PATCH", FormBody{{{"q", std::nullopt}, {"title", "a b&c"}, {"e", ""}}},
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 18\r\n", "title=a%20b%26c&e="},
        {"DELETE", FormBody{{{"q", std::nullopt}}},
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 0\r\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        RawHttpServer server(ok_answer);
        TestContext run(make_http_client(), server.url());
        ASSERT_TRUE(send_request(run.context, row.method, server.url() + "/x", row.body).has_value());
        const std::string request = server.requests().at(0);
        EXPECT_TRUE(request.starts_with(row.method + " /x HTTP/1.1\r\n")) << request;
        const std::string version_line = std::string("X-App-Version: ") + build::version + "\r\n";
        const auto after = request.find(version_line) + version_line.size();
        EXPECT_EQ(request.substr(after), row.headers + "\r\n" + row.bytes);
    }
}

TEST_F(Exchange, StatusesComeBackAsRepliesAndRedirectsAreNotFollowed) {
    service.on("GET", "/missing", json_response({{"error", "Not found"}}, 404));
    service.on("GET", "/broken", json_response({{"error", "boom"}}, 500));
    ScriptedResponse moved;
    moved.status = 301;
    moved.headers = {{"Location", "/elsewhere"}};
    moved.content_type = "";
    service.on("GET", "/moved", moved);

    auto missing = send("GET", "/missing");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, (Json{{"error", "Not found"}}));
    EXPECT_EQ(send("GET", "/broken")->status, 500);
    auto redirect = send("GET", "/moved");
    ASSERT_TRUE(redirect.has_value());
    EXPECT_EQ(redirect->status, 301);
    // Three requests for three sends: the 301 came back as it was, and /elsewhere was never asked
    // for.
    EXPECT_EQ(service.requests().size(), 3u);
}

TEST_F(Exchange, BodiesBecomeJsonValues) {
    struct Row {
        std::string content_type;
        std::string body;
        Json expected;
    };
    // Empty or blank JSON gives null, and an exact text/html type drops the body. JSON with
    // trailing text stays a string, plain text is kept untrimmed, and an invalid byte becomes
    // U+FFFD.
    const std::vector<Row> rows = {
        {"application/json", "", nullptr},
        {"application/json", " \r\n\t ", nullptr},
        {"application/json", " {\"a\": 1} \n", Json{{"a", 1}}},
        {"text/html; charset=utf-8", "{\"a\": 1}", nullptr},
        {"Text/HTML", "{\"a\": 1}", Json{{"a", 1}}},
        {"application/json", "{\"a\": 1} trailing", Json("{\"a\": 1} trailing")},
        {"text/plain", " word ", Json(" word ")},
        {"text/plain", "bad \xff byte", Json("bad \xEF\xBF\xBD byte")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content_type + " " + row.body);
        ScriptedResponse response;
        response.content_type = row.content_type;
        response.body = row.body;
        service.on("GET", "/body", response);
        auto reply = send("GET", "/body");
        ASSERT_TRUE(reply.has_value()) << reply.error().message;
        EXPECT_EQ(reply->body, row.expected);
    }
}

TEST_F(Exchange, RetryAfterIsReadFromTheAnswer) {
    ScriptedResponse limited = json_response({{"error", "slow down"}}, 429);
    limited.headers = {{"Retry-After", " 99 "}};
    service.on("GET", "/limited", limited);
    auto reply = send("GET", "/limited");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->retry_after, 99u);
    EXPECT_EQ(reply->status, 429);
    // 99 is beyond the longest wait that is retried, so the 429 comes back at once without
    // sleeping.
    EXPECT_TRUE(run.system.sleeps.empty());
}

TEST_F(Exchange, RateLimitsAreRetriedTwiceOnTheFakeClock) {
    ScriptedResponse limited = json_response({{"error", "slow down"}}, 429);
    limited.headers = {{"Retry-After", "1"}};
    service.on("POST", "/limited", limited);
    const auto before = run.system.now();

    auto reply = send("POST", "/limited", JsonBody{Json{{"a", 1}}});
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 429);
    // One request plus two retries, each after the one-second Retry-After, so the fake clock moves
    // two seconds and every attempt resends the same body.
    EXPECT_EQ(service.requests().size(), 3u);
    EXPECT_EQ(run.system.err,
              "Rate limited by Folimar; retrying in 1s...\nRate limited by Folimar; retrying in 1s...\n");
    EXPECT_EQ(run.system.now() - before, std::chrono::seconds(2));
    for (const auto& request : service.requests()) EXPECT_EQ(request.body, R"({"a":1})");
}

TEST_F(Exchange, RetryWaitsOnlyForShortRetryAfter) {
    struct Row {
        std::optional<std::string> retry_after;
        std::size_t attempts;
        std::vector<std::chrono::nanoseconds> sleeps;
    };
    // 65 seconds is the longest wait still retried. A missing header waits the default 10, and the
    // largest value is not waited on. The second scripted answer succeeds, so at most two attempts
    // are made.
    const std::vector<Row> rows = {
        {"65", 2, {std::chrono::seconds(65)}},
        {"66", 1, {}},
        {std::nullopt, 2, {std::chrono::seconds(10)}},
        {"18446744073709551615", 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.retry_after.value_or("absent"));
        FakeService limited_service;
        ScriptedResponse limited = json_response(nullptr, 429);
        if (row.retry_after) limited.headers = {{"Retry-After", *row.retry_after}};
        limited_service.on("GET", "/x", {limited, json_response({{"ok", true}})});
        TestContext limited_run(make_http_client(), limited_service.url());
        auto reply = send_request(limited_run.context, "GET", limited_service.url() + "/x", NoBody{});
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(limited_service.requests().size(), row.attempts);
        EXPECT_EQ(limited_run.system.sleeps, row.sleeps);
    }
}

TEST_F(Exchange, OverlongAndUndecodableBodiesFailOnlyASuccess) {
    ScriptedResponse huge;
    // One byte over the limit of 10485760 bytes.
    huge.body = std::string(10 * 1024 * 1024 + 1, ' ');
    ScriptedResponse binary;
    binary.content_type = "application/octet-stream";
    binary.body = "\xff\xfe";
    const std::string where = "Couldn't read the answer from " + service.url() + ": ";

    service.on("GET", "/huge", huge);
    service.on("GET", "/binary", binary);
    auto too_long = send("GET", "/huge");
    ASSERT_FALSE(too_long.has_value());
    EXPECT_EQ(too_long.error(), general_error(where + "the answer is larger than 10485760 bytes"));
    auto undecodable = send("GET", "/binary");
    ASSERT_FALSE(undecodable.has_value());
    EXPECT_EQ(undecodable.error(), general_error(where + "the answer isn't valid UTF-8"));

    // On a 5xx the same bodies are dropped to null instead of failing the call.
    huge.status = 502;
    binary.status = 503;
    service.on("GET", "/huge", huge);
    service.on("GET", "/binary", binary);
    auto failed_huge = send("GET", "/huge");
    ASSERT_TRUE(failed_huge.has_value());
    EXPECT_EQ(failed_huge->status, 502);
    EXPECT_TRUE(failed_huge->body.is_null());
    EXPECT_TRUE(send("GET", "/binary")->body.is_null());

    // Exactly the limit is still read.
    huge.status = 200;
    // The two quotes bring the body to exactly 10485760 bytes.
    huge.body = "\"" + std::string(10 * 1024 * 1024 - 2, 'a') + "\"";
    service.on("GET", "/huge", huge);
    EXPECT_EQ(send("GET", "/huge")->body.get_ref<const std::string&>().size(), 10u * 1024 * 1024 - 2);
}

TEST(ExchangeBytes, AnswerCutShortFailsASuccess) {
    // Content-Length promises 100 bytes, but only five arrive.
    RawHttpServer server(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"a\":");
    TestContext run(make_http_client(), server.url());
    auto reply = send_request(run.context, "GET", server.url() + "/x", NoBody{});
    ASSERT_FALSE(reply.has_value());
    EXPECT_TRUE(reply.error().message.starts_with("Couldn't read the answer from " + server.url() + ": "))
        << reply.error().message;
}

TEST(ExchangeBytes, TimeOutMidBodyFailsASuccessAndTellsTheTimeOut) {
    // hold_open keeps the connection up, so the one-second time-out expires inside the body and is
    // reported as a read failure.
    RawHttpServer server(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"a\":",
        /*hold_open=*/true);
    TestContext run(make_http_client(), server.url());
    HttpRequest request;
    auto reply = send_request(run.context, "GET", server.url() + "/x", NoBody{}, std::chrono::seconds(1));
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(),
              general_error("Couldn't read the answer from " + server.url() + ": the request timed out"));
}

TEST(ExchangeBytes, TimeOutBeforeTheAnswerNamesTheHost) {
    RawHttpServer server("", /*hold_open=*/true);
    // The context's host differs from the server's URL, and the message names the context's host.
    TestContext run(make_http_client(), "https://folimar.test");
    auto reply = send_request(run.context, "GET", server.url() + "/x", NoBody{}, std::chrono::seconds(1));
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(), general_error("Couldn't reach https://folimar.test: the request timed out"));
}

// An answer whose head never ended is no answer, whatever its status line said.
TEST(ExchangeBytes, HeadCutShortIsNoAnswer) {
    // The cuts stop before the blank line, or after its CR with no LF. Even a 204 status is not
    // accepted.
    for (const char* cut : {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n",
                            "HTTP/1.1 204 No Content\r\n", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r"}) {
        SCOPED_TRACE(cut);
        RawHttpServer server(cut);
        TestContext run(make_http_client(), "https://folimar.test");
        auto reply = send_request(run.context, "DELETE", server.url() + "/x", NoBody{});
        ASSERT_FALSE(reply.has_value()) << reply->body;
        EXPECT_EQ(reply.error(),
                  general_error("Couldn't reach https://folimar.test: the answer ended inside its "
                                "headers"));
    }
}

TEST(ExchangeFailures, NoAnswerNamesTheContextsHost) {
    // Nothing listens on an unused port, so the connection fails. The message must name the
    // context's host and add the library's reason after the colon.
    const std::string url = "http://127.0.0.1:" + std::to_string(testing::unused_port()) + "/api/graphql";
    TestContext run(make_http_client(), "http://localhost:3000");
    auto reply = send_request(run.context, "POST", url, JsonBody{Json::object()});
    ASSERT_FALSE(reply.has_value());
    EXPECT_TRUE(reply.error().message.starts_with("Couldn't reach http://localhost:3000: "))
        << reply.error().message;
    EXPECT_NE(reply.error().message, "Couldn't reach http://localhost:3000: ");
    EXPECT_EQ(reply.error().kind, ErrorKind::general);
    EXPECT_EQ(reply.error().hint, std::nullopt);
}

TEST_F(Exchange, RequestsThatCantBeBuiltAreRefusedBeforeSending) {
    // A space, CR, LF or tab in the URL is refused as a usage error before sending.
    for (const std::string path : {"/a b", "/a\r\nX-Injected: 1", "/tab\there"}) {
        SCOPED_TRACE(path);
        auto reply = send("GET", path);
        ASSERT_FALSE(reply.has_value());
        EXPECT_EQ(reply.error(), usage_error("Not a valid request URL: " + service.url() + path));
    }
    // A key holding a CR LF and a header line fails as an auth error whose message doesn't echo
    // the key.
    run.context.api_key = "key\r\nX-Injected: 1";
    auto reply = send("GET", "/x");
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().kind, ErrorKind::auth);
    EXPECT_EQ(reply.error().message.find("key\r"), std::string::npos);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(Exchange, NonAsciiInTheUrlIsPercentEncoded) {
    service.on("GET", "/b\xC3\xA9", json_response(Json::object()));
    // Each byte above ASCII is sent as %XX in upper-case hex, in the path and the query alike.
    ASSERT_TRUE(send("GET", "/b\xC3\xA9?q=\xC3\xA9").has_value());
    EXPECT_EQ(service.requests().at(0).target, "/b%C3%A9?q=%C3%A9");
}

TEST_F(Exchange, KeyIsResolvedOnceAndKeptOnlyWhenFound) {
    // With no key in the context or the environment, the call fails and the key stays unset, so a
    // later call looks again.
    run.context.api_key.reset();
    auto missing = send("GET", "/x");
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().message.starts_with("Not logged in to 127.0.0.1:"));
    EXPECT_FALSE(run.context.api_key.has_value());
    EXPECT_TRUE(service.requests().empty());

    // The environment key is trimmed and stored on the first success; changing the variable
    // afterwards has no effect.
    run.system.env["FOLIMAR_API_KEY"] = "  env-key \n";
    service.on("GET", "/x", json_response(Json::object()));
    ASSERT_TRUE(send("GET", "/x").has_value());
    run.system.env["FOLIMAR_API_KEY"] = "other-key";
    ASSERT_TRUE(send("GET", "/x").has_value());
    EXPECT_EQ(run.context.api_key, "env-key");
    for (const auto& request : service.requests())
        EXPECT_EQ(request.header("Authorization"), "Bearer env-key");
}

}  // namespace
}  // namespace folimar
