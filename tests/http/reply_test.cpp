/*
 * Tests the pieces that turn a raw HttpResponse into a Reply: reading Retry-After, the HTML check,
 * body decoding, and read_reply's handling of broken bodies by status.
 */
#include "http/reply.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"

namespace folimar {
namespace {

using json::Json;

TEST(RetryAfter, ReadsPlainSecondsOnly) {
    // Only surrounding whitespace and one leading plus are allowed, and the full 64-bit range is
    // read. An overflow, a minus sign, a suffix, an HTTP date or a control byte falls back to 10.
    const std::vector<std::pair<std::optional<std::string>, std::uint64_t>> rows = {
        {"30", 30},
        {" 30 ", 30},
        {"\t7\t", 7},
        {"+5", 5},
        {"0", 0},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", 10},
        {"-5", 10},
        {"", 10},
        {"5s", 10},
        {"++5", 10},
        {"+", 10},
        {"Wed, 21 Oct 2026 07:28:00 GMT", 10},
        {"3\x01", 10},
        {std::nullopt, 10},
    };
    for (const auto& [value, seconds] : rows) {
        SCOPED_TRACE(value.value_or("absent"));
        std::vector<HttpHeader> headers = {{"Content-Type", "application/json"}};
        if (value) headers.push_back({"Retry-After", *value});
        headers.push_back({"retry-after", "99"});  // only the first counts
        // The absent row drops the trailing retry-after, so it has no such header at all and shows
        // the default.
        if (!value) headers.pop_back();
        EXPECT_EQ(read_retry_after(headers), seconds);
    }
}

TEST(ReplyBody, HtmlIsTheFirstContentTypeHoldingTextHtmlExactly) {
    EXPECT_TRUE(is_html(std::vector<HttpHeader>{{"content-type", "text/html; charset=utf-8"}}));
    // The media type is matched case-sensitively, only the first Content-Type is looked at, and
    // extra bytes straight after text/html stop the match.
    EXPECT_FALSE(is_html(std::vector<HttpHeader>{{"Content-Type", "Text/HTML"}}));
    EXPECT_FALSE(is_html(
        std::vector<HttpHeader>{{"Content-Type", "application/json"}, {"Content-Type", "text/html"}}));
    EXPECT_FALSE(is_html(std::vector<HttpHeader>{{"Content-Type", "text/html\xC3\xA9"}}));
    EXPECT_FALSE(is_html({}));
}

TEST(ReplyBody, ValueFollowedByANulByteIsText) {
    // The literal holds 15 bytes including the NUL, so the JSON doesn't fill the whole text and
    // the body is kept as a string.
    const std::string text("{\"a\":1}\0garbage", 15);
    EXPECT_EQ(body_value(text, false), Json(text));
}

TEST(ReplyBody, InvalidUtf8IsReplacedOnlyInText) {
    // A text type, even padded and in capitals, has its invalid bytes replaced with U+FFFD.
    // Without a type, the same bytes fail a 200 and leave a 404 with a null body.
    HttpResponse text{500, {{"Content-Type", " TEXT/plain ; charset=latin1"}}, "caf\xe9", std::nullopt};
    auto reply = read_reply(text, "https://folimar.com");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->body, Json("caf\xEF\xBF\xBD"));

    HttpResponse other{200, {}, "caf\xe9", std::nullopt};
    auto failed = read_reply(other, "https://folimar.com");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(),
              general_error("Couldn't read the answer from https://folimar.com: the answer isn't "
                            "valid UTF-8"));
    other.status = 404;
    EXPECT_TRUE(read_reply(other, "https://folimar.com")->body.is_null());
}

TEST(ReplyBody, ABodyLostInTransitFailsEverySuccessStatus) {
    for (const std::uint16_t status : {200, 201, 204, 299}) {
        // The fourth field carries the transport's complaint. On a 2xx it becomes the error, while
        // other statuses keep their status and Retry-After with a null body.
        HttpResponse lost{status, {}, "", "transfer closed with 5 bytes remaining to read"};
        auto reply = read_reply(lost, "http://localhost:3000");
        ASSERT_FALSE(reply.has_value());
        EXPECT_EQ(reply.error().message,
                  "Couldn't read the answer from http://localhost:3000: transfer closed with 5 bytes "
                  "remaining to read");
    }
    for (const std::uint16_t status : {199, 300, 429, 500}) {
        HttpResponse lost{status, {{"Retry-After", "3"}}, "", "cut off"};
        auto reply = read_reply(lost, "http://localhost:3000");
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->status, status);
        EXPECT_EQ(reply->retry_after, 3u);
        EXPECT_TRUE(reply->body.is_null());
    }
}

}  // namespace
}  // namespace folimar
