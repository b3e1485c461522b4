#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "context/context.hpp"

namespace folimar::commands::products {

// The publisher of self-published courses, looked in when none is named.
inline constexpr std::string_view self_published = "folimar";

// The id of the course with this slug under the publisher (self_published
// when none), both sent as typed. Fails with "Course not found: {slug}"
// (NotFound) when the service says the course is missing or not yours, and
// with the request's and answer's errors; prints nothing.
Result<std::string> fetch_course_id(Context& context, std::string_view slug,
                                    const std::optional<std::string>& publisher);

}  // namespace folimar::commands::products
