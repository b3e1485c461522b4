#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"
#include "context/context.hpp"

namespace folimar::commands::books {

// The id of the author's book with this slug, which the mutations on one
// book take. Fails with "Book not found: {slug}" (NotFound) for a missing
// book or one of another author, and with the request's and answer's
// errors. Prints nothing.
Result<std::string> fetch_book_id(Context& context, std::string_view slug);

}  // namespace folimar::commands::books
