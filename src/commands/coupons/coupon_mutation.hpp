#pragma once

#include <string_view>

#include "base/result.hpp"
#include "context/context.hpp"
#include "graphql/operations.hpp"
#include "json/json.hpp"

namespace folimar::commands::coupons {

// One of the two coupon mutations: the operation, the field of author that
// holds its payload, the names of the records on the way (for messages), and
// the text when a refusal gives no reason.
struct CouponMutation {
    const graphql::Operation& operation;
    std::string_view payload_field;   // "newBookCoupon"
    std::string_view author_record;   // "CliCreateCouponAuthor"
    std::string_view payload_record;  // "CliCreateCouponAuthorNewBookCoupon"
    std::string_view fallback;
};

// Sends the mutation with the variables and checks its payload. Any GraphQL
// error fails it (even beside data), then null data; a payload status other
// than "OK" fails as check_payload says.
Status send_coupon_mutation(Context& context, const CouponMutation& mutation, json::Json variables);

}  // namespace folimar::commands::coupons
