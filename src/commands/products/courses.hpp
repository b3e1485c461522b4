#pragma once

#include "base/result.hpp"
#include "cli/args/courses.hpp"
#include "context/context.hpp"

namespace folimar::commands::products {

// `folimar courses create`, `preview SLUG` and `publish SLUG`. Create hands
// the course to create_product; preview and publish look the course up,
// start the build and return at once, without following it. Prints the
// result ({"slug", "success"} with --json, a status line otherwise) and
// nothing of a failure.
Status run_courses(Context& context, cli::CoursesArgs args);

}  // namespace folimar::commands::products
