#include "commands/products/lookups.hpp"

#include <optional>
#include <utility>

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

auto id_record_reader(std::string record_name) {
    return [record_name = std::move(record_name)](const Json& value) -> Result<IdRecord, std::string> {
        RecordReader record(value, record_name);
        IdRecord found;
        record.field("id", found.id);
        return record.finish(std::move(found));
    };
}

// The answer's data: one required field holding one optional id record,
// such as shared.language or org.publisher.
struct Lookup {
    std::optional<IdRecord> found;
};

auto lookup_reader(std::string top, std::string top_record, std::string inner, std::string inner_record) {
    return [=](const Json& value) -> Result<Lookup, std::string> {
        const auto read_top = [&](const Json& top_value) -> Result<Lookup, std::string> {
            RecordReader record(top_value, top_record);
            Lookup lookup;
            record.field(inner, lookup.found, id_record_reader(inner_record));
            return record.finish(std::move(lookup));
        };
        RecordReader record(value, "ResponseData");
        Lookup lookup;
        record.field(top, lookup, read_top);
        return record.finish(std::move(lookup));
    };
}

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
    FOLIMAR_TRY_ASSIGN(auto response, graphql::execute_operation(
                                          context, graphql::operations::language, Json{{"code", code}},
                                          lookup_reader("shared", "CliLanguageShared", "language",
                                                        "CliLanguageSharedLanguage")));
    // A code the service can't look up is the user's to fix, like one it
    // doesn't know.
    FOLIMAR_TRY_ASSIGN(Lookup lookup, graphql::take_response_data(std::move(response), ErrorKind::usage));
    if (!lookup.found) return fail(no_language_error(code));
    return std::move(lookup.found->id);
}

Result<std::string> fetch_publisher_id(Context& context, std::string_view slug) {
    FOLIMAR_TRY_ASSIGN(auto response,
                       graphql::execute_operation(
                           context, graphql::operations::publisher, Json{{"slug", slug}},
                           lookup_reader("org", "CliPublisherOrg", "publisher", "CliPublisherOrgPublisher")));
    FOLIMAR_TRY_ASSIGN(
        IdRecord publisher,
        graphql::apply_rule(graphql::NotFoundRule::publisher(std::string(slug)), std::move(response),
                            [](Lookup& lookup) { return std::move(lookup.found); }));
    return std::move(publisher.id);
}

}  // namespace folimar::commands::products
