/*
 * Converts a raw HttpResponse into a Reply holding the status, a Retry-After wait and a
 * JSON-valued body. The header checks share content_type, which accepts only visible ASCII and
 * tabs. read_reply decides whether the body text can be used, fails only when a 2xx body is
 * unreadable, and passes the text to body_value.
 */
#include "http/reply.hpp"

#include <charconv>

#include "text/unicode.hpp"

namespace folimar {
namespace {

constexpr std::uint64_t default_retry_after = 10;

bool is_visible_ascii(std::string_view value) {
    for (const char c : value) {
        // Tab is allowed; other control bytes and every byte above '~', non-ASCII included, reject
        // the value.
        if ((c < ' ' || c > '~') && c != '\t') return false;
    }
    return true;
}

// The first content-type header when it is readable as text.
std::optional<std::string_view> content_type(std::span<const HttpHeader> headers) {
    const auto value = find_header(headers, "content-type");
    if (!value || !is_visible_ascii(*value)) return std::nullopt;
    return value;
}

bool is_text_type(std::span<const HttpHeader> headers) {
    const auto value = content_type(headers);
    if (!value) return false;
    // The media type is the part before the first ';', trimmed and lower-cased, so "Text/Plain;
    // charset=x" counts as text.
    const std::string media_type = text::ascii_lower(trim_blanks(value->substr(0, value->find(';'))));
    return media_type.starts_with("text/");
}

}  // namespace

std::uint64_t read_retry_after(std::span<const HttpHeader> headers) {
    const auto value = find_header(headers, "retry-after");
    if (!value || !is_visible_ascii(*value)) return default_retry_after;
    std::string_view digits = trim_blanks(*value);
    // Example: "+30" and " 30 " give 30, while "-5", "" and a date such as "Wed, ..." give 10.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return default_retry_after;
    std::uint64_t seconds = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    // Trailing characters such as "30s", or a number too large for 64 bits, also fall back to 10.
    if (error != std::errc() || end != digits.data() + digits.size()) return default_retry_after;
    return seconds;
}

bool is_html(std::span<const HttpHeader> headers) {
    const auto value = content_type(headers);
    return value && value->find("text/html") != std::string_view::npos;
}

json::Json body_value(std::string_view text, bool html) {
    // HTML and white-space-only bodies become null without being parsed.
    if (html || text::trim(text).empty()) return nullptr;
    auto parsed = json::parse(text);
    // Text that isn't JSON is kept as a JSON string.
    if (!parsed) return json::Json(std::string(text));
    return std::move(*parsed);
}

Result<Reply> read_reply(HttpResponse response, std::string_view host) {
    Reply reply;
    reply.status = response.status;
    reply.retry_after = read_retry_after(response.headers);
    std::optional<std::string> unreadable = std::move(response.body_error);
    std::string text;
    if (!unreadable) {
        if (text::is_valid_utf8(response.body)) {
            text = std::move(response.body);
        } else if (is_text_type(response.headers)) {
            text = text::replace_invalid_utf8(response.body);
        } else {
            unreadable = "the answer isn't valid UTF-8";
        }
    }
    // A success whose body is lost must not read as an empty answer, which
    // a command would take for "done".
    if (unreadable && reply.status >= 200 && reply.status <= 299) {
        return fail(general_error("Couldn't read the answer from " + std::string(host) + ": " + *unreadable));
    }
    reply.body = body_value(text, is_html(response.headers));
    return reply;
}

}  // namespace folimar
