#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string_view>

#include "context/context.hpp"
#include "http/reply.hpp"
#include "http/request_body.hpp"
#include "base/result.hpp"
#include "http/url_encoding.hpp"

namespace folimar {

// Sends a request to a path on the context's host, with the query pairs
// percent-encoded after "?" (or "&" when the path already has a query), and
// gives the whole reply of a 2xx answer.
//
// Fails with "{path} isn't a path on {host}." (Usage) for a path holding
// "://" or a backslash or starting with "//", before anything is sent; with
// the errors of send_request; and with http_status_error (labelled with the
// path as passed) for any status outside 200 to 299.
Result<Reply> rest_request(Context& context, std::string_view method, std::string_view path,
                           std::span<const FormPair> query, RequestBody body,
                           std::optional<std::chrono::seconds> time_out = std::nullopt);

// The URL that rest_request sends to, or the path error.
Result<std::string> rest_url(std::string_view host, std::string_view path, std::span<const FormPair> query);

}  // namespace folimar
