#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "context/context.hpp"
#include "http/reply.hpp"
#include "http/request_body.hpp"
#include "base/result.hpp"

namespace folimar {

inline constexpr std::chrono::seconds default_time_out{60};
// The book-file upload's time-out.
inline constexpr std::chrono::seconds upload_time_out{900};

// Sends one request to the service and gives its answer, whatever the
// status. Resolves the API key on first use and keeps it in the context;
// adds the bearer and client headers; streams a multipart file from disk;
// waits and sends again (at most twice) on a 429 whose Retry-After is below
// 66 seconds, with a status line on stderr.
//
// Fails with the key resolution's error; "Couldn't read {path}: {error}"
// for an upload file; "Couldn't reach {host}: {detail}" when no answer
// arrives ("the request timed out" after time_out, 60 s when absent); "Not
// a valid request URL: {url}" (Usage) for a URL the client can't send; a
// key holding a control character; and, for a 2xx answer whose body can't
// be read, "Couldn't read the answer from {host}: {why}".
Result<Reply> send_request(Context& context, std::string_view method, std::string_view url,
                           const RequestBody& body,
                           std::optional<std::chrono::seconds> time_out = std::nullopt);

}  // namespace folimar
