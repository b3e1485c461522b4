#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "context/context.hpp"

namespace folimar::commands::sales {

// The buyer of a purchase, as CliSales selects it.
struct CliSalesAuthorBookIndividualPurchasesPurchasedPackageUser {
    std::optional<std::string> email;
};

// The package a purchase bought.
struct CliSalesAuthorBookIndividualPurchasesPurchasedPackage {
    std::string id;
    bool free = false;
    bool share_email_with_author = false;
    std::optional<CliSalesAuthorBookIndividualPurchasesPurchasedPackageUser> user;
};

// One purchase of a book.
struct CliSalesAuthorBookIndividualPurchases {
    std::string id;
    double author_royalties = 0;
    std::string state;
    std::optional<std::string> payable_at;
    CliSalesAuthorBookIndividualPurchasesPurchasedPackage purchased_package;
};

using Purchase = CliSalesAuthorBookIndividualPurchases;

// How many purchases one page holds at most.
inline constexpr std::uint32_t sales_page_size = 50;

// Fetches page `page` (from 1) of the book's purchases with CliSales, at
// most sales_page_size of them in the service's order, only those of the
// reader with `email` when one is given. A buyer who doesn't share their
// address comes back without a user, whatever the service sent. Fails with
// "Book not found: {slug}" (NotFound) and the errors of the request.
Result<std::vector<Purchase>> fetch_sales_page(Context& context, std::string_view slug, std::uint32_t page,
                                               const std::optional<std::string>& email);

}  // namespace folimar::commands::sales
