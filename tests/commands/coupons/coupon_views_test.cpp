// The coupons list, the coupon view and the read-back after a change.
#include <gtest/gtest.h>

#include "commands/coupons/fetch_coupon.hpp"
#include "commands/coupons/list_coupons.hpp"
#include "commands/coupons/show_coupon.hpp"
#include "graphql/gql_error.hpp"
#include "graphql/not_found_rule.hpp"
#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands::coupons {
namespace {

using json::Json;
using testing::book_answer;
using testing::book_error;

Json coupon_object() {
    return Json{{"id", "c1"},
                {"couponCode", "SPRING"},
                {"createdAt", "2024-02-01T10:00:00Z"},
                {"startDate", "2024-03-01T00:00:00Z"},
                {"endDate", "2024-03-31T23:59:59Z"},
                {"maxUses", 10},
                {"numUses", 3},
                {"note", nullptr},
                {"suspended", false},
                {"packageDiscounts",
                 {{{"discountedPrice", 4.99},
                   {"bookCredits", 1},
                   {"courseCredits", nullptr},
                   {"package", {{"id", "p1"}, {"slug", "book"}}}},
                  {{"discountedPrice", 9},
                   {"bookCredits", nullptr},
                   {"courseCredits", nullptr},
                   {"package", {{"id", "p2"}, {"slug", "bundle"}}}}}}};
}

Json with(Json object, const std::string& key, Json value) {
    object[key] = std::move(value);
    return object;
}

Json coupon_answer(Json coupon,
                   Json book = {{"id", "B1"}, {"slug", "my-book"}, {"packages", Json::array()}}) {
    return Json{{"data", {{"author", {{"book", std::move(book)}, {"couponForProduct", std::move(coupon)}}}}}};
}

TEST(FormatCouponRow, CellByCell) {
    const Json no_prices = with(coupon_object(), "packageDiscounts", Json::array());
    const Json one_null_price = with(coupon_object(), "packageDiscounts",
                                     {{{"discountedPrice", 4.99}}, {{"discountedPrice", nullptr}}});
    struct Case {
        Json coupon;
        output::Row row;
    };
    const Case cases[] = {
        {coupon_object(), {"SPRING", "$4.99, $9.00", "2024-03-01", "2024-03-31", "3/10", "active", "-"}},
        {no_prices, {"SPRING", "-", "2024-03-01", "2024-03-31", "3/10", "active", "-"}},
        {one_null_price, {"SPRING", "$4.99, -", "2024-03-01", "2024-03-31", "3/10", "active", "-"}},
        {with(with(coupon_object(), "maxUses", 0), "numUses", 0),
         {"SPRING", "$4.99, $9.00", "2024-03-01", "2024-03-31", "0/0", "active", "-"}},
        {with(coupon_object(), "maxUses", nullptr),
         {"SPRING", "$4.99, $9.00", "2024-03-01", "2024-03-31", "3", "active", "-"}},
        {with(coupon_object(), "maxUses", -1),
         {"SPRING", "$4.99, $9.00", "2024-03-01", "2024-03-31", "3", "active", "-"}},
        {with(coupon_object(), "numUses", nullptr),
         {"SPRING", "$4.99, $9.00", "2024-03-01", "2024-03-31", "-/10", "active", "-"}},
        {with(with(coupon_object(), "endDate", nullptr), "suspended", true),
         {"SPRING", "$4.99, $9.00", "2024-03-01", "-", "3/10", "suspended", "-"}},
        {with(with(coupon_object(), "suspended", nullptr), "note", "two\n  lines"),
         {"SPRING", "$4.99, $9.00", "2024-03-01", "2024-03-31", "3/10", "active", "two lines"}},
        {with(coupon_object(), "note", " "),
         {"SPRING", "$4.99, $9.00", "2024-03-01", "2024-03-31", "3/10", "active", "-"}},
        {Json::object(), {"-", "-", "-", "-", "-", "active", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coupon.dump());
        EXPECT_EQ(format_coupon_row(c.coupon), c.row);
    }
}

TEST(ListCoupons, TableJsonAndEmpty) {
    Json answer_coupon = coupon_object();
    answer_coupon.erase("note");
    const Json answer = book_answer({{"slug", "my-book"}, {"coupons", {answer_coupon}}});

    testing::ScriptedRun table;
    table.answer(answer);
    table.system().terminal_out = true;
    ASSERT_TRUE(list_coupons(table.context(), "my-book").has_value());
    EXPECT_EQ(table.variables(0), (Json{{"slug", "my-book"}}));
    EXPECT_EQ(table.sent(0)["operationName"], "CliCoupons");
    EXPECT_EQ(table.sent(0)["query"].get<std::string>().size(), 2378u);
    EXPECT_EQ(table.system().out,
              "Code    Price         From        Until       Used  Status  Note\n"
              "SPRING  $4.99, $9.00  2024-03-01  2024-03-31  3/10  active  -\n");

    testing::ScriptedRun as_json;
    as_json.answer(answer);
    as_json.context().json = true;
    ASSERT_TRUE(list_coupons(as_json.context(), "my-book").has_value());
    EXPECT_EQ(json::parse(as_json.system().out).value(), Json::array({coupon_object()}));

    for (const bool json_flag : {false, true}) {
        testing::ScriptedRun empty;
        empty.answer(book_answer({{"slug", "my-book"}, {"coupons", Json::array()}}));
        empty.system().terminal_out = true;
        empty.context().json = json_flag;
        ASSERT_TRUE(list_coupons(empty.context(), "my-book").has_value());
        EXPECT_EQ(empty.system().out, json_flag ? "[]\n" : "");
        EXPECT_EQ(empty.system().err, json_flag ? "" : "No coupons.\n");
    }
}

TEST(ListCoupons, MissingBook) {
    testing::ScriptedRun run;
    run.answer(book_answer(nullptr, book_error("Book not found")));
    const auto result = list_coupons(run.context(), "nope");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), graphql::book_not_found_error("nope"));
    EXPECT_EQ(run.system().out, "");
}

TEST(PrintCoupon, DetailRowsOrJson) {
    testing::ScriptedRun run;
    print_coupon(run.context(), coupon_object(), "my-book");
    EXPECT_EQ(run.system().out,
              "Code:           SPRING\n"
              "Book:           my-book\n"
              "Price (book):   $4.99\n"
              "Price (bundle): $9.00\n"
              "From:           2024-03-01\n"
              "Until:          2024-03-31\n"
              "Used:           3 of 10\n"
              "Status:         active\n"
              "Note:           -\n");

    testing::ScriptedRun bare;
    Json odd = with(
        with(coupon_object(), "packageDiscounts", {{{"discountedPrice", nullptr}, {"package", nullptr}}}),
        "maxUses", nullptr);
    odd = with(with(with(odd, "numUses", nullptr), "suspended", nullptr), "note", "a\nb");
    print_coupon(bare.context(), odd, "my-book");
    EXPECT_EQ(bare.system().out,
              "Code:      SPRING\n"
              "Book:      my-book\n"
              "Price (-): -\n"
              "From:      2024-03-01\n"
              "Until:     2024-03-31\n"
              "Used:      -\n"
              "Status:    active\n"
              "Note:      a b\n");

    testing::ScriptedRun as_json;
    as_json.context().json = true;
    print_coupon(as_json.context(), coupon_object(), "my-book");
    EXPECT_EQ(json::parse(as_json.system().out).value(), coupon_object());
    EXPECT_EQ(as_json.system().out.find("my-book"), std::string::npos);
}

TEST(FetchCoupon, SendsSlugAndCodeAndTellsWhatIsMissing) {
    testing::ScriptedRun found;
    found.answer(
        coupon_answer(coupon_object(),
                      {{"id", "B1"}, {"slug", "my-book"}, {"packages", {{{"id", "p1"}, {"slug", "book"}}}}}));
    const auto coupon = fetch_coupon(found.context(), "my-book", "SPRING");
    ASSERT_TRUE(coupon.has_value());
    EXPECT_EQ(found.variables(0), (Json{{"slug", "my-book"}, {"code", "SPRING"}}));
    EXPECT_EQ(found.sent(0)["operationName"], "CliCoupon");
    EXPECT_EQ(coupon->book.id, "B1");
    EXPECT_EQ(coupon->book.packages.at(0).slug, "book");
    EXPECT_EQ(coupon->coupon.coupon_code, "SPRING");

    const CommandError no_coupon{"my-book has no coupon WINTER.",
                                 "`folimar coupons my-book` lists its coupons.", ErrorKind::not_found};
    const std::pair<Json, CommandError> cases[] = {
        {coupon_answer(nullptr), no_coupon},
        {{{"data", {{"author", {{"book", nullptr}, {"couponForProduct", nullptr}}}}},
          {"errors", book_error("Book not found")}},
         graphql::book_not_found_error("my-book")},
        // Only a book that is missing is set aside; a coupon's error stays.
        {{{"data", coupon_answer(nullptr)["data"]},
          {"errors", {{{"message", "Coupon not found"}, {"path", {"author", "couponForProduct"}}}}}},
         general_error("Coupon not found")},
        {coupon_answer(coupon_object(), {{"id", "B1"}, {"slug", "my-book"}, {"packages", nullptr}}),
         {"Couldn't read Folimar's answer: invalid type: null, expected a sequence",
          std::string(graphql::UPDATE_HINT), ErrorKind::general}},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.dump());
        testing::ScriptedRun run;
        run.answer(answer);
        const auto result = fetch_coupon(run.context(), "my-book", "WINTER");
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), expected);
    }
}

TEST(ShowChangedCoupon, StatusLineThenTheCoupon) {
    testing::ScriptedRun run;
    run.answer(coupon_answer(coupon_object()));
    ASSERT_TRUE(show_changed_coupon(run.context(), "typed-slug", "spring", "Updated").has_value());
    EXPECT_EQ(run.system().err, "Updated coupon spring.\n");
    EXPECT_TRUE(run.system().out.starts_with("Code:           SPRING\nBook:           my-book\n"))
        << run.system().out;

    testing::ScriptedRun as_json;
    as_json.answer(coupon_answer(coupon_object()));
    as_json.context().json = true;
    ASSERT_TRUE(show_changed_coupon(as_json.context(), "my-book", "SPRING", "Updated").has_value());
    EXPECT_EQ(as_json.system().err, "");
    EXPECT_EQ(json::parse(as_json.system().out).value(), coupon_object());
}

TEST(ShowChangedCoupon, ACouponThatCannotBeFoundIsOnlyNoted) {
    testing::ScriptedRun run;
    run.answer(coupon_answer(nullptr));
    ASSERT_TRUE(show_changed_coupon(run.context(), "my-book", "SPRING", "Created").has_value());
    EXPECT_EQ(run.system().err, "Created coupon SPRING. `folimar coupons view my-book SPRING` shows it.\n");
    EXPECT_EQ(run.system().out, "");

    testing::ScriptedRun as_json;
    as_json.answer(coupon_answer(nullptr));
    as_json.context().json = true;
    ASSERT_TRUE(show_changed_coupon(as_json.context(), "my-book", "SPRING", "Created").has_value());
    EXPECT_EQ(as_json.system().out, "{\n  \"couponCode\": \"SPRING\"\n}\n");

    testing::ScriptedRun refused;
    refused.http->answer(401, R"({"error":"bad key"})");
    const auto result = show_changed_coupon(refused.context(), "my-book", "SPRING", "Created");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, ErrorKind::auth);
}

}  // namespace
}  // namespace folimar::commands::coupons
