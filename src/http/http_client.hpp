#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace folimar {

struct HttpHeader {
    std::string name;
    std::string value;

    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

// Gives the value of the first header of that name (names match regardless
// of case), or nothing.
std::optional<std::string_view> find_header(std::span<const HttpHeader> headers, std::string_view name);

// Trims spaces and tabs, the blanks allowed around a header value.
std::string_view trim_blanks(std::string_view text);

// A request body produced while the request is being sent, so a large file
// never sits in memory whole. It gives exactly size() bytes.
class BodyStream {
public:
    virtual ~BodyStream() = default;
    virtual std::uint64_t size() const = 0;
    // Gives the number of bytes written into the buffer (0 only at the end),
    // or a description of why the body can't go on.
    virtual Result<std::size_t, std::string> read(std::span<char> buffer) = 0;
};

struct HttpRequest {
    std::string method;
    std::string url;
    std::vector<HttpHeader> headers;  // sent in this order, after the client's own
    std::string body;                 // sent when stream is null
    BodyStream* stream = nullptr;     // borrowed for the call
    std::chrono::milliseconds time_out{std::chrono::seconds(60)};
    std::size_t max_body_bytes = 10 * 1024 * 1024;
};

struct HttpResponse {
    std::uint16_t status = 0;
    std::vector<HttpHeader> headers;  // as received, in order
    std::string body;                 // what was read, never more than the limit
    // Why the body could not be read whole (over the limit, cut off, timed
    // out); absent when it was read to its end.
    std::optional<std::string> body_error;
    // Which of those cut the body short, for callers that word it themselves.
    bool body_over_limit = false;
    bool body_timed_out = false;
};

// Why no answer arrived.
struct TransportError {
    enum class Kind : std::uint8_t {
        refused,    // the request can't be built (a URL it can't take, a control character in a header)
        timed_out,  // the time-out passed before the answer's headers arrived
        failed,     // name resolution, connection, TLS or sending failed
    };
    Kind kind = Kind::failed;
    std::string detail;
    // For `failed`: the step that failed, when it was one of these.
    enum class Cause : std::uint8_t { other, host_not_found, connection_failed };
    Cause cause = Cause::other;
};

// One exchange with an HTTP server over HTTP/1.1. Every status comes back as
// a response; redirects are not followed.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual Result<HttpResponse, TransportError> send(const HttpRequest& request) = 0;
};

// "folimar-cli/{version} ({os}; {arch})".
std::string client_user_agent();

struct HttpClientSettings {
    std::string user_agent = client_user_agent();
};

// Builds the real client. The proxy variables (ALL_PROXY, HTTPS_PROXY,
// HTTP_PROXY, NO_PROXY, upper or lower case) are read from the live process
// environment here, once.
std::unique_ptr<HttpClient> make_http_client(const HttpClientSettings& settings = {});

}  // namespace folimar
