#pragma once

#include <string>
#include <vector>

#include "base/result.hpp"
#include "cli/args/sales.hpp"
#include "context/context.hpp"

namespace folimar::commands::sales {

// `folimar readers`: the addresses that readers of one book (emails SLUG)
// or of everything the author published (emails --all [--type KIND]) share,
// or the people waiting for a book who share theirs (interested SLUG).
// Fails with "Give a book's slug, or --all." (Usage) for an emails record
// with both or neither, "Book not found: {slug}" (NotFound), "Folimar
// didn't accept the API key." (Auth) and the errors of the request; prints
// nothing when it fails.
Status run_readers(Context& context, const cli::ReadersArgs& args);

// Prints the addresses in the order received: a JSON array with --json,
// else one per line on stdout and, on a terminal, "{n} reader(s)." on stderr.
void print_reader_emails(Context& context, const std::vector<std::string>& emails);

}  // namespace folimar::commands::sales
