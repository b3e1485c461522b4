// Sales, royalties, readers and coupons through the real binary against
// the loopback fake service.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/answers.hpp"
#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace folimar::testing {
namespace {

using json::Json;

// prefix, n, suffix: "reader3@example.com".
std::string numbered(std::string prefix, int n, std::string_view suffix = "") {
    // Appends to its own copy of prefix, so numbered("p", 3) gives "p3".
    return prefix.append(std::to_string(n)).append(suffix);
}

// A paid purchase of the book package. When share is false the address is the hidden@ placeholder,
// which every output check then requires to be absent.
Json purchase(int n, bool share) {
    return Json{
        {"id", numbered("p", n)},
        {"authorRoyalties", 1.25},
        {"state", "paid"},
        {"payableAt", "2024-05-31T00:00:00Z"},
        {"purchasedPackage",
         {{"id", "book"},
          {"free", false},
          {"shareEmailWithAuthor", share},
          {"user", {{"email", share ? numbered("reader", n, "@example.com") : "hidden@example.com"}}}}}};
}

// Wraps purchases 0 to count-1 as a book's individualPurchases. Even-numbered ones share their
// address, so reader 0 shares and reader 1 does not.
Json sales_page(int count) {
    Json purchases = Json::array();
    for (int i = 0; i < count; ++i) purchases.push_back(purchase(i, i % 2 == 0));
    return book_data({{"individualPurchases", purchases}});
}

// One coupon over both packages of the book: P1 at 4.99 with one book credit, and P2 at 9 with no
// credits. The note holds a newline so outputs can be checked for flattening it.
Json coupon(bool suspended) {
    return Json{{"id", "c1"},
                {"couponCode", "SPRING"},
                {"createdAt", "2025-02-01T10:00:00Z"},
                {"startDate", "2025-03-01T00:00:00Z"},
                {"endDate", "2025-03-31T23:59:59Z"},
                {"maxUses", 5},
                {"numUses", 1},
                {"note", "For the\nnewsletter"},
                {"suspended", suspended},
                {"packageDiscounts",
                 {{{"discountedPrice", 4.99},
                   {"bookCredits", 1},
                   {"courseCredits", nullptr},
                   {"package", {{"id", "P1"}, {"slug", "book"}}}},
                  {{"discountedPrice", 9},
                   {"bookCredits", nullptr},
                   {"courseCredits", nullptr},
                   {"package", {{"id", "P2"}, {"slug", "bundle"}}}}}}};
}

// The book whose package slugs, book and bundle, the coupon commands map to the ids P1 and P2.
const Json book{{"id", "B1"},
                {"slug", "my-book"},
                {"packages", {{{"id", "P1"}, {"slug", "book"}}, {{"id", "P2"}, {"slug", "bundle"}}}}};

// Builds the answer to the single-coupon lookup. Passing null as found means the book has no such
// coupon.
Json coupon_data(Json found) {
    return Json{{"data", {{"author", {{"book", book}, {"couponForProduct", std::move(found)}}}}}};
}

class SalesEndToEnd : public ::testing::Test {
protected:
    // Puts --host first. The config directory is a subdirectory of HOME, both under the temporary
    // directory, and the key comes from FOLIMAR_API_KEY.
    ProcessResult folimar(std::vector<std::string> args) {
        args.insert(args.begin(), {"--host", service_.url()});
        return run_folimar(args, {{"FOLIMAR_CONFIG_DIR", (dir_ / "config").string()},
                                  {"HOME", dir_.path().string()},
                                  {"PATH", "/usr/bin:/bin"},
                                  {"FOLIMAR_API_KEY", "e2e-key"}});
    }
    // The variables of every request of the operation, in order.
    std::vector<Json> sent(const std::string& operation) const {
        std::vector<Json> variables;
        for (const RecordedRequest& request : service_.requests()) {
            const Json body = request.json();
            // A request without an operationName reads as "" and so matches no real operation.
            if (body.value("operationName", "") == operation) variables.push_back(body["variables"]);
        }
        return variables;
    }

    FakeService service_;
    TempDir dir_;
};

TEST_F(SalesEndToEnd, SalesAllReadsEveryPageOnOneConnection) {
    // Three pages are scripted: two full pages of 50 and a short page of 20.
    service_.on_operation("CliSales", {json_response(sales_page(50)), json_response(sales_page(50)),
                                       json_response(sales_page(20))});
    const auto piped = folimar({"sales", "my-book", "--all"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    // 50 + 50 + 20 rows give 120 lines, one per purchase.
    EXPECT_EQ(std::count(piped.out.begin(), piped.out.end(), '\n'), 120);
    // Rows are tab-separated: royalties, state, payable date, a dash, then the address. Reader 1's
    // address is a dash because that reader does not share it.
    EXPECT_TRUE(piped.out.starts_with(
        "$1.25\tpaid\t2024-05-31\t-\treader0@example.com\n$1.25\tpaid\t2024-05-31\t-\t-\n"))
        << piped.out.substr(0, 200);
    EXPECT_EQ(piped.out.find("hidden@"), std::string::npos);
    EXPECT_EQ(piped.err, "");

    const auto pages = sent("CliSales");
    // There are exactly three requests, so the program stops after the short page instead of
    // asking for a fourth.
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Offsets step by the limit: 0, 50, 100.
        EXPECT_EQ(pages[i], (Json{{"slug", "my-book"}, {"limit", 50}, {"offset", 50 * i}}));
    }
    // All pages travel over one connection, and the key is still sent on the last request.
    EXPECT_EQ(service_.connections(), 1u);
    EXPECT_EQ(service_.requests().at(2).header("Authorization"), "Bearer e2e-key");
}

TEST_F(SalesEndToEnd, SalesJsonHidesAddressesNotShared) {
    service_.on_operation("CliSales", json_response(sales_page(2)));
    const auto result =
        folimar({"--json", "sales", "my-book", "--page", "3", "--email", "reader0@example.com"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(sent("CliSales").at(0),
              (Json{{"slug", "my-book"}, {"limit", 50}, {"offset", 100}, {"email", "reader0@example.com"}}));
    const auto printed = json::parse(result.out);
    ASSERT_TRUE(printed.has_value());
    ASSERT_EQ(printed->size(), 2u);
    // In JSON the sharing reader keeps the address, while the other reader's user becomes null
    // instead of showing the placeholder.
    EXPECT_EQ((*printed)[0]["purchasedPackage"]["user"], (Json{{"email", "reader0@example.com"}}));
    EXPECT_TRUE((*printed)[1]["purchasedPackage"]["user"].is_null());
    EXPECT_EQ(result.out.find("hidden@"), std::string::npos);
}

TEST_F(SalesEndToEnd, RoyaltiesShowAbsentNumbersAsDashesAndNull) {
    // totalRoyalties is null, while lastWeekRoyalties and totalRevenue are absent, so both kinds
    // of gap are covered.
    service_.on_operation("CliRoyalties", json_response(book_data({{"royaltiesBundled", 2},
                                                                   {"royaltiesUnbundled", 10.5},
                                                                   {"totalRoyalties", nullptr},
                                                                   {"totalCopiesSold", 4},
                                                                   {"numCopiesSoldBundled", 1},
                                                                   {"numCopiesSoldUnbundled", 3}})));
    const auto text = folimar({"royalties", "my-book"});
    ASSERT_EQ(text.status, 0) << text.err;
    // Text shows each gap as a dash and money with two decimals, so 2 becomes $2.00.
    EXPECT_EQ(text.out,
              "Royalties:    -\n  in bundles: $2.00\n  on its own: $10.50\nLast 7 days:  -\nRevenue:      -\n"
              "Copies sold:  4\n  in bundles: 1\n  on its own: 3\n");
    const auto as_json = folimar({"royalties", "my-book", "--json"});
    // JSON sorts the keys, turns absent fields into null just like the present null, and prints
    // the integer 2 as 2.0.
    EXPECT_EQ(as_json.out,
              "{\n  \"lastWeekRoyalties\": null,\n  \"numCopiesSoldBundled\": 1,\n  "
              "\"numCopiesSoldUnbundled\": 3,\n"
              "  \"royaltiesBundled\": 2.0,\n  \"royaltiesUnbundled\": 10.5,\n  \"totalCopiesSold\": 4,\n"
              "  \"totalRevenue\": null,\n  \"totalRoyalties\": null\n}\n");

    // The book comes back null, with an error at the path author.book.
    service_.on_operation(
        "CliRoyalties",
        json_response({{"data", {{"author", {{"book", nullptr}}}}},
                       {"errors", {{{"message", "Book not found"}, {"path", {"author", "book"}}}}}}));
    const auto missing = folimar({"royalties", "nope"});
    // A missing book exits with status 4, and the message names the slug given on the command
    // line.
    EXPECT_EQ(missing.status, 4);
    EXPECT_EQ(missing.out, "");
    EXPECT_TRUE(missing.err.starts_with("Error: Book not found: nope\n")) << missing.err;
}

TEST_F(SalesEndToEnd, ReadersShowOnlyThoseWhoShare) {
    service_.on_operation(
        "CliInterestedReaders",
        json_response(
            book_data({{"possibleReaders",
                        {{{"name", "Ann"}, {"email", "ann@example.com"}, {"shareEmailWithAuthor", true}},
                         {{"name", "Bob"}, {"email", "bob@example.com"}, {"shareEmailWithAuthor", false}},
                         {{"name", "Cy\tRo"}, {"email", nullptr}, {"shareEmailWithAuthor", true}}}}})));
    const auto interested = folimar({"readers", "interested", "my-book"});
    ASSERT_EQ(interested.status, 0) << interested.err;
    // Bob, who doesn't share, is left out. The tab in Cy's name becomes a space, which keeps the
    // two columns apart, and the missing address shows as a dash.
    EXPECT_EQ(interested.out, "ann@example.com\tAnn\n-\tCy Ro\n");
    const auto as_json = folimar({"--json", "readers", "interested", "my-book"});
    // JSON output leaves out the non-sharing reader as well.
    EXPECT_EQ(as_json.out.find("bob@"), std::string::npos);

    service_.on_operation(
        "CliAccountReaderEmails",
        json_response(
            {{"data",
              {{"identity", {{"currentUser", {{"readerEmails", {"a@example.com", "b@example.com"}}}}}}}}}));
    // --all asks for the account's readers, so the variables carry only the type and no slug.
    const auto all = folimar({"readers", "emails", "--all", "--type", "course"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, "a@example.com\nb@example.com\n");
    EXPECT_EQ(all.err, "");
    EXPECT_EQ(sent("CliAccountReaderEmails").at(0), (Json{{"type", "course"}}));
}

TEST_F(SalesEndToEnd, CouponCreateWithTwoPackages) {
    // The packages are looked up first, so that package slugs can be turned into ids for the
    // create call.
    service_.on_operation("CliBookPackages", json_response(book_data(book)));
    service_.on_operation(
        "CliCreateCoupon",
        json_response(
            {{"data", {{"author", {{"newBookCoupon", {{"status", "OK"}, {"errors", nullptr}}}}}}}}));
    service_.on_operation("CliCoupon", json_response(coupon_data(coupon(false))));
    // The start is typed in a form the date check takes; it goes out canonical.
    const auto result = folimar({"coupons", "create", "my-book", "--code", "SPRING", "--package", "book=4.99",
                                 "--package", "bundle=$9", "--start", "2025-+3-01", "--end", "2025-03-31",
                                 "--max-uses", "5", "--note", "For the\nnewsletter"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(sent("CliBookPackages").at(0), (Json{{"slug", "my-book"}}));
    // compact puts the keys in order, so the whole body can be compared. The start goes out at
    // midnight and the end at 23:59:59Z. The $9 price becomes 9.0, each package has include true,
    // and suspended is false.
    EXPECT_EQ(
        json::compact(sent("CliCreateCoupon").at(0)),
        R"({"bookId":"B1","couponCode":"SPRING","endDate":"2025-03-31T23:59:59Z","maxUses":5,)"
        R"("note":"For the\nnewsletter","packages":[{"id":"P1","include":true,"price":4.99},)"
        R"({"id":"P2","include":true,"price":9.0}],"startDate":"2025-03-01T00:00:00Z","suspended":false})");
    // After creating, the program reads the coupon back and shows it. The note's newline prints as
    // a space, and usage prints as 1 of 5 from numUses.
    EXPECT_EQ(result.err, "Created coupon SPRING.\n");
    EXPECT_EQ(
        result.out,
        "Code:           SPRING\nBook:           my-book\nPrice (book):   $4.99\nPrice (bundle): $9.00\n"
        "From:           2025-03-01\nUntil:          2025-03-31\nUsed:           1 of 5\nStatus:         "
        "active\n"
        "Note:           For the newsletter\n");
}

TEST_F(SalesEndToEnd, CouponCreateRefusesAnEndBeforeTheStartInAnyForm) {
    // The start is written as +999 and the end as 0999, both year 999, with May before June. As
    // plain text "+" sorts before "0", so only a comparison of the dates finds the end earlier.
    const auto result = folimar({"coupons", "create", "my-book", "--code", "X", "--price", "1", "--start",
                                 "+999-06-01", "--end", "0999-05-01"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "Error: --end is before --start.\n");
    // The refusal comes before any request is made.
    EXPECT_TRUE(service_.requests().empty());
}

TEST_F(SalesEndToEnd, CouponUpdateSuspendsAndKeepsTheRest) {
    // The coupon is read before the update and again after it. The second answer is the suspended
    // one.
    service_.on_operation(
        "CliCoupon", {json_response(coupon_data(coupon(false))), json_response(coupon_data(coupon(true)))});
    service_.on_operation("CliUpdateCoupon",
                          json_response({{"data", {{"author", {{"bookCouponEdit", {{"status", "OK"}}}}}}}}));
    const auto result = folimar({"coupons", "update", "my-book", "SPRING", "--suspend"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Every field of the fetched coupon is sent back unchanged except suspended, including P1's
    // book credit. Null credits are left out.
    EXPECT_EQ(
        json::compact(sent("CliUpdateCoupon").at(0)),
        R"({"bookId":"B1","couponCode":"SPRING","couponId":"c1","endDate":"2025-03-31T23:59:59Z",)"
        R"("maxUses":5,"note":"For the\nnewsletter","packages":[)"
        R"({"bookCredits":1,"id":"P1","include":true,"price":4.99},{"id":"P2","include":true,"price":9.0}],)"
        R"("startDate":"2025-03-01T00:00:00Z","suspended":true})");
    EXPECT_EQ(result.err, "Updated coupon SPRING.\n");
    // The shown status comes from the second read.
    EXPECT_NE(result.out.find("Status:         suspended\n"), std::string::npos) << result.out;
}

TEST_F(SalesEndToEnd, CouponsListAndView) {
    service_.on_operation("CliCoupons",
                          json_response(book_data({{"slug", "my-book"}, {"coupons", {coupon(false)}}})));
    // A bare slug behaves like list: the output and the request variables must match.
    const auto bare = folimar({"coupons", "my-book"});
    const auto list = folimar({"coupons", "list", "my-book"});
    ASSERT_EQ(list.status, 0) << list.err;
    // The columns are code, prices joined by commas, start, end, uses over the maximum, status,
    // and the note with its newline flattened.
    EXPECT_EQ(list.out, "SPRING\t$4.99, $9.00\t2025-03-01\t2025-03-31\t1/5\tactive\tFor the newsletter\n");
    EXPECT_EQ(bare.out, list.out);
    EXPECT_EQ(sent("CliCoupons").at(0), sent("CliCoupons").at(1));

    // A null coupon for WINTER makes the view fail with exit status 4 and a hint that names the
    // list command.
    service_.on_operation("CliCoupon", json_response(coupon_data(nullptr)));
    const auto view = folimar({"coupons", "view", "my-book", "WINTER"});
    EXPECT_EQ(view.status, 4);
    EXPECT_EQ(view.out, "");
    EXPECT_EQ(view.err,
              "Error: my-book has no coupon WINTER.\n`folimar coupons my-book` lists its coupons.\n");

    // Without a slug the command is a usage error, with exit status 2.
    const auto neither = folimar({"coupons"});
    EXPECT_EQ(neither.status, 2);
    EXPECT_EQ(neither.err, "Error: Give a book's slug: `folimar coupons <slug>`.\n");
}

}  // namespace
}  // namespace folimar::testing
