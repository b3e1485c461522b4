#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace folimar {

// The proxies that the environment asks for, read once when the HTTP client
// is built.
struct ProxyEnvironment {
    std::string http;      // for http:// URLs; empty when there is none
    std::string https;     // for https:// URLs; empty when there is none
    std::string no_proxy;  // the hosts that bypass the proxy, as NO_PROXY writes them

    friend bool operator==(const ProxyEnvironment&, const ProxyEnvironment&) = default;
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// Reads ALL_PROXY, all_proxy, then HTTPS_PROXY, https_proxy for https and
// HTTP_PROXY, http_proxy for http, the first set and non-empty one winning;
// the exceptions from NO_PROXY, else no_proxy.
ProxyEnvironment read_proxy_environment(const EnvLookup& lookup);

// The live process environment, for the real client.
std::optional<std::string> process_env(const char* name);

// Gives the proxy for the URL by its scheme; empty for none.
std::string_view proxy_for_url(const ProxyEnvironment& proxies, std::string_view url);

// The HTTP library's description of a failure, fit for a message: trailing
// white space trimmed, and the user-info (name and password) of each proxy
// removed wherever the text shows it, so a proxy appears as its URL alone.
std::string library_failure_text(std::string_view text, const ProxyEnvironment& proxies);

}  // namespace folimar
