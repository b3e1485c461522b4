#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "http/http_client.hpp"
#include "base/result.hpp"
#include "json/json.hpp"

namespace folimar {

// The outcome of one HTTP exchange that got an answer.
struct Reply {
    std::uint16_t status = 0;
    std::uint64_t retry_after = 10;  // seconds
    // Null for an empty or HTML body, the parsed value for a JSON body, a
    // JSON string holding the text for any other body.
    json::Json body;
};

// Seconds from the first "retry-after" header: an unsigned decimal number,
// blanks around it and one "+" allowed; 10 when absent or unreadable.
std::uint64_t read_retry_after(std::span<const HttpHeader> headers);

// True when the first "content-type" header is visible ASCII and contains
// "text/html" (case-sensitive).
bool is_html(std::span<const HttpHeader> headers);

// The body value of a text that was read whole.
json::Json body_value(std::string_view text, bool html);

// Turns an answer into a Reply. Invalid UTF-8 is replaced in a text/*
// answer and makes the body unreadable in any other. An unreadable body
// (also: over the size limit, cut off, timed out) fails a 2xx answer with
// "Couldn't read the answer from {host}: {why}" (General); with any other
// status the body is null and the status speaks for itself.
Result<Reply> read_reply(HttpResponse response, std::string_view host);

}  // namespace folimar
