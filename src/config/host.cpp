/*
 * Validates and canonicalizes host addresses and tells local hosts apart. normalize_host picks a
 * scheme, lower-cases the authority and checks its characters. It requires https for every host
 * except the three local names, using host_of to separate the host from a port.
 */
#include "config/host.hpp"

#include <algorithm>

#include "context/context.hpp"
#include "text/unicode.hpp"

namespace folimar::config {
namespace {

// The host of an authority: a bracketed IPv6 address with its brackets, or
// the part before the port.
std::string_view host_of(std::string_view authority) {
    // "[::1]:8080" gives "[::1]", an unclosed "[::1" is returned whole, and "example.com:443"
    // gives "example.com".
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        return close == std::string_view::npos ? authority : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

// This is checked over the whole authority, port included, so user info, percent signs or any
// other character make the host invalid.
bool is_host_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == ':' || c == '[' || c == ']';
}

}  // namespace

Result<std::string> normalize_host(std::string_view text) {
    std::string_view cleaned = text::trim(text);
    while (cleaned.ends_with('/')) cleaned.remove_suffix(1);

    std::string scheme;
    std::string_view rest = cleaned;
    if (const auto separator = cleaned.find("://"); separator != std::string_view::npos) {
        scheme = text::ascii_lower(cleaned.substr(0, separator));
        rest = cleaned.substr(separator + 3);
    } else {
        // Decided before lower-casing: "LOCALHOST" is not taken for local.
        const bool local = is_local_name(cleaned.substr(0, cleaned.find(':'))) || cleaned.starts_with("[::1]");
        scheme = local ? "http" : "https";
    }

    const std::string authority = text::ascii_lower(rest.substr(0, rest.find('/')));
    const std::string_view host = host_of(authority);
    const auto invalid = usage_error("Not a valid host: " + std::string(cleaned));
    // Empty input reaches here with an empty host and fails.
    if (host.empty() || !std::all_of(authority.begin(), authority.end(), is_host_character)) return fail(invalid);

    if (scheme == "http") {
        if (!is_local_name(host)) {
            return fail(usage_error("Use https:// for " + authority + ". Plain http is only allowed for localhost."));
        }
    } else if (scheme != "https") {
        return fail(invalid);
    }
    return scheme + "://" + authority;
}

bool is_local_host(std::string_view url) {
    const std::string authority = host_id(url);
    return is_local_name(host_of(authority));
}

bool is_local_name(std::string_view host) { return host == "localhost" || host == "127.0.0.1" || host == "[::1]"; }

}  // namespace folimar::config
