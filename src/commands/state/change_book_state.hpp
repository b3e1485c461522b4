#pragma once

#include <cstdint>
#include <string>

#include "base/result.hpp"
#include "cli/args/books.hpp"
#include "context/context.hpp"

namespace folimar::commands::state {

// What `unpublish`, `retire` and `close` do to a book.
enum class BookStateChange : std::uint8_t { unpublish = 0, retire = 1, close = 2 };

// The question put before the change, with the slug in it.
std::string confirmation_question(BookStateChange change, std::string_view slug);

// Asks the user to type the slug (unless --yes), looks the book up, sends
// the change, waits for a retire to finish, and says "{slug} is now
// {state}." on stderr, or prints {"slug", "state"} with --json.
//
// Fails, before any request, with "{question} Pass --yes to confirm when
// there's no terminal to ask on." (Usage) and "Cancelled." (General); then
// with the lookup's errors ("Book not found: {slug}"), the mutation's and
// its payload's ("Couldn't {verb} {slug}." when it gives no message), and
// the retire wait's.
Status change_book_state(Context& context, BookStateChange change, cli::StateArgs args);

}  // namespace folimar::commands::state
