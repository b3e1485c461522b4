/*
 * Checks http_status_error, which turns an HTTP status, a decoded JSON body, the request path and
 * a retry delay in seconds into the CommandError a command reports: a message, an optional hint
 * and a kind. One table walks through the status families and body shapes. It shows when the
 * server's own text replaces the stock message and how several error texts are joined.
 */
#include "http/http_status_error.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"

namespace folimar {
namespace {

using json::Json;

TEST(HttpStatusError, TableOfStatusesAndBodies) {
    const std::string key_hint =
        "Run `folimar login`, or check FOLIMAR_API_KEY. A key stops working when a new one is generated.";
    const std::string slug_hint(SLUG_HINT);
    struct Row {
        std::uint16_t status;
        Json body;
        CommandError expected;
    };
    // Across the rows, a 403 or 429 takes the body's text over the stock message. A 404 keeps its
    // stock text only for an exact "Not found". A 5xx appends the text after the stock one. Other
    // refusals fall back to "refused the request" when no text is found. In the long 400 row,
    // "error" is kept untrimmed and joined with "; " to the string entries and message fields of
    // "errors". A non-string message is dumped with sorted keys, and numbers, nulls, arrays and
    // entries without a message are dropped.
    const std::vector<Row> rows = {
        {401, Json{{"error", "Expired"}}, {"Folimar didn't accept the API key.", key_hint, ErrorKind::auth}},
        {403, Json{{"error", "Membership lapsed"}}, {"Membership lapsed", std::nullopt, ErrorKind::auth}},
        {403,
         nullptr,
         {"This API key can't do that. The API needs a Scrivane membership or above, and an active account.",
          std::nullopt, ErrorKind::auth}},
        {404, Json{{"error", "Not found"}}, {"Not found: books/x.json", slug_hint, ErrorKind::not_found}},
        {404, Json{{"error", "not found"}}, {"not found", slug_hint, ErrorKind::not_found}},
        {404, nullptr, {"Not found: books/x.json", slug_hint, ErrorKind::not_found}},
        {405,
         Json{{"error", "No"}},
         {"Folimar doesn't accept that request at books/x.json.", std::nullopt, ErrorKind::general}},
        {429, nullptr, {"Rate limited by Folimar.", "Try again in 10 seconds.", ErrorKind::rate_limited}},
        {429, Json("  Slow down  "), {"Slow down", "Try again in 10 seconds.", ErrorKind::rate_limited}},
        {500,
         nullptr,
         {"Folimar had a problem with that request (HTTP 500).", std::nullopt, ErrorKind::general}},
        {503,
         Json{{"error", "Maintenance"}},
         {"Folimar had a problem with that request (HTTP 503). Maintenance", std::nullopt,
          ErrorKind::general}},
        {422,
         Json{{"errors", Json::array({{{"message", "Title is taken"}}})}},
         {"Title is taken", std::nullopt, ErrorKind::general}},
        {422, nullptr, {"Folimar refused the request (HTTP 422).", std::nullopt, ErrorKind::general}},
        {302, Json(" \n\t "), {"Folimar refused the request (HTTP 302).", std::nullopt, ErrorKind::general}},
        {400,
         Json{{"error", 5}, {"errors", "text"}},
         {"Folimar refused the request (HTTP 400).", std::nullopt, ErrorKind::general}},
        {400,
         *json::parse(
             R"({"error":" first ","errors":["second",{"message":"third"},{"message":{"b":1,"a":[1]}},)"
             R"({"text":"none"},7,null,["x"]]})"),
         {" first ; second; third; {\"a\":[1],\"b\":1}", std::nullopt, ErrorKind::general}},
        // Empty texts count as details, but details that join to nothing are none.
        {400,
         Json{{"error", ""}},
         {"Folimar refused the request (HTTP 400).", std::nullopt, ErrorKind::general}},
        {400, Json{{"error", ""}, {"errors", {"x"}}}, {"; x", std::nullopt, ErrorKind::general}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.status) + " " + row.body.dump());
        // The path names the missing resource in the 404 messages, and the 10 reappears as "Try
        // again in 10 seconds." in both 429 rows.
        EXPECT_EQ(http_status_error(row.status, row.body, "books/x.json", 10), row.expected);
    }
}

}  // namespace
}  // namespace folimar
