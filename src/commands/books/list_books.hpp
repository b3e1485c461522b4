#pragma once

#include <optional>

#include "base/result.hpp"
#include "cli/args/books.hpp"
#include "context/context.hpp"

namespace folimar::commands::books {

// `folimar books` and `books list`: the account's books in the service's
// order, published, unpublished, stealthed then retired (or the one list
// of `state`), each slug once, as a table or a JSON array on stdout.
//
// Fails with the request's and answer's errors, the messages of any GraphQL
// error (General, even with data), and "Folimar didn't accept the API
// key." (Auth) when the service names no user.
Status list_books(Context& context, std::optional<cli::BookState> state);

}  // namespace folimar::commands::books
