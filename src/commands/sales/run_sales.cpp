/*
 * Runs `folimar sales`: run_sales fetches one page, or with --all lets fetch_every_page gather
 * pages, then prints the purchases as JSON or as a table. purchase_to_json and purchase_row give
 * each purchase its output form, after which the purchases are released. On a terminal, a full
 * single page is followed by next_page_hint.
 */
#include "commands/sales/run_sales.hpp"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "commands/sales/sales_page.hpp"
#include "json/nullable.hpp"
#include "output/print.hpp"

namespace folimar::commands::sales {
namespace {

using json::Json;

Result<std::vector<Purchase>> fetch_every_page(Context& context, const cli::SalesArgs& args) {
    std::vector<Purchase> purchases;
    // Pages count from 1, and the loop stops at the first page with fewer than sales_page_size
    // purchases: pages of 50, 50 and 12 stop after page 3, and a last page of exactly 50 costs one
    // more request that returns none.
    for (std::uint32_t page = 1;; ++page) {
        FOLIMAR_TRY_ASSIGN(std::vector<Purchase> found,
                           fetch_sales_page(context, args.slug, page, args.email));
        const bool short_page = found.size() < sales_page_size;
        purchases.insert(purchases.end(), std::make_move_iterator(found.begin()),
                         std::make_move_iterator(found.end()));
        if (short_page) break;
        // At the cap (1000 pages, up to 50,000 purchases) the gathered purchases are kept and a
        // status line says more may exist, rather than failing.
        if (page == sales_page_cap) {
            std::string line = "Stopped after ";
            line.append(std::to_string(sales_page_cap)).append(" pages (");
            line.append(std::to_string(purchases.size())).append(" purchases); there may be more.");
            output::print_status(context.system, line);
            break;
        }
    }
    return purchases;
}

Json purchase_to_json(const Purchase& purchase) {
    const auto& package = purchase.purchased_package;
    // Null when the package has no user, which includes every buyer who doesn't share an address,
    // since fetch_sales_page drops those.
    Json user = nullptr;
    if (package.user) user = Json{{"email", json::or_null(package.user->email)}};
    return Json{{"authorRoyalties", json::finite_or_null(purchase.author_royalties)},
                {"id", purchase.id},
                {"payableAt", json::or_null(purchase.payable_at)},
                {"purchasedPackage",
                 {{"free", package.free},
                  {"id", package.id},
                  {"shareEmailWithAuthor", package.share_email_with_author},
                  {"user", std::move(user)}}},
                {"state", purchase.state}};
}

output::Row purchase_row(const Purchase& purchase) {
    const auto& user = purchase.purchased_package.user;
    // A missing user or email shows as "-", and so does a paid package in the Free column.
    return {output::money_cell(json::finite_or_null(purchase.author_royalties)), purchase.state,
            output::date_cell(purchase.payable_at), purchase.purchased_package.free ? "yes" : "-",
            user && user->email ? *user->email : "-"};
}

// The hint after a full page. The page after the largest one --page takes
// can't be asked for, so that page gets no suggestion.
std::string next_page_hint(std::uint32_t page) {
    std::string hint = "Showing page ";
    hint.append(std::to_string(page)).append(".");
    // At the largest uint32_t page, page + 1 would wrap to 0, so the hint leaves out the
    // suggestion.
    if (page < std::numeric_limits<std::uint32_t>::max()) {
        hint.append(" Use --page ").append(std::to_string(page + 1)).append(" for more, or --all.");
    }
    return hint;
}

}  // namespace

Status run_sales(Context& context, const cli::SalesArgs& args) {
    const std::uint32_t page = args.page.value_or(1);
    std::vector<Purchase> purchases;
    if (args.all) {
        FOLIMAR_TRY_ASSIGN(purchases, fetch_every_page(context, args));
    } else {
        FOLIMAR_TRY_ASSIGN(purchases, fetch_sales_page(context, args.slug, page, args.email));
    }

    // Up to 50,000 purchases: they are let go once their output form is
    // made, before it is printed.
    const std::size_t count = purchases.size();
    if (context.json) {
        Json array = Json::array();
        for (const Purchase& purchase : purchases) array.push_back(purchase_to_json(purchase));
        // Swapping with an empty vector releases the purchases' memory, not just their elements,
        // before the output is written.
        std::vector<Purchase>().swap(purchases);
        output::print_json(output::stdout_writer(context.system), array);
        return {};
    }
    std::vector<output::Row> rows;
    rows.reserve(count);
    for (const Purchase& purchase : purchases) rows.push_back(purchase_row(purchase));
    std::vector<Purchase>().swap(purchases);
    output::print_table(context.system, {"Royalty", "State", "Payable", "Free", "Reader"}, std::move(rows),
                        "No purchases.");
    // The hint appears only for a full page of a single-page fetch on a terminal; 50 purchases on
    // page 2 suggest --page 3.
    if (!args.all && count == sales_page_size && context.system.stdout_is_terminal()) {
        output::print_status(context.system, next_page_hint(page));
    }
    return {};
}

}  // namespace folimar::commands::sales
