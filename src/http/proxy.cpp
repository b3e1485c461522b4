/*
 * Reads proxy settings through an injectable environment lookup, picks a proxy by URL scheme, and
 * strips proxy credentials from the HTTP library's error text. read_proxy_environment is the only
 * function here that calls the lookup; the other two work on the ProxyEnvironment it returns.
 */
#include "http/proxy.hpp"

#include <cstdlib>
#include <initializer_list>

#include "text/unicode.hpp"

namespace folimar {
namespace {

std::string first_set(const EnvLookup& lookup, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::optional<std::string> value = lookup(name);
        // An empty value counts as unset, so the next name is tried; if no name has a value the
        // result is empty.
        if (value && !value->empty()) return std::move(*value);
    }
    return {};
}

}  // namespace

ProxyEnvironment read_proxy_environment(const EnvLookup& lookup) {
    ProxyEnvironment proxies;
    // ALL_PROXY and all_proxy come first, so they take precedence over the scheme's own variables.
    proxies.https = first_set(lookup, {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy"});
    proxies.http = first_set(lookup, {"ALL_PROXY", "all_proxy", "HTTP_PROXY", "http_proxy"});
    proxies.no_proxy = first_set(lookup, {"NO_PROXY", "no_proxy"});
    return proxies;
}

std::optional<std::string> process_env(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable gives nullopt; one set to empty gives an empty string, which first_set
    // skips.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string_view proxy_for_url(const ProxyEnvironment& proxies, std::string_view url) {
    // Without "://" the whole URL is compared as the scheme, so "example.com" gets no proxy.
    const std::string scheme = text::ascii_lower(url.substr(0, url.find("://")));
    if (scheme == "https") return proxies.https;
    if (scheme == "http") return proxies.http;
    return {};
}

std::string library_failure_text(std::string_view text, const ProxyEnvironment& proxies) {
    std::string shown(text::trim_end(text));
    for (const std::string_view proxy : {std::string_view(proxies.http), std::string_view(proxies.https)}) {
        const auto scheme_end = proxy.find("://");
        const std::size_t start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
        // The last "@" ends the user-info: a password may hold an unencoded
        // one, and cutting too much from a message is harmless.
        const auto at = proxy.rfind('@');
        if (at == std::string_view::npos || at <= start) continue;
        const std::string user_info(proxy.substr(start, at + 1 - start));
        for (auto found = shown.find(user_info); found != std::string::npos;
             found = shown.find(user_info, found)) {
            shown.erase(found, user_info.size());
        }
    }
    return shown;
}

}  // namespace folimar
