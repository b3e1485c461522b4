/*
 * Reads one coupon together with its book in a single query. The readers nest from ResponseData to
 * author, then to the book with its packages and to couponForProduct, which read_coupon_fields
 * reads. apply_rule turns a missing book into the book not-found error, and a present book without
 * the coupon becomes no_such_coupon_error. update_coupon uses the result for the book id, the
 * packages and the current values, and show_changed_coupon uses it to read a change back.
 */
#include "commands/coupons/fetch_coupon.hpp"

#include <optional>
#include <utility>

#include "graphql/execute_operation.hpp"
#include "graphql/not_found_rule.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands::coupons {
namespace {

using json::Json;
using json::RecordReader;

// Both members are optional because the answer can hold a null book or a null coupon, and
// fetch_coupon tells these two cases apart.
struct CliCouponAuthor {
    std::optional<CliCouponAuthorBook> book;
    std::optional<CliCouponFields> coupon_for_product;
};

struct ResponseData {
    CliCouponAuthor author;
};

Result<CliCouponAuthorBookPackages, std::string> read_package(const Json& value) {
    RecordReader record(value, "CliCouponAuthorBookPackages");
    CliCouponAuthorBookPackages package;
    record.field("id", package.id);
    record.field("slug", package.slug);
    return record.finish(std::move(package));
}

Result<CliCouponAuthorBook, std::string> read_book(const Json& value) {
    RecordReader record(value, "CliCouponAuthorBook");
    CliCouponAuthorBook book;
    record.field("id", book.id);
    record.field("slug", book.slug);
    record.field("packages", book.packages, json::list_of(read_package));
    return record.finish(std::move(book));
}

Result<CliCouponAuthor, std::string> read_author(const Json& value) {
    RecordReader record(value, "CliCouponAuthor");
    CliCouponAuthor author;
    record.field("book", author.book, read_book);
    record.field("couponForProduct", author.coupon_for_product, read_coupon_fields);
    return record.finish(std::move(author));
}

Result<ResponseData, std::string> read_response_data(const Json& value) {
    RecordReader record(value, "ResponseData");
    ResponseData data;
    record.field("author", data.author, read_author);
    return record.finish(std::move(data));
}

// For slug "guide" and code "SPRING" this gives "guide has no coupon SPRING." with the hint
// "`folimar coupons guide` lists its coupons."
CommandError no_such_coupon_error(std::string_view slug, std::string_view code) {
    std::string message(slug);
    message.append(" has no coupon ").append(code).append(".");
    std::string hint = "`folimar coupons ";
    hint.append(slug).append("` lists its coupons.");
    return CommandError{std::move(message), std::move(hint), ErrorKind::not_found};
}

}  // namespace

Result<CouponAndBook> fetch_coupon(Context& context, std::string_view slug, std::string_view code) {
    FOLIMAR_TRY_ASSIGN(auto response,
                       graphql::execute_operation(context, graphql::operations::coupon,
                                                  Json{{"slug", slug}, {"code", code}}, read_response_data));
    FOLIMAR_TRY_ASSIGN(CliCouponAuthor author,
                       graphql::apply_rule(graphql::NotFoundRule::book(std::string(slug)),
                                           std::move(response), [](ResponseData& data) {
                                               std::optional<CliCouponAuthor> found;
                                               if (data.author.book) found = std::move(data.author);
                                               return found;
                                           }));
    if (!author.coupon_for_product) return fail(no_such_coupon_error(slug, code));
    // The book is known to be present here, since the lambda kept the author only when it had a
    // book.
    return CouponAndBook{std::move(*author.book), std::move(*author.coupon_for_product)};
}

}  // namespace folimar::commands::coupons
