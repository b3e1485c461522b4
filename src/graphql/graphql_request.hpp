#pragma once

#include <string>
#include <string_view>

#include "json/json.hpp"

namespace folimar::graphql {

// The body of every GraphQL request.
struct GraphqlRequest {
    std::string query;           // the whole document that holds the operation
    std::string operation_name;  // selects the operation within the document
    json::Json variables;        // an object, or null for an operation without variables
};

// {"operationName", "query", "variables"}; "variables" is always present.
json::Json to_json(const GraphqlRequest& request);

}  // namespace folimar::graphql
