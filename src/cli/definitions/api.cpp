/*
 * Defines and reads `api`, which either runs the `graphql` subcommand or takes a REST path,
 * method, fields and input body on `api` itself. `read_api_args` reads both shapes from the same
 * matches every time. It fills the optional subcommand, then the REST arguments. `update` and its
 * `--check` flag are defined here as well.
 */
#include "cli/definitions/api.hpp"

#include <string>

#include "cli/value_parsers.hpp"

namespace folimar::cli::definitions {
namespace {

// Choices for `--method`, spelled with `name_of`, so the accepted words are the same strings the
// enum gives for each method.
constexpr PossibleValue http_methods[] = {
    {name_of(HttpMethod::get), {}},   {name_of(HttpMethod::post), {}},    {name_of(HttpMethod::put), {}},
    {name_of(HttpMethod::patch), {}}, {name_of(HttpMethod::delete_), {}},
};

// Builds a repeatable KEY=VALUE option whose every value goes through `parse_key_value` during
// parsing. A malformed pair fails as a command-line error, and readers collect the results with
// `many<KeyValue>`.
Arg key_values(std::string_view id, char short_name, std::string_view long_name, std::string_view help) {
    return parser::option(id, long_name, "KEY=VALUE")
        .shorthand(short_name)
        .describe(help)
        .parse_with(parser::custom_value(checked<parse_key_value>))
        .repeatable();
}

std::string_view api_after_help() {
    static const std::string text =
        "Examples:\n"
        "  folimar api graphql '{ identity { currentUser { username } } }'\n"
        "  folimar api graphql 'query($slug: String!) { author { book(slug: $slug) { title } } }' -f "
        "slug=my-book\n"
        "  folimar api /my-book/individual_purchases.json -X GET -f page=2\n"
        "\n"
        "GraphQL schema: " +
        std::string(default_host()) +
        "/help/api/schema.graphql\nREST endpoints: " + std::string(default_host()) + "/help/api";
    return text;
}

}  // namespace

Command& define_api_args(Command& command) {
    command.subcommand(build_subcommand("graphql", define_graphql_args,
                                        "Run a GraphQL query or mutation and print the response"));
    define_rest_args(command);
    // PATH is required for the REST form. `subcommand_waives_required` is what lets `api graphql
    // QUERY` run without one, and the conflict setting refuses REST arguments mixed with
    // `graphql`.
    command.args_conflict_with_subcommands = true;
    command.subcommand_waives_required = true;
    command.after_help = api_after_help();
    return command;
}

Read<ApiArgs> read_api_args(ArgMatches& matches) {
    static constexpr Alternative<ApiAction> alternatives[] = {
        {"graphql", as_alternative<ApiAction, read_graphql_args>},
    };
    ApiArgs args;
    // The subcommand is read first and the REST arguments second, from the same matches. When
    // `graphql` ran, the REST fields come back empty.
    FOLIMAR_TRY_ASSIGN(args.command, read_optional_subcommand(matches, alternatives));
    FOLIMAR_TRY_ASSIGN(args.rest, read_rest_args(matches));
    return args;
}

Command& define_graphql_args(Command& command) {
    command.arg(parser::positional("query", "QUERY")
                    .describe("The query or mutation; @FILE reads it from a file, - from stdin")
                    .require());
    // Inside `graphql`, `-f` is `--raw-field` with id `raw_fields`, while `-F` is `--field` with
    // id `fields`. Both pass through the same key-value parser here, so any typing of `-F` values
    // is not done at this stage.
    command.arg(key_values("raw_fields", 'f', "raw-field", "A string variable, as KEY=VALUE; repeatable"));
    command.arg(key_values(
        "fields", 'F', "field",
        "A typed variable, as KEY=VALUE: true, false, null, numbers and JSON are parsed, @FILE reads "
        "a file"));
    command.arg(text_option("operation_name", "operation-name", "OPERATION_NAME",
                            "Which operation to run, when the query has several"));
    return command;
}

Read<GraphqlArgs> read_graphql_args(ArgMatches& matches) {
    GraphqlArgs args;
    FOLIMAR_TRY_ASSIGN(args.query, matches.one<std::string>("query"));
    FOLIMAR_TRY_ASSIGN(args.raw_fields, matches.many<KeyValue>("raw_fields"));
    FOLIMAR_TRY_ASSIGN(args.fields, matches.many<KeyValue>("fields"));
    FOLIMAR_TRY_ASSIGN(args.operation_name, matches.maybe<std::string>("operation_name"));
    return args;
}

Command& define_rest_args(Command& command) {
    command.arg(parser::positional("path", "PATH")
                    .describe("A REST endpoint, such as /books.json or /my-book/royalties.json")
                    .require());
    command.arg(parser::option("method", "method", "METHOD")
                    .shorthand('X')
                    .describe("The HTTP method (POST when fields or input are given, else GET)")
                    .parse_with(parser::one_of(http_methods, true)));
    // In the REST form, `-f` is `--field` and uses the id `fields`, unlike `graphql`'s `-f`. A
    // request takes either these fields or an `--input` body file, not both.
    command.arg(key_values("fields", 'f', "field",
                           "A form field (a query parameter for GET), as KEY=VALUE; repeatable")
                    .conflicts_with("input"));
    command.arg(
        text_option("input", "input", "FILE", "Send this file as the JSON request body (- for stdin)"));
    return command;
}

Read<RestArgs> read_rest_args(ArgMatches& matches) {
    RestArgs args;
    // Read with `maybe` although the REST definition requires it, because it is absent whenever
    // the `graphql` subcommand was used.
    FOLIMAR_TRY_ASSIGN(args.path, matches.maybe<std::string>("path"));
    FOLIMAR_TRY_ASSIGN(args.method, read_optional_choice<HttpMethod>(matches, "method"));
    FOLIMAR_TRY_ASSIGN(args.fields, matches.many<KeyValue>("fields"));
    FOLIMAR_TRY_ASSIGN(args.input, matches.maybe<std::string>("input"));
    return args;
}

Command& define_update_args(Command& command) {
    command.arg(parser::flag("check", "check").describe("Only say whether there is a newer version"));
    return command;
}

Read<UpdateArgs> read_update_args(ArgMatches& matches) {
    UpdateArgs args;
    FOLIMAR_TRY_ASSIGN(args.check, matches.flag("check"));
    return args;
}

}  // namespace folimar::cli::definitions
