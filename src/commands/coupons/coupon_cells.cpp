/*
 * Builds the text cells that the coupon table and the coupon view share, each from a coupon JSON
 * object. Every lookup goes through value_at, so a missing key or a value that isn't an object
 * counts as null. Each cell then falls back to a default instead of failing.
 */
#include "commands/coupons/coupon_cells.hpp"

#include <optional>

#include "output/print.hpp"

namespace folimar::commands::coupons {

using json::Json;

const Json& value_at(const Json& object, std::string_view key) {
    // This is static so the returned reference stays valid after the call, because callers hold on
    // to it as a reference.
    static const Json null_value = nullptr;
    if (!object.is_object()) return null_value;
    const auto found = object.find(key);
    return found == object.end() ? null_value : *found;
}

std::string coupon_date_cell(const Json& coupon, std::string_view key) {
    const Json& value = value_at(coupon, key);
    return output::date_cell(value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt);
}

std::string coupon_uses_cell(const Json& coupon, std::string_view separator) {
    std::string uses = output::cell_text(value_at(coupon, "numUses"));
    const Json& max = value_at(coupon, "maxUses");
    // The unsigned check comes before the signed one, so an unsigned count is read as unsigned. A
    // negative maxUses such as -1 adds nothing, and the cell is then numUses alone.
    if (max.is_number_unsigned()) {
        uses += separator;
        uses += std::to_string(max.get<std::uint64_t>());
    } else if (max.is_number_integer() && max.get<std::int64_t>() >= 0) {
        uses += separator;
        uses += std::to_string(max.get<std::int64_t>());
    }
    return uses;
}

std::string coupon_status_cell(const Json& coupon) {
    const Json& suspended = value_at(coupon, "suspended");
    return suspended.is_boolean() && suspended.get<bool>() ? "suspended" : "active";
}

}  // namespace folimar::commands::coupons
