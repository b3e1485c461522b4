/*
 * Resolves a language code or a publisher slug to the service's id. Both lookups send a
 * one-variable query and read the answer with the same reader factory, which returns an optional
 * id record from data.{outer}.{inner}. The language lookup turns a missing record into a usage
 * error. The publisher lookup hands the response to the publisher not-found rule.
 */
#include "commands/products/lookups.hpp"

#include <optional>
#include <utility>

#include "graphql/answer_records.hpp"
#include "graphql/execute_operation.hpp"
#include "graphql/not_found_rule.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::products {
namespace {

using json::Json;
using json::RecordReader;

// A looked-up thing: the language under shared, the publisher under org.
struct IdRecord {
    std::string id;
};

// The reader of a lookup's answer, data.{outer}.{inner}: the id record,
// absent when null.
auto lookup_reader(std::string_view operation_name, std::string_view outer, std::string_view inner) {
    // Each reader builds the id record's name from the operation name and the two path segments,
    // then reads that record's id.
    return [=](const Json& data) {
        const std::string id_record = graphql::record_name(operation_name, {outer, inner});
        return graphql::read_optional_at(data, operation_name, outer, inner,
                                         [&id_record](const Json& value) -> Result<IdRecord, std::string> {
                                             RecordReader record(value, id_record);
                                             IdRecord found;
                                             record.field("id", found.id);
                                             return record.finish(std::move(found));
                                         });
    };
}

// A usage error with a hint, since a wrong code is the user's to fix; e.g. code "xx" gives "No
// language has the code xx.".
CommandError no_language_error(std::string_view code) {
    std::string message = "No language has the code ";
    message.append(code).append(".");
    return CommandError{
        std::move(message),
        "Use its two-letter code, such as en, fr or de, or its three-letter one, such as fil.",
        ErrorKind::usage};
}

}  // namespace

Result<std::string> fetch_language_id(Context& context, std::string_view code) {
    const graphql::Operation& operation = graphql::operations::language;
    FOLIMAR_TRY_ASSIGN(auto response,
                       graphql::execute_operation(context, operation, Json{{"code", code}},
                                                  lookup_reader(operation.name, "shared", "language")));
    // A code the service can't look up is the user's to fix, like one it
    // doesn't know.
    FOLIMAR_TRY_ASSIGN(std::optional<IdRecord> language,
                       graphql::take_response_data(std::move(response), ErrorKind::usage));
    // A null language means the service knows no such code, so this is reported by
    // no_language_error rather than as NotFound.
    if (!language) return fail(no_language_error(code));
    return std::move(language->id);
}

Result<std::string> fetch_publisher_id(Context& context, std::string_view slug) {
    const graphql::Operation& operation = graphql::operations::publisher;
    FOLIMAR_TRY_ASSIGN(auto response,
                       graphql::execute_operation(context, operation, Json{{"slug", slug}},
                                                  lookup_reader(operation.name, "org", "publisher")));
    // The lambda returns the optional as it is, while apply_rule yields a plain IdRecord, so an
    // absent publisher is for the rule to fail.
    FOLIMAR_TRY_ASSIGN(
        IdRecord publisher,
        graphql::apply_rule(graphql::NotFoundRule::publisher(std::string(slug)), std::move(response),
                            [](std::optional<IdRecord>& found) { return std::move(found); }));
    return std::move(publisher.id);
}

}  // namespace folimar::commands::products
