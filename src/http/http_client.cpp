/*
 * Small helpers shared by the HTTP code: header lookup that ignores case, trimming of header
 * values, and the client's User-Agent text built from the build version and the platform the
 * binary was compiled for.
 */
#include "http/http_client.hpp"

#include "build_settings.hpp"
#include "text/unicode.hpp"

namespace folimar {

std::optional<std::string_view> find_header(std::span<const HttpHeader> headers, std::string_view name) {
    const std::string wanted = text::ascii_lower(name);
    for (const HttpHeader& header : headers) {
        // Names are lowered on each comparison and the first match in list order wins, so a
        // repeated header gives its first value.
        if (text::ascii_lower(header.name) == wanted) return header.value;
    }
    return std::nullopt;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string client_user_agent() {
#if defined(_WIN32)
    constexpr const char* os = "windows";
#elif defined(__APPLE__)
    constexpr const char* os = "macos";
#else
    constexpr const char* os = "linux";
#endif
#if defined(__x86_64__) || defined(_M_X64)
    constexpr const char* arch = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    constexpr const char* arch = "aarch64";
#else
    constexpr const char* arch = "unknown";
#endif
    // An ARM build for macOS gives "folimar-cli/{version} (macos; aarch64)"; any architecture
    // outside the two listed is reported as unknown.
    return std::string("folimar-cli/") + build::version + " (" + os + "; " + arch + ")";
}

}  // namespace folimar
