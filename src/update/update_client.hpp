#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "http/http_client.hpp"

namespace folimar::update {

// No body the self-update fetches may be larger; release archives stay below.
inline constexpr std::size_t max_download_bytes = 100 * 1024 * 1024;

// The client for everything the self-update fetches: the program's user
// agent, no API key, one whole-request time-out, and any final status of
// 400 or above taken as a failure.
struct UpdateClient {
    std::unique_ptr<HttpClient> http;
    std::chrono::seconds time_out;
    std::size_t max_body_bytes = max_download_bytes;
};

UpdateClient build_update_client(std::uint64_t time_out_seconds);

// GETs the address and gives the whole body, or the failure's text:
// "http status: {code}", "timeout: global", "host not found",
// "connection failed", "the response body is larger than request limit:
// {limit}", or the client's own text.
Result<std::string, std::string> fetch_bytes(UpdateClient& client, std::string_view url);

}  // namespace folimar::update
