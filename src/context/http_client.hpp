#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "context/result.hpp"

namespace folimar {

struct HttpHeader {
    std::string name;
    std::string value;
};

// A request body produced while the request is being sent, so a large file
// never sits in memory whole.
class BodyStream {
public:
    virtual ~BodyStream() = default;
    // Gives the number of bytes written into the buffer (0 at the end), or a
    // description of why the body can't go on.
    virtual Result<std::size_t, std::string> read(std::span<char> buffer) = 0;
};

struct HttpRequest {
    std::string method;
    std::string url;
    std::vector<HttpHeader> headers;  // sent in this order
    std::string body;                 // sent when stream is null
    BodyStream* stream = nullptr;     // borrowed; its length is in the headers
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
};

// No answer arrived: name resolution, connection, TLS, sending, or time-out.
struct TransportError {
    bool timed_out = false;
    std::string detail;
};

// One exchange with an HTTP server. Every status comes back as a response;
// redirects are not followed.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual Result<HttpResponse, TransportError> send(const HttpRequest& request) = 0;
};

struct HttpClientSettings {
    std::string user_agent;
};

// Builds the real client. Proxy settings come from the live environment.
std::unique_ptr<HttpClient> make_http_client(const HttpClientSettings& settings);

}  // namespace folimar
