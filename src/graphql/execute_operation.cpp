/*
 * Sends an operation as a GraphQL request, splits the answer into its errors and its data, and
 * builds the command errors that an operation's ending reports: unreadable data, missing data, or
 * the answer's own errors.
 */
#include "graphql/execute_operation.hpp"

#include "graphql/graphql_request.hpp"
#include "graphql/post_graphql.hpp"

namespace folimar::graphql {

Result<RawAnswer> fetch_answer(Context& context, std::string_view operation_name, std::string_view document,
                               json::Json variables) {
    const GraphqlRequest request{std::string(document), std::string(operation_name), std::move(variables)};
    FOLIMAR_TRY_ASSIGN(json::Json answer, post_graphql(context, to_json(request)));
    RawAnswer raw;
    if (answer.is_object()) {
        // Unreadable errors count as none: the data, or its absence, still
        // tells what happened.
        if (const auto errors = answer.find("errors"); errors != answer.end()) {
            if (auto read = read_gql_errors(*errors)) raw.errors = std::move(*read);
        }
    }
    // An answer that isn't an object, or has no "data", fails here, so later readers always get a
    // data value, possibly null; whatever errors were read shape the message.
    if (!answer.is_object() || !answer.contains("data")) return fail(graphql_errors_error(raw.errors));
    raw.data = std::move(answer["data"]);
    return raw;
}

CommandError unreadable_answer_error(std::string_view reason) {
    return CommandError{"Couldn't read Folimar's answer: " + std::string(reason), std::string(UPDATE_HINT),
                        ErrorKind::general};
}

CommandError no_data_error(ErrorKind kind) {
    return CommandError{"Folimar's answer had no data.", std::nullopt, kind};
}

// Unlike graphql_errors_error, adds no prefix and no hint.
CommandError errors_error(const std::vector<GqlError>& errors, ErrorKind kind) {
    return CommandError{join_messages(errors), std::nullopt, kind};
}

}  // namespace folimar::graphql
