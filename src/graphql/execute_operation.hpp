#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "context/context.hpp"
#include "graphql/documents.hpp"
#include "graphql/gql_error.hpp"
#include "graphql/operations.hpp"
#include "json/json.hpp"

namespace folimar::graphql {

// What an operation's answer held, before the operation's rule judges it.
template <class Data>
struct GqlResponse {
    std::vector<GqlError> errors;  // in answer order; empty when absent or unreadable
    std::optional<Data> data;      // absent when "data" was null
};

// The answer's errors and its "data" value (null when null).
struct RawAnswer {
    std::vector<GqlError> errors;
    json::Json data;
};

// Builds the request, posts it and reads the answer's "errors"; fails with
// post_graphql's errors, or graphql_errors_error when the answer isn't an
// object or has no "data".
Result<RawAnswer> fetch_answer(Context& context, std::string_view operation_name, std::string_view document,
                               json::Json variables);

// "Couldn't read Folimar's answer: {reason}" with UPDATE_HINT (General).
CommandError unreadable_answer_error(std::string_view reason);

// "Folimar's answer had no data." (General unless an operation says
// otherwise).
CommandError no_data_error(ErrorKind kind = ErrorKind::general);

// The errors' messages joined with "; ", no hint.
CommandError errors_error(const std::vector<GqlError>& errors, ErrorKind kind = ErrorKind::general);

template <class Read>
using ResponseDataOf = typename std::invoke_result_t<Read, const json::Json&>::value_type;

// Runs one operation: sends the whole document with the operation's name
// and variables (an object, or null when it has none), and reads "data" with
// read_data, a reader of the operation's ResponseData giving Result<Data,
// std::string>. A "data" that doesn't fit fails with unreadable_answer_error
// before any error is looked at. The operation then finishes the response
// with its NotFoundRule (apply_rule) or take_response_data.
template <class Read>
Result<GqlResponse<ResponseDataOf<Read>>> execute_operation(Context& context, std::string_view operation_name,
                                                            std::string_view document, json::Json variables,
                                                            Read read_data) {
    FOLIMAR_TRY_ASSIGN(RawAnswer answer,
                       fetch_answer(context, operation_name, document, std::move(variables)));
    GqlResponse<ResponseDataOf<Read>> response{std::move(answer.errors), std::nullopt};
    if (!answer.data.is_null()) {
        auto data = read_data(answer.data);
        if (!data) return fail(unreadable_answer_error(data.error()));
        response.data = std::move(*data);
    }
    return response;
}

// The same for one of the program's own operations, sent with its whole
// embedded document.
template <class Read>
Result<GqlResponse<ResponseDataOf<Read>>> execute_operation(Context& context, const Operation& operation,
                                                            json::Json variables, Read read_data) {
    return execute_operation(context, operation.name, document(operation.document), std::move(variables),
                             std::move(read_data));
}

// The ending of an operation without a NotFoundRule: any error fails (even
// with data), then null data fails; kind is General unless the operation
// says otherwise.
template <class Data>
Result<Data> take_response_data(GqlResponse<Data> response, ErrorKind kind = ErrorKind::general) {
    if (!response.errors.empty()) return fail(errors_error(response.errors, kind));
    if (!response.data) return fail(no_data_error(kind));
    return std::move(*response.data);
}

}  // namespace folimar::graphql
