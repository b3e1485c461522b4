/*
 * Declares the definer and reader pairs of `sales`, and of `readers` with its two subcommands.
 */
#pragma once

#include "cli/args/sales.hpp"
#include "cli/definitions/shared.hpp"

namespace folimar::cli::definitions {

// `sales`: a book's purchases, by page or all of them.
Command& define_sales_args(Command& command);
Read<SalesArgs> read_sales_args(ArgMatches& matches);

// `readers`: `emails` and `interested`, one of them required.
Command& define_readers_args(Command& command);
Read<ReadersArgs> read_readers_args(ArgMatches& matches);

Command& define_emails(Command& command);
Read<Emails> read_emails(ArgMatches& matches);

Command& define_interested(Command& command);
Read<Interested> read_interested(ArgMatches& matches);

}  // namespace folimar::cli::definitions
