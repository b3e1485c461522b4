#pragma once

#include "base/result.hpp"
#include "cli/args/books.hpp"
#include "context/context.hpp"

namespace folimar::commands::books {

// `folimar books`: lists the books without a subcommand or with `list`,
// shows one with `view`, creates one with `create`; gives that operation's
// result.
Status run_books(Context& context, cli::BooksArgs args);

}  // namespace folimar::commands::books
