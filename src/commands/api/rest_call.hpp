#pragma once

#include <string_view>
#include <vector>

#include "cli/args/api.hpp"
#include "context/context.hpp"
#include "http/request_body.hpp"
#include "base/result.hpp"

namespace folimar::commands::api {

// What `api PATH` sends: the method, the query pairs and the body.
struct RestCall {
    std::string_view method;
    std::vector<FormPair> query;
    RequestBody body;
};

// The method is -X, else POST with --input or fields, else GET. Fields go
// in the query of a GET, in a form body otherwise unless --input gives a
// JSON body (which then wins). Fails with "{input} isn't valid JSON."
// (Usage) and with the errors of reading --input.
Result<RestCall> plan_rest_call(System& system, const cli::RestArgs& args);

// Sends the request and prints the answer: a text body as it is, anything
// else as JSON.
Status run_rest(Context& context, const cli::RestArgs& args);

}  // namespace folimar::commands::api
