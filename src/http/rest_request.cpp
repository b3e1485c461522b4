/*
 * Builds REST URLs on the context's host and sends them through send_request, turning any status
 * outside 200 to 299 into an http_status_error labelled with the path.
 */
#include "http/rest_request.hpp"

#include <string>

#include "http/http_status_error.hpp"
#include "http/send_request.hpp"

namespace folimar {

Result<std::string> rest_url(std::string_view host, std::string_view path, std::span<const FormPair> query) {
    // Anything that could make the URL point off the host is refused: the
    // key goes only to the host it belongs to.
    if (path.find("://") != std::string_view::npos || path.starts_with("//") ||
        path.find('\\') != std::string_view::npos) {
        return fail(usage_error(std::string(path) + " isn't a path on " + std::string(host) + "."));
    }
    std::string url(host);
    if (!path.starts_with('/')) url += '/';
    url += path;
    const std::string encoded = encode_pairs(query);
    if (!encoded.empty()) {
        // A path like "/books?page=2" gets "&" before the encoded pairs; pairs that encode to
        // nothing leave the URL unchanged.
        url += url.find('?') == std::string::npos ? '?' : '&';
        url += encoded;
    }
    return url;
}

Result<Reply> rest_request(Context& context, std::string_view method, std::string_view path,
                           std::span<const FormPair> query, RequestBody body,
                           std::optional<std::chrono::seconds> time_out) {
    FOLIMAR_TRY_ASSIGN(const std::string url, rest_url(context.host, path, query));
    FOLIMAR_TRY_ASSIGN(Reply reply, send_request(context, method, url, body, time_out));
    if (reply.status >= 200 && reply.status <= 299) return reply;
    // A 429 reaches this line only after send_request has stopped retrying it.
    return fail(http_status_error(reply.status, reply.body, path, reply.retry_after));
}

}  // namespace folimar
