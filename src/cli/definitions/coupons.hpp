/*
 * Declares the definer and reader pairs of `coupons` and its subcommands. Each define_* adds
 * arguments to a Command, and the matching read_* turns that command's ArgMatches back into its
 * record, so each pair must agree on ids.
 */
#pragma once

#include "cli/args/coupons.hpp"
#include "cli/definitions/shared.hpp"

namespace folimar::cli::definitions {

// `coupons`: four subcommands, or its own optional SLUG (not both).
Command& define_coupons_args(Command& command);
Read<CouponsArgs> read_coupons_args(ArgMatches& matches);

Command& define_coupons_list(Command& command);
Read<coupons::List> read_coupons_list(ArgMatches& matches);

Command& define_coupons_view(Command& command);
Read<coupons::View> read_coupons_view(ArgMatches& matches);

Command& define_coupons_create(Command& command);
Read<coupons::CreateArgs> read_coupons_create(ArgMatches& matches);

Command& define_coupons_update(Command& command);
Read<coupons::UpdateArgs> read_coupons_update(ArgMatches& matches);

// `--price` and `--package`.
Command& define_prices(Command& command);
// read_prices expects matches from a command that define_prices set up, since both use the same
// ids.
Read<Prices> read_prices(ArgMatches& matches);

// `royalties`.
Command& define_slug_arg(Command& command);
Read<SlugArg> read_slug_arg(ArgMatches& matches);

}  // namespace folimar::cli::definitions
