#pragma once

#include <cmath>
#include <optional>

#include "json/json.hpp"

namespace folimar::json {

// The value, or null when it is absent.
template <class T>
Json or_null(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// The number, or null when it is absent or not finite: JSON has no NaN or
// infinity.
inline Json finite_or_null(std::optional<double> number) {
    return number && std::isfinite(*number) ? Json(*number) : Json(nullptr);
}

}  // namespace folimar::json
