/*
 * Builds a request body; "variables" is set even when null, so the key is always sent.
 */
#include "graphql/graphql_request.hpp"

namespace folimar::graphql {

json::Json to_json(const GraphqlRequest& request) {
    json::Json body = json::Json::object();
    body["operationName"] = request.operation_name;
    body["query"] = request.query;
    body["variables"] = request.variables;
    return body;
}

}  // namespace folimar::graphql
