/*
 * Sends one coupon mutation and checks its payload. Three nested readers walk the answer from data
 * to author to the mutation's payload field. Each reader names its record, so a reader message
 * says where the shape went wrong. execute_operation runs the request with read_data, and
 * take_response_data takes the read data out of the response. check_payload then judges the
 * payload's status, using the mutation's fallback text when a refusal gives no reason.
 */
#include "commands/coupons/coupon_mutation.hpp"

#include <utility>

#include "graphql/execute_operation.hpp"
#include "graphql/mutation_payload.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::coupons {

using json::Json;
using json::RecordReader;

Status send_coupon_mutation(Context& context, const CouponMutation& mutation, Json variables) {
    const auto read_payload = [&](const Json& value) {
        return graphql::read_mutation_payload(value, mutation.payload_record);
    };
    const auto read_author = [&](const Json& value) {
        RecordReader record(value, mutation.author_record);
        graphql::MutationPayload payload;
        record.field(mutation.payload_field, payload, read_payload);
        return record.finish(std::move(payload));
    };
    const auto read_data = [&](const Json& value) {
        RecordReader record(value, "ResponseData");
        graphql::MutationPayload payload;
        record.field("author", payload, read_author);
        return record.finish(std::move(payload));
    };
    FOLIMAR_TRY_ASSIGN(auto response, graphql::execute_operation(context, mutation.operation,
                                                                 std::move(variables), read_data));
    FOLIMAR_TRY_ASSIGN(const graphql::MutationPayload payload,
                       graphql::take_response_data(std::move(response)));
    return graphql::check_payload(payload, mutation.fallback);
}

}  // namespace folimar::commands::coupons
