#pragma once

#include "base/result.hpp"
#include "cli/args/books.hpp"
#include "context/context.hpp"

namespace folimar::commands::books {

// `folimar books create`: refuses --writing-mode github without
// --github-repo (Usage, before any request), then creates the book with
// create_product and gives its result.
Status create_book(Context& context, cli::CreateBookArgs args);

}  // namespace folimar::commands::books
