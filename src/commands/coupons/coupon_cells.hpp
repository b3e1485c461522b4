#pragma once

#include <string>
#include <string_view>

#include "json/json.hpp"

namespace folimar::commands::coupons {

// The cells that the coupons table and the coupon view both make from a
// coupon JSON object. Each reads the object by key: a missing key, or a
// value of another kind, counts as null. None can fail.

// The value under the key, null when the object has none.
const json::Json& value_at(const json::Json& object, std::string_view key);

// date_cell of the key's value when it is a string, else "-".
std::string coupon_date_cell(const json::Json& coupon, std::string_view key);

// "{numUses}{separator}{maxUses}" when maxUses is an integer of 0 or more,
// else cell_text of numUses alone.
std::string coupon_uses_cell(const json::Json& coupon, std::string_view separator);

// "suspended" when suspended is true, else "active".
std::string coupon_status_cell(const json::Json& coupon);

}  // namespace folimar::commands::coupons
