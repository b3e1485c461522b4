#pragma once

#include "cli/args/books.hpp"
#include "cli/definitions/shared.hpp"

namespace folimar::cli::definitions {

// `books`: its three subcommands, its own `--state`, and no subcommand once
// `--state` is given.
Command& define_books_args(Command& command);
Read<BooksArgs> read_books_args(ArgMatches& matches);

Command& define_list_args(Command& command);
Read<ListArgs> read_list_args(ArgMatches& matches);

Command& define_view(Command& command);
Read<View> read_view(ArgMatches& matches);

Command& define_create_book_args(Command& command);
Read<CreateBookArgs> read_create_book_args(ArgMatches& matches);

// `unpublish`, `retire` and `close`.
Command& define_state_args(Command& command);
Read<StateArgs> read_state_args(ArgMatches& matches);

}  // namespace folimar::cli::definitions
