/*
 * Supplies the client make_http_client returns, whose every send fails without time-out, saying
 * HTTP is unavailable.
 */
#include "context/http_client.hpp"

namespace folimar {
namespace {

// Placeholder until the libcurl client lands.
class UnavailableHttpClient final : public HttpClient {
public:
    Result<HttpResponse, TransportError> send(const HttpRequest&) override {
        return Unexpected(TransportError{false, "HTTP is not available in this build"});
    }
};

}  // namespace

// The settings are not read.
std::unique_ptr<HttpClient> make_http_client(const HttpClientSettings&) {
    return std::make_unique<UnavailableHttpClient>();
}

}  // namespace folimar
