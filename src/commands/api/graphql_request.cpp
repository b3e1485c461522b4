/*
 * Builds and sends the request of `api graphql`. The query comes from the argument, a file or
 * stdin, and the variables come from the -f and -F pairs. An optional operation name is added,
 * then the whole answer is printed as JSON. query_text and typed_value resolve "@" and "-" inputs
 * through read_input before graphql_variables and run_graphql assemble the request.
 */
#include "commands/api/graphql_request.hpp"

#include <string>

#include "context/argument_text.hpp"
#include "graphql/post_graphql.hpp"
#include "output/print.hpp"

namespace folimar::commands::api {
namespace {

using json::Json;

// QUERY as typed, "@path" for a file's text, "-" (or "@-") for stdin.
Result<std::string> query_text(System& system, const std::string& query) {
    // The "@" is cut off, so "@-" passes "-" to read_input and reads stdin just like a bare "-".
    if (query.starts_with('@')) return read_input(system, std::string_view(query).substr(1));
    if (query == "-") return read_input(system, "-");
    return query;
}

Result<Json> typed_value(System& system, const std::string& value) {
    if (value.starts_with('@')) {
        FOLIMAR_TRY_ASSIGN(std::string text, read_input(system, std::string_view(value).substr(1)));
        return Json(std::move(text));
    }
    // A -F value that isn't JSON, such as hello, falls back to the string "hello", while "42"
    // becomes the number 42.
    if (auto parsed = json::parse(value)) return std::move(*parsed);
    return Json(value);
}

}  // namespace

Result<Json> graphql_variables(System& system, const cli::GraphqlArgs& args) {
    Json variables = Json::object();
    // Raw fields are set first so that a -F of the same key, assigned later, overwrites them.
    for (const auto& [key, value] : args.raw_fields) variables[key] = value;
    for (const auto& [key, value] : args.fields) {
        FOLIMAR_TRY_ASSIGN(variables[key], typed_value(system, value));
    }
    return variables;
}

Status run_graphql(Context& context, const cli::GraphqlArgs& args) {
    FOLIMAR_TRY_ASSIGN(std::string query, query_text(context.system, args.query));
    FOLIMAR_TRY_ASSIGN(Json variables, graphql_variables(context.system, args));
    Json request{{"query", std::move(query)}, {"variables", std::move(variables)}};
    if (args.operation_name) request["operationName"] = *args.operation_name;

    FOLIMAR_TRY_ASSIGN(const Json answer, graphql::post_graphql(context, std::move(request)));
    output::print_json(output::stdout_writer(context.system), answer);
    if (answer.is_object()) {
        const auto errors = answer.find("errors");
        if (errors != answer.end() && errors->is_array() && !errors->empty()) {
            return fail(general_error("The response has errors."));
        }
    }
    return {};
}

}  // namespace folimar::commands::api
