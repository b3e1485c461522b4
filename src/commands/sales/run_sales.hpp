#pragma once

#include "base/result.hpp"
#include "cli/args/sales.hpp"
#include "context/context.hpp"

namespace folimar::commands::sales {

// The most pages `sales --all` fetches.
inline constexpr std::uint32_t sales_page_cap = 1000;

// `folimar sales SLUG`: one page of the book's purchases (--page, else 1),
// or with --all every page until a short one or the cap, printed as a table
// or with --json as an array. Fails with fetch_sales_page's errors, before
// anything is printed.
Status run_sales(Context& context, const cli::SalesArgs& args);

}  // namespace folimar::commands::sales
