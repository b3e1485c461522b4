#pragma once

#include "context/context.hpp"
#include "base/result.hpp"
#include "json/json.hpp"

namespace folimar::graphql {

// POSTs the request as JSON to the context's GraphQL URL and gives the
// answer's body (null for an empty or HTML body, a JSON string for a body
// that isn't JSON) when the status is 2xx.
//
// Fails with the errors of send_request; "Folimar has no GraphQL API at
// {url} (HTTP {status})." for 404 and 405 (with a hint about the GraphQL URL
// when the host isn't the default one); http_status_error labelled
// "GraphQL" for any other status outside 200 to 299.
Result<json::Json> post_graphql(Context& context, json::Json request);

}  // namespace folimar::graphql
