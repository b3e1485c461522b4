/*
 * Reads GraphQL error entries, joins their messages, and picks the wording of a failure from them.
 * An entry needs a message, while a missing path or extensions takes its default.
 */
#include "graphql/gql_error.hpp"

#include "json/record_reader.hpp"
#include "text/join.hpp"
#include "text/unicode.hpp"

namespace folimar::graphql {

Result<GqlError, std::string> read_gql_error(const json::Json& value) {
    GqlError error;
    json::RecordReader record(value, "GqlError");
    record.field("message", error.message);
    record.defaulted("path", error.path);
    record.defaulted("extensions", error.extensions);
    return record.finish(std::move(error));
}

Result<std::vector<GqlError>, std::string> read_gql_errors(const json::Json& value) {
    return json::list_of(read_gql_error)(value);
}

std::string join_messages(const std::vector<GqlError>& errors) {
    std::vector<std::string> messages;
    for (const GqlError& error : errors) messages.push_back(error.message);
    return text::join(messages, "; ");
}

CommandError graphql_errors_error(const std::vector<GqlError>& errors) {
    // An empty list gives "no reason given", so the message never ends at a bare colon.
    const std::string reason = errors.empty() ? "no reason given" : join_messages(errors);
    // Any one error with a string extensions.code is enough for the API-mismatch wording with
    // UPDATE_HINT; a non-string code or an extensions that isn't an object doesn't count.
    for (const GqlError& error : errors) {
        if (!error.extensions.is_object()) continue;
        const auto code = error.extensions.find("code");
        if (code != error.extensions.end() && code->is_string()) {
            return CommandError{"Folimar's API doesn't support this request: " + reason,
                                std::string(UPDATE_HINT), ErrorKind::general};
        }
    }
    return general_error("Folimar couldn't run the request: " + reason);
}

bool says_missing(std::string_view message) {
    // Lowering first lets "Not Found" and "NOT AUTHORIZED" match too.
    const std::string lowered = text::ascii_lower(message);
    return lowered.find("not found") != std::string::npos ||
           lowered.find("not authorized") != std::string::npos;
}

}  // namespace folimar::graphql
