/*
 * Implements HttpClient on libcurl's easy interface, with one handle per client that is reset and
 * reused for every send. send checks the URL and headers first, then sets every option for this
 * request, the proxy included, and runs the transfer. Three callbacks share a Transfer record:
 * on_header rebuilds the final answer's status and headers, on_body fills the body up to the
 * limit, and on_upload pulls a streamed body. The outcome is then sorted into a stream failure, a
 * transfer whose head never finished, or a response whose body_error says why its body is
 * incomplete.
 */
#include <curl/curl.h>

#include <charconv>
#include <cstdio>
#include <limits>
#include <mutex>

#include "http/http_client.hpp"
#include "http/proxy.hpp"
#include "text/unicode.hpp"

namespace folimar {
namespace {

bool is_control(unsigned char c) {
    // Example: newline (0x0a) and DEL (0x7f) count, and so does tab (0x09), which
    // header_is_sendable lets back in for values only.
    return c < 0x20 || c == 0x7f;
}

// A header line that would smuggle a line end (or another control
// character) into the request must never reach the wire.
bool header_is_sendable(const HttpHeader& header) {
    if (header.name.empty()) return false;
    for (const unsigned char c : header.name) {
        // A space or colon in a name would move where the name ends on the wire, so both are
        // refused along with control characters.
        if (is_control(c) || c == ' ' || c == ':') return false;
    }
    for (const unsigned char c : header.value) {
        if (is_control(c) && c != '\t') return false;
    }
    return true;
}

// Checks that libcurl takes the URL as an absolute http(s) URL, and writes
// bytes beyond ASCII as %XX, as a standard client does before sending.
Result<std::string, std::string> prepare_url(std::string_view url) {
    std::string encoded;
    for (const unsigned char c : url) {
        // Spaces and control bytes make the whole URL refused rather than encoded.
        if (is_control(c) || c == ' ')
            return Unexpected(std::string("it holds a space or a control character"));
        if (c < 0x80) {
            encoded += static_cast<char>(c);
        } else {
            char buffer[4];
            // Each byte is encoded on its own: "é" in UTF-8 becomes "%C3%A9". The buffer of 4
            // holds "%XX" and the terminator.
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            encoded += buffer;
        }
    }
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return Unexpected(std::string("out of memory"));
    std::string problem;
    // With no flags, libcurl rejects a URL that doesn't carry its own scheme.
    if (const CURLUcode code = curl_url_set(parsed, CURLUPART_URL, encoded.c_str(), 0); code != CURLUE_OK) {
        problem = curl_url_strerror(code);
    } else {
        char* scheme = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr ||
            (std::string_view(scheme) != "http" && std::string_view(scheme) != "https")) {
            problem = "only http and https URLs can be sent";
        }
        curl_free(scheme);
    }
    curl_url_cleanup(parsed);
    if (!problem.empty()) return Unexpected(std::move(problem));
    // The encoded text is returned, not libcurl's parsed form, so the request goes out as written
    // apart from the %XX escapes.
    return encoded;
}

// What one transfer collects through libcurl's callbacks.
struct Transfer {
    // Borrowed for the call; each Transfer lives only inside one send.
    const HttpRequest& request;
    HttpResponse response;
    // Status of the head being collected, reset at each status line.
    std::uint16_t status = 0;
    // Set only by the blank line that ends a head of status 200 or more; send reads its absence as
    // no answer.
    bool headers_done = false;
    // Set by on_body when the size limit cut the transfer short.
    bool over_limit = false;
    // The BodyStream's failure text, which takes priority over libcurl's own error.
    std::optional<std::string> stream_error;
};

std::string_view without_line_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Keeps the headers of the final answer only: interim 1xx answers start the
// list afresh.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view line = without_line_end(std::string_view(data, size * count));
    // Example: "HTTP/1.1 100 Continue" clears the list and sets 100; the later "HTTP/1.1 200 OK"
    // clears it again and sets 200, so only the final answer's headers remain.
    if (line.starts_with("HTTP/")) {
        transfer.response.headers.clear();
        transfer.headers_done = false;
        transfer.status = 0;
        const auto space = line.find(' ');
        if (space != std::string_view::npos) {
            const std::string_view code = line.substr(space + 1, 3);
            // Reads the three characters after the first space; a code that doesn't parse leaves
            // the status at 0, which never marks the head done.
            std::from_chars(code.data(), code.data() + code.size(), transfer.status);
        }
    } else if (line.empty()) {
        // A blank line after a 1xx head leaves headers_done false, so the real answer's head is
        // still awaited.
        if (transfer.status >= 200) transfer.headers_done = true;
    } else if (line.front() == ' ' || line.front() == '\t') {
        // A line starting with a blank continues the previous header and is joined to it with one
        // space; with no header before it, it is dropped.
        if (!transfer.response.headers.empty()) {
            transfer.response.headers.back().value += ' ';
            transfer.response.headers.back().value += trim_blanks(line);
        }
    } else {
        // A line with no colon is ignored.
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) {
            transfer.response.headers.push_back(
                {std::string(line.substr(0, colon)), std::string(trim_blanks(line.substr(colon + 1)))});
        }
    }
    // Returning the full length tells libcurl the line was consumed; any other count would abort
    // the transfer.
    return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Example: with a 10 MiB limit, 100 bytes short of it already stored and a 200-byte chunk
    // arriving, the whole chunk is refused and none of it is appended.
    if (transfer.response.body.size() + bytes > transfer.request.max_body_bytes) {
        transfer.over_limit = true;
        return 0;  // ends the transfer
    }
    transfer.response.body.append(data, bytes);
    return bytes;
}

std::size_t on_upload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    // stream is set here, since on_upload is installed only when request.stream isn't null.
    auto read = transfer.request.stream->read(std::span<char>(buffer, size * count));
    if (!read) {
        transfer.stream_error = std::move(read).error();
        // Aborting makes curl_easy_perform fail, and send then reports stream_error rather than
        // libcurl's text.
        return CURL_READFUNC_ABORT;
    }
    // The stream's 0 at the end tells libcurl the upload is complete.
    return *read;
}

// Only name resolution and connection failures get a cause of their own; anything else, TLS
// included, is other.
TransportError::Cause failure_cause(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return TransportError::Cause::host_not_found;
        case CURLE_COULDNT_CONNECT:
            return TransportError::Cause::connection_failed;
        default:
            return TransportError::Cause::other;
    }
}

class CurlHttpClient final : public HttpClient {
public:
    // curl_easy_init may give null; send checks for that on every call.
    CurlHttpClient(std::string user_agent, ProxyEnvironment proxies)
        : handle_(curl_easy_init()), user_agent_(std::move(user_agent)), proxies_(std::move(proxies)) {}
    ~CurlHttpClient() override { curl_easy_cleanup(handle_); }
    // Copies are deleted because two clients would clean up the same handle.
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    Result<HttpResponse, TransportError> send(const HttpRequest& request) override {
        using Kind = TransportError::Kind;
        if (handle_ == nullptr) return Unexpected(TransportError{Kind::failed, "libcurl could not start"});
        auto url = prepare_url(request.url);
        // URL problems are reported as refused before any option is set, so a refused request
        // never opens a connection.
        if (!url) return Unexpected(TransportError{Kind::refused, std::move(url).error()});

        curl_slist* headers = nullptr;
        bool has_content_type = false;
        for (const HttpHeader& header : request.headers) {
            if (!header_is_sendable(header)) {
                // The list built so far is freed here, since nothing else owns it yet.
                curl_slist_free_all(headers);
                return Unexpected(TransportError{Kind::refused, "a header holds a control character"});
            }
            // Content-Type is matched regardless of case, so a caller's own header isn't joined by
            // an empty one.
            has_content_type = has_content_type || text::ascii_lower(header.name) == "content-type";
            headers = curl_slist_append(headers, (header.name + ": " + header.value).c_str());
        }
        // Empty values stop libcurl from adding its own: no 100-continue
        // round trip, and no form content type on a body-less POST.
        headers = curl_slist_append(headers, "Expect:");
        if (!has_content_type) headers = curl_slist_append(headers, "Content-Type:");

        // Handed to the callbacks by address, so it must stay in place until curl_easy_perform
        // returns.
        Transfer transfer{request, {}, 0, false, false, std::nullopt};
        // Zero-filled so that an untouched buffer can be told apart from one libcurl wrote an
        // error into.
        char error_text[CURL_ERROR_SIZE] = {};
        CURL* curl = handle_;
        // Keeps the connection cache while dropping every option of the
        // previous request.
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, url->c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        // No redirects are followed, so a 3xx reaches the caller as it came.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent_.c_str());
        // This time-out covers the whole transfer, body included, not only the head.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.time_out.count()));
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
        // Always set, so libcurl never reads the environment on its own (it
        // would skip HTTP_PROXY, and read it later than the client is built).
        const std::string proxy(proxy_for_url(proxies_, *url));
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(curl, CURLOPT_NOPROXY, proxies_.no_proxy.c_str());
        // Keeps a proxy's CONNECT answer out of on_header, so its status line can't be taken for
        // the server's.
        curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

        if (request.stream != nullptr) {
            // The stream's size is declared up front, so libcurl reads exactly size() bytes
            // through on_upload.
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.stream->size()));
            curl_easy_setopt(curl, CURLOPT_READFUNCTION, on_upload);
            curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
            curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
        } else if (request.method == "GET" && request.body.empty()) {
            // A GET with no body is the only plain GET; every other request is set up as a POST,
            // so a body, even an empty one, goes out.
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // libcurl reads the body from request.body in place during the transfer; it doesn't
            // copy it.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        // Other methods keep the POST body setup and only change the verb; a GET with a body was
        // set up as a POST, so its verb is set back to GET here.
        if (request.method != "GET" && request.method != "POST") {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        } else if (request.method == "GET" && (request.stream != nullptr || !request.body.empty())) {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
        }

        const CURLcode code = curl_easy_perform(curl);
        // The header list and the error buffer are unset before the list is freed, so the reused
        // handle keeps no pointer to the freed list or to this frame's buffer.
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
        curl_slist_free_all(headers);

        // A stream failure wins over every other outcome, even a finished head.
        if (transfer.stream_error)
            return Unexpected(TransportError{Kind::failed, std::move(*transfer.stream_error)});
        // libcurl's buffer text is used when it wrote one, otherwise the code's generic text;
        // either is passed through library_failure_text with the proxy settings.
        const std::string detail =
            library_failure_text(error_text[0] != '\0' ? error_text : curl_easy_strerror(code), proxies_);
        // Without a finished head there is no response to return, whatever code came back.
        if (!transfer.headers_done) {
            if (code == CURLE_OPERATION_TIMEDOUT) return Unexpected(TransportError{Kind::timed_out, detail});
            // libcurl takes a connection closed inside the head for a
            // complete answer; without the blank line that ends the head
            // nothing says the server meant that status.
            if (code == CURLE_OK)
                return Unexpected(TransportError{Kind::failed, "the answer ended inside its headers"});
            return Unexpected(TransportError{Kind::failed, detail, failure_cause(code)});
        }
        long status = 0;
        // The status comes from libcurl, not from on_header's own parse.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        transfer.response.status = static_cast<std::uint16_t>(status);
        if (code != CURLE_OK) {
            // After the head, any failure drops the partial body, so body is empty whenever
            // body_error is set; the two flags say whether the limit or the time-out caused it.
            transfer.response.body.clear();
            if (transfer.over_limit) {
                transfer.response.body_error =
                    "the answer is larger than " + std::to_string(request.max_body_bytes) + " bytes";
                transfer.response.body_over_limit = true;
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                transfer.response.body_error = "the request timed out";
                transfer.response.body_timed_out = true;
            } else {
                transfer.response.body_error = detail;
            }
        }
        return std::move(transfer.response);
    }

private:
    CURL* handle_;
    std::string user_agent_;
    ProxyEnvironment proxies_;
};

}  // namespace

std::unique_ptr<HttpClient> make_http_client(const HttpClientSettings& settings) {
    static std::once_flag initialized;
    // call_once makes libcurl's global setup run once, even when clients are built from several
    // threads.
    std::call_once(initialized, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // The proxy variables are read on each make_http_client call and then kept by that client for
    // every send.
    return std::make_unique<CurlHttpClient>(settings.user_agent, read_proxy_environment(process_env));
}

}  // namespace folimar
