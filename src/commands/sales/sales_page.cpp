/*
 * Fetches one page of a book's purchases with the sales operation and reads the answer through
 * nested record readers, from book to purchases to package to user. A missing book becomes the
 * NotFound error of NotFoundRule::book. Before returning, each purchase whose buyer keeps their
 * address private loses its user.
 */
#include "commands/sales/sales_page.hpp"

#include <utility>

#include "graphql/answer_records.hpp"
#include "graphql/execute_operation.hpp"
#include "graphql/not_found_rule.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::sales {
namespace {

using json::Json;
using json::RecordReader;

using User = CliSalesAuthorBookIndividualPurchasesPurchasedPackageUser;
using PurchasedPackage = CliSalesAuthorBookIndividualPurchasesPurchasedPackage;

// Only the purchase list is kept from the book; it is moved out at the end.
struct CliSalesAuthorBook {
    std::vector<Purchase> individual_purchases;
};

Result<User, std::string> read_user(const Json& value) {
    RecordReader record(value, "CliSalesAuthorBookIndividualPurchasesPurchasedPackageUser");
    User user;
    record.field("email", user.email);
    return record.finish(std::move(user));
}

Result<PurchasedPackage, std::string> read_package(const Json& value) {
    RecordReader record(value, "CliSalesAuthorBookIndividualPurchasesPurchasedPackage");
    PurchasedPackage package;
    record.field("id", package.id);
    record.field("free", package.free);
    record.field("shareEmailWithAuthor", package.share_email_with_author);
    record.field("user", package.user, read_user);
    return record.finish(std::move(package));
}

Result<Purchase, std::string> read_purchase(const Json& value) {
    RecordReader record(value, "CliSalesAuthorBookIndividualPurchases");
    Purchase purchase;
    record.field("id", purchase.id);
    record.field("authorRoyalties", purchase.author_royalties);
    record.field("state", purchase.state);
    record.field("payableAt", purchase.payable_at);
    record.field("purchasedPackage", purchase.purchased_package, read_package);
    return record.finish(std::move(purchase));
}

Result<CliSalesAuthorBook, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliSalesAuthorBook");
    CliSalesAuthorBook book;
    record.field("individualPurchases", book.individual_purchases, json::list_of(read_purchase));
    return record.finish(std::move(book));
}

}  // namespace

Result<std::vector<Purchase>> fetch_sales_page(Context& context, std::string_view slug, std::uint32_t page,
                                               const std::optional<std::string>& email) {
    // The offset is computed in 64 bits so a large page can't overflow: page 3 gives 3 * 50 - 50 =
    // 100, and page 1 gives 0.
    Json variables{{"slug", slug},
                   {"limit", sales_page_size},
                   {"offset", static_cast<std::int64_t>(page) * sales_page_size - sales_page_size}};
    // Without an email the variable is left out, not sent as null.
    if (email) variables["email"] = *email;
    // Reads data.author.book with read_book, allowing it to be absent so that the rule below
    // decides what a missing book means.
    const auto read_data = [](const Json& data) {
        return graphql::read_optional_at(data, graphql::operations::sales.name, "author", "book", read_book);
    };
    FOLIMAR_TRY_ASSIGN(auto response, graphql::execute_operation(context, graphql::operations::sales,
                                                                 std::move(variables), read_data));
    // A missing book becomes the NotFound error for this slug; otherwise the lambda passes the
    // book on as it is.
    FOLIMAR_TRY_ASSIGN(
        CliSalesAuthorBook book,
        graphql::apply_rule(graphql::NotFoundRule::book(std::string(slug)), std::move(response),
                            [](std::optional<CliSalesAuthorBook>& found) { return std::move(found); }));
    // The service's answer is not trusted to hide an address the buyer
    // keeps to themselves.
    for (Purchase& purchase : book.individual_purchases) {
        // Resetting the whole user, not just its email, leaves the output nothing to show for a
        // private buyer.
        if (!purchase.purchased_package.share_email_with_author) purchase.purchased_package.user.reset();
    }
    return std::move(book.individual_purchases);
}

}  // namespace folimar::commands::sales
