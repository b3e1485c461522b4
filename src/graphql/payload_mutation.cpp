/*
 * Reads a mutation's payload from two levels down in the answer's data and turns it into a pass or
 * a fail. run_payload_mutation sends the operation through execute_operation with read_payload_at
 * as the data reader. It then takes the data out of the response and leaves the verdict to
 * check_payload.
 */
#include "graphql/payload_mutation.hpp"

#include "graphql/answer_records.hpp"
#include "graphql/execute_operation.hpp"
#include "json/record_reader.hpp"

namespace folimar::graphql {

Result<MutationPayload, std::string> read_payload_at(const json::Json& data, std::string_view operation_name,
                                                     PayloadPath path) {
    const std::string outer_record = record_name(operation_name, {path.outer});
    const std::string payload_record = record_name(operation_name, {path.outer, path.field});

    const auto read_payload = [&payload_record](const json::Json& value) {
        return read_mutation_payload(value, payload_record);
    };
    const auto read_outer = [&](const json::Json& value) {
        json::RecordReader record(value, outer_record);
        MutationPayload payload;
        // The payload is read straight into the outer record's result, so the outer level yields
        // the MutationPayload itself rather than a wrapper.
        record.field(path.field, payload, read_payload);
        return record.finish(std::move(payload));
    };
    json::RecordReader record(data, "ResponseData");
    MutationPayload payload;
    record.field(path.outer, payload, read_outer);
    return record.finish(std::move(payload));
}

Status run_payload_mutation(Context& context, const Operation& operation, json::Json variables,
                            PayloadPath path, std::string_view fallback) {
    const auto read = [&operation, path](const json::Json& data) {
        return read_payload_at(data, operation.name, path);
    };
    FOLIMAR_TRY_ASSIGN(auto response, execute_operation(context, operation, std::move(variables), read));
    // A response with GraphQL errors or no data fails here, before check_payload sees any payload.
    FOLIMAR_TRY_ASSIGN(const MutationPayload payload, take_response_data(std::move(response)));
    return check_payload(payload, fallback);
}

}  // namespace folimar::graphql
