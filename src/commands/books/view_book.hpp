#pragma once

#include <string_view>

#include "base/result.hpp"
#include "cli/args/books.hpp"
#include "context/context.hpp"
#include "json/json.hpp"

namespace folimar::commands::books {

// "{value} (published: {published})", each the cell text of the object's
// value under that key (a missing key counts as null).
std::string published_pair(const json::Json& book, std::string_view value_key,
                           std::string_view published_key);

// `folimar books view SLUG`: one book as its JSON object (--json) or 16
// detail lines on stdout. Fails with "Book not found: {slug}" (NotFound)
// and the request's and answer's errors, printing nothing.
Status view_book(Context& context, const cli::View& args);

}  // namespace folimar::commands::books
