#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "json/json.hpp"

namespace folimar::commands::coupons {

// The package a coupon price is for.
struct CliCouponFieldsPackageDiscountsPackage {
    std::string id;
    std::string slug;
};

// One package price of a coupon.
struct CliCouponFieldsPackageDiscounts {
    std::optional<double> discounted_price;
    std::optional<std::int64_t> book_credits;
    std::optional<std::int64_t> course_credits;
    std::optional<CliCouponFieldsPackageDiscountsPackage> package;
};

// One coupon as the CliCouponFields fragment selects it. Timestamps are
// kept exactly as the service wrote them.
struct CliCouponFields {
    std::string id;
    std::string coupon_code;
    std::string created_at;
    std::optional<std::string> start_date;
    std::optional<std::string> end_date;
    std::optional<std::int64_t> max_uses;  // absent: no limit
    std::optional<std::int64_t> num_uses;
    std::optional<std::string> note;
    std::optional<bool> suspended;
    std::vector<CliCouponFieldsPackageDiscounts> package_discounts;
};

// Reads one coupon from an answer; gives the reader's message at the first
// field that doesn't fit.
Result<CliCouponFields, std::string> read_coupon_fields(const json::Json& value);

// The coupon JSON object every coupon is shown from: all ten keys, absent
// values null, prices as floating-point numbers (null when not finite).
json::Json coupon_to_json(const CliCouponFields& coupon);

}  // namespace folimar::commands::coupons
