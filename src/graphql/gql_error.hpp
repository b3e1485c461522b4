#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/command_error.hpp"
#include "base/result.hpp"
#include "json/json.hpp"

namespace folimar::graphql {

// The hint of every error that means this program and the service's API
// have drifted apart.
inline constexpr std::string_view UPDATE_HINT =
    "This folimar and Folimar's API don't match. Run `folimar update` to get the latest version.";

// One entry of a GraphQL answer's "errors".
struct GqlError {
    std::string message;
    std::vector<json::Json> path;  // field names and list positions; empty when absent
    json::Json extensions;         // null when absent
};

// Reads an entry from an object by key, or from an array holding message,
// path and extensions (one to three elements). Gives the reader's message
// when it doesn't fit (no message, a null path, ...).
Result<GqlError, std::string> read_gql_error(const json::Json& value);

// Reads the value of "errors": an array whose every entry reads; one bad
// entry fails the whole list.
Result<std::vector<GqlError>, std::string> read_gql_errors(const json::Json& value);

// The messages of the errors in order, joined with "; ".
std::string join_messages(const std::vector<GqlError>& errors);

// The error for an answer that isn't an object or has no "data": "Folimar's
// API doesn't support this request: {messages}" with UPDATE_HINT when an
// error has a string extensions.code, else "Folimar couldn't run the
// request: {messages}"; "no reason given" stands in for no messages.
CommandError graphql_errors_error(const std::vector<GqlError>& errors);

// True when the message, ASCII letters lowered, contains "not found" or
// "not authorized".
bool says_missing(std::string_view message);

}  // namespace folimar::graphql
