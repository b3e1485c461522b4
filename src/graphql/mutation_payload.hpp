#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "json/json.hpp"
#include "json/record_reader.hpp"

namespace folimar::graphql {

// One entry of a payload's "errors".
struct PayloadError {
    std::vector<std::string> messages;
};

// What every mutation answers: "OK", or a code such as "UNAUTHORIZED",
// "FORBIDDEN" or "NOT_FOUND", with the service's messages.
struct MutationPayload {
    std::string status;
    std::optional<std::vector<PayloadError>> errors;  // null or absent: none
};

// Reads the two payload fields into a mutation's own payload record; the
// entries of "errors" are records named errors_record_name.
void read_payload_fields(json::RecordReader& record, MutationPayload& payload,
                         std::string_view errors_record_name);

// Reads a payload record that holds only status and errors.
Result<MutationPayload, std::string> read_mutation_payload(const json::Json& value,
                                                           std::string_view record_name);

// {"status": ..., "errors": [{"messages": [...]}, ...]}, "errors" left out
// when the payload has none.
json::Json payload_to_json(const MutationPayload& payload);
json::Json payload_status_to_json(std::string_view status);
json::Json payload_messages_to_json(const PayloadError& error);

// Every string in the "messages" of every object in "errors", in order;
// anything of another shape is passed over.
std::vector<std::string> iter_payload_messages(const json::Json& payload);

// Passes when the status is exactly "OK". Otherwise fails with the
// service's messages joined with "; ", or the fallback when there are none;
// Auth for "UNAUTHORIZED" and "FORBIDDEN", NotFound for "NOT_FOUND",
// General for anything else. Never a hint.
Status check_payload(const MutationPayload& payload, std::string_view fallback);

// The fallback texts of the mutations.
inline constexpr std::string_view create_coupon_fallback = "Folimar didn't create the coupon.";
inline constexpr std::string_view update_coupon_fallback = "Folimar didn't update the coupon.";
inline constexpr std::string_view publish_fallback = "Folimar didn't start the publish.";
inline constexpr std::string_view preview_fallback = "Folimar didn't start the preview.";
// "Couldn't {verb} {slug}." for unpublish, retire and close.
std::string state_change_fallback(std::string_view verb, std::string_view slug);
// "Couldn't create the {type}." with the product type in lower case.
std::string create_product_fallback(std::string_view product_type);

}  // namespace folimar::graphql
