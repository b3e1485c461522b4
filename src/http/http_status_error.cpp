/*
 * Turns an HTTP answer whose status is outside 200 to 299 into a CommandError whose message, hint
 * and kind depend on the status. details pulls the service's own wording out of the decoded body.
 * http_status_error then picks a fixed text for the status and puts that wording in place of it,
 * or after it, when there is any. status_error only bundles the three parts.
 */
#include "http/http_status_error.hpp"

#include <string>
#include <vector>

#include "text/join.hpp"
#include "text/unicode.hpp"

namespace folimar {
namespace {

// What the service said, in its own words.
std::string details(const json::Json& body) {
    // Collected in body order: a bare string body, or else "error" and then each usable entry of
    // "errors".
    std::vector<std::string> found;
    if (body.is_string()) {
        // A body that is only white space adds nothing, so the caller's fixed texts apply.
        const std::string_view trimmed = text::trim(body.get_ref<const std::string&>());
        if (!trimmed.empty()) found.emplace_back(trimmed);
    } else if (body.is_object()) {
        if (const auto error = body.find("error"); error != body.end() && error->is_string()) {
            found.push_back(error->get<std::string>());
        }
        if (const auto errors = body.find("errors"); errors != body.end() && errors->is_array()) {
            for (const json::Json& entry : *errors) {
                if (entry.is_string()) {
                    found.push_back(entry.get<std::string>());
                } else if (entry.is_object()) {
                    const auto message = entry.find("message");
                    // An entry object without "message" is skipped; a non-string message such as
                    // 42 is kept as its compact JSON text "42".
                    if (message == entry.end()) continue;
                    found.push_back(message->is_string() ? message->get<std::string>()
                                                         : json::compact(*message));
                }
            }
        }
    }
    // Example: {"error":"Bad","errors":["x",{"message":"y"}]} gives "Bad; x; y"; with nothing
    // found the result is an empty string.
    return text::join(found, "; ");
}

CommandError status_error(std::string message, std::optional<std::string> hint, ErrorKind kind) {
    return CommandError{std::move(message), std::move(hint), kind};
}

}  // namespace

CommandError http_status_error(std::uint16_t status, const json::Json& body, std::string_view label,
                               std::uint64_t retry_after) {
    const std::string said = details(body);
    const std::string code = std::to_string(status);
    switch (status) {
        // 401 never shows the service's wording, and 405 never does either; 403, 404 and 429 use
        // it in place of their fixed text.
        case 401:
            return status_error(
                "Folimar didn't accept the API key.",
                "Run `folimar login`, or check FOLIMAR_API_KEY. A key stops working when a new one is "
                "generated.",
                ErrorKind::auth);
        case 403:
            return status_error(
                said.empty() ? "This API key can't do that. The API needs a Scrivane membership or above, "
                               "and an active account."
                             : said,
                std::nullopt, ErrorKind::auth);
        case 404:
            // A bare "Not found" from the service is replaced too, so the label "/books/abc" gives
            // "Not found: /books/abc".
            return status_error(
                said.empty() || said == "Not found" ? "Not found: " + std::string(label) : said,
                std::string(SLUG_HINT), ErrorKind::not_found);
        case 405:
            return status_error("Folimar doesn't accept that request at " + std::string(label) + ".",
                                std::nullopt, ErrorKind::general);
        case 429:
            // The hint uses retry_after as passed, so 30 gives "Try again in 30 seconds."
            return status_error(said.empty() ? "Rate limited by Folimar." : said,
                                "Try again in " + std::to_string(retry_after) + " seconds.",
                                ErrorKind::rate_limited);
        default:
            break;
    }
    // A 5xx status appends the service's words after the fixed text, as in "... (HTTP 502).
    // Upstream down"; any other status, such as 400 or 409, uses them instead of the fixed text.
    if (status >= 500) {
        return status_error(
            "Folimar had a problem with that request (HTTP " + code + ")." + (said.empty() ? "" : " " + said),
            std::nullopt, ErrorKind::general);
    }
    return status_error(said.empty() ? "Folimar refused the request (HTTP " + code + ")." : said,
                        std::nullopt, ErrorKind::general);
}

}  // namespace folimar
