/*
 * Builds the self-update client and performs its GETs, turning transport failures and bad
 * responses into short texts. fetch_bytes checks the transport error first, then the status, the
 * body limit, the body time-out and the body error, in that order. A 404, for example, reports its
 * status even when its body also failed.
 */
#include "update/update_client.hpp"

#include <algorithm>
#include <limits>

namespace folimar::update {

UpdateClient build_update_client(std::uint64_t time_out_seconds) {
    // Far beyond any real wait, and safe to turn into milliseconds.
    constexpr std::uint64_t longest = std::numeric_limits<std::uint32_t>::max();
    // Example: a time-out of 2^64 − 1 seconds is capped at 4294967295 seconds, whose milliseconds
    // still fit in 64 bits.
    return {make_http_client(), std::chrono::seconds(std::min(time_out_seconds, longest))};
}

Result<std::string, std::string> fetch_bytes(UpdateClient& client, std::string_view url) {
    HttpRequest request;
    request.method = "GET";
    request.url = std::string(url);
    request.time_out = client.time_out;
    request.max_body_bytes = client.max_body_bytes;

    auto response = client.http->send(request);
    if (!response) {
        const TransportError& error = response.error();
        // The time-out is checked before the cause, so a timed-out request always reports
        // "timeout: global".
        if (error.kind == TransportError::Kind::timed_out) return Unexpected(std::string("timeout: global"));
        switch (error.cause) {
            case TransportError::Cause::host_not_found:
                return Unexpected(std::string("host not found"));
            case TransportError::Cause::connection_failed:
                return Unexpected(std::string("connection failed"));
            case TransportError::Cause::other:
                break;
        }
        return Unexpected(error.detail);
    }
    // Any status of 400 or above fails with its code, whatever the body holds.
    if (response->status >= 400) return Unexpected("http status: " + std::to_string(response->status));
    if (response->body_over_limit) {
        return Unexpected("the response body is larger than request limit: " +
                          std::to_string(client.max_body_bytes));
    }
    if (response->body_timed_out) return Unexpected(std::string("timeout: global"));
    if (response->body_error) return Unexpected(std::move(*response->body_error));
    return std::move(response->body);
}

}  // namespace folimar::update
