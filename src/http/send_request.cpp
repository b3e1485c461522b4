/*
 * Sends one logical request with the API key, retrying when the service rate-limits it.
 * send_request resolves the key once per Context, then calls send_once in a loop. Each attempt
 * encodes the body afresh, so a multipart upload reopens its file, and sets the headers before
 * calling context.http. Transport failures become CommandErrors; answers go to read_reply. A 429
 * is retried at most twice, and only when the asked wait is 65 seconds or less, sleeping through
 * context.system.
 */
#include "http/send_request.hpp"

#include <memory>
#include <string>

#include "build_settings.hpp"
#include "config/api_key.hpp"
#include "http/multipart_stream.hpp"
#include "output/print.hpp"

namespace folimar {
namespace {

constexpr int max_retries = 2;
constexpr std::uint64_t longest_retry_wait = 65;

// The key once per run: resolved by the first request, then kept.
Result<std::string> api_key(Context& context) {
    // The key is resolved on the first call and stored in the context; later calls skip the
    // lookup.
    if (!context.api_key) {
        FOLIMAR_TRY_ASSIGN(config::ResolvedKey resolved, config::resolve_api_key(context));
        context.api_key = std::move(resolved.key);
    }
    for (const unsigned char c : *context.api_key) {
        // Tab is allowed; any other byte below 0x20, or DEL, would break the Authorization header
        // line, and the check runs on every call, a stored key included.
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            return fail({"The API key holds a control character, so it can't be sent.",
                         "Run `folimar login` with the key again, or check FOLIMAR_API_KEY.",
                         ErrorKind::auth});
        }
    }
    return *context.api_key;
}

// The encoded body of one attempt, with the headers that describe it.
struct EncodedBody {
    std::optional<std::string> content_type;
    std::string bytes;
    // Set only for a multipart body, whose bytes then stay empty.
    std::unique_ptr<MultipartStream> stream;
};

Result<EncodedBody> encode(const RequestBody& body) {
    struct Encoder {
        Result<EncodedBody> operator()(const NoBody&) const { return EncodedBody{}; }
        Result<EncodedBody> operator()(const JsonBody& json_body) const {
            return EncodedBody{"application/json", json::compact(json_body.value), nullptr};
        }
        Result<EncodedBody> operator()(const FormBody& form) const {
            return EncodedBody{"application/x-www-form-urlencoded", encode_pairs(form.pairs), nullptr};
        }
        Result<EncodedBody> operator()(const MultipartBody& multipart) const {
            FOLIMAR_TRY_ASSIGN(auto stream, MultipartStream::open(multipart));
            return EncodedBody{stream->content_type(), {}, std::move(stream)};
        }
    };
    return std::visit(Encoder{}, body);
}

Result<Reply> send_once(Context& context, std::string_view method, std::string_view url,
                        const RequestBody& body, const std::string& key, std::chrono::seconds time_out) {
    FOLIMAR_TRY_ASSIGN(EncodedBody encoded, encode(body));
    HttpRequest request;
    request.method = std::string(method);
    request.url = std::string(url);
    request.headers = {
        {"Authorization", "Bearer " + key},
        {"Accept", "application/json"},
        {"X-Client-Platform", "cli"},
        {"X-App-Version", build::version},
    };
    if (encoded.content_type) request.headers.push_back({"Content-Type", *encoded.content_type});
    // Content-Length comes from the stream's size, measured when the file was opened, or from the
    // encoded bytes; NoBody gives "0".
    const std::uint64_t length = encoded.stream ? encoded.stream->size() : encoded.bytes.size();
    request.headers.push_back({"Content-Length", std::to_string(length)});
    request.body = std::move(encoded.bytes);
    // The request holds only a raw pointer; encoded owns the stream until send_once returns, after
    // send has finished.
    request.stream = encoded.stream.get();
    request.time_out = time_out;

    auto response = context.http->send(request);
    if (!response) {
        // A recorded read failure of the upload is reported instead of the transport error, so the
        // message names the file.
        if (encoded.stream && encoded.stream->failure()) return fail(*encoded.stream->failure());
        const TransportError& error = response.error();
        switch (error.kind) {
            case TransportError::Kind::refused:
                return fail(usage_error("Not a valid request URL: " + std::string(url)));
            case TransportError::Kind::timed_out:
                return fail(general_error("Couldn't reach " + context.host + ": the request timed out"));
            case TransportError::Kind::failed:
                return fail(general_error("Couldn't reach " + context.host + ": " + error.detail));
        }
    }
    return read_reply(std::move(*response), context.host);
}

}  // namespace

Result<Reply> send_request(Context& context, std::string_view method, std::string_view url,
                           const RequestBody& body, std::optional<std::chrono::seconds> time_out) {
    FOLIMAR_TRY_ASSIGN(const std::string key, api_key(context));
    // retries counts resends, so there are at most three attempts in all.
    for (int retries = 0;; ++retries) {
        FOLIMAR_TRY_ASSIGN(Reply reply,
                           send_once(context, method, url, body, key, time_out.value_or(default_time_out)));
        // Example: with a wait of 30 the first two 429s each sleep 30 seconds and the third is
        // returned; a wait of 120 is returned at once.
        if (reply.status != 429 || retries >= max_retries || reply.retry_after > longest_retry_wait)
            return reply;
        output::print_status(context.system, "Rate limited by Folimar; retrying in " +
                                                 std::to_string(reply.retry_after) + "s...");
        context.system.sleep(std::chrono::seconds(reply.retry_after));
    }
}

}  // namespace folimar
