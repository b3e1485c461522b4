/*
 * Sends one GraphQL request and sorts the HTTP status into either the answer's body or an error.
 */
#include "graphql/post_graphql.hpp"

#include <string>

#include "build_settings.hpp"
#include "http/http_status_error.hpp"
#include "http/send_request.hpp"

namespace folimar::graphql {

Result<json::Json> post_graphql(Context& context, json::Json request) {
    const RequestBody body = JsonBody{std::move(request)};
    FOLIMAR_TRY_ASSIGN(Reply reply, send_request(context, "POST", context.graphql_url, body));
    // Any 2xx status, not only 200, passes the body through unchanged.
    if (reply.status >= 200 && reply.status <= 299) return std::move(reply.body);
    // 404 and 405 mean the URL reaches no GraphQL endpoint at all, so they get their own message
    // in place of the generic status error.
    if (reply.status == 404 || reply.status == 405) {
        CommandError error = general_error("Folimar has no GraphQL API at " + context.graphql_url +
                                           " (HTTP " + std::to_string(reply.status) + ").");
        if (context.host != build::default_host) {
            error.hint =
                "For a development server, point FOLIMAR_GRAPHQL_URL (or --graphql-url) at its Rails port.";
        }
        return fail(std::move(error));
    }
    return fail(http_status_error(reply.status, reply.body, "GraphQL", reply.retry_after));
}

}  // namespace folimar::graphql
