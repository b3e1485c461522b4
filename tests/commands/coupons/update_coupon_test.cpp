/*
 * Tests update_coupon: it fetches the current coupon with its book (CliCoupon), merges the options
 * into it, sends CliUpdateCoupon with every field filled, then fetches again to show the result.
 * That is why answers are queued coupon, ok, coupon. The tests check what is carried over from the
 * current coupon, how prices merge, what missing values fall back to, and which failures stop
 * after how many requests.
 */
#include "commands/coupons/update_coupon.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"
#include "support/scripted_run.hpp"

namespace folimar::commands::coupons {
namespace {

using json::Json;

// Three packages. team (p3) has no discount on the current coupon, so pricing it adds an entry.
const Json book{{"id", "B1"},
                {"slug", "my-book"},
                {"packages",
                 {{{"id", "p1"}, {"slug", "book"}},
                  {{"id", "p2"}, {"slug", "bundle"}},
                  {{"id", "p3"}, {"slug", "team"}}}}};

// The stored code is "Spring", while the user types "SPRING". The start date keeps milliseconds
// and is sent back unchanged. One discount has a null package, and the others carry book and
// course credits.
Json current_coupon() {
    return Json{
        {"id", "c1"},
        {"couponCode", "Spring"},
        {"createdAt", "2024-02-01T10:00:00Z"},
        {"startDate", "2024-03-01T00:00:00.000Z"},
        {"endDate", "2024-03-31T23:59:59Z"},
        {"maxUses", 10},
        {"numUses", 3},
        {"note", "newsletter"},
        {"suspended", false},
        {"packageDiscounts",
         {{{"discountedPrice", 4},
           {"bookCredits", 1},
           {"courseCredits", 2},
           {"package", {{"id", "p1"}, {"slug", "book"}}}},
          {{"discountedPrice", 3}, {"bookCredits", 1}, {"package", nullptr}},
          {{"discountedPrice", 9}, {"courseCredits", 5}, {"package", {{"id", "p2"}, {"slug", "bundle"}}}}}}};
}

// Used for both the first fetch and the read-back, always with the same book.
Json coupon_answer(Json coupon) {
    return Json{{"data", {{"author", {{"book", book}, {"couponForProduct", std::move(coupon)}}}}}};
}

// Mutation answer with status OK and no errors key at all.
const Json ok{{"data", {{"author", {{"bookCouponEdit", {{"status", "OK"}}}}}}}};

// Only slug and code are set, which on its own is refused as "Nothing to change." (see Failures).
cli::coupons::UpdateArgs args() {
    return {.slug = "my-book", .code = "SPRING"};
}

// Runs the update against the coupon and gives the variables of the
// mutation.
Json sent_variables(const cli::coupons::UpdateArgs& update, Json coupon = current_coupon()) {
    // Returns null when fewer than two requests went out, so a run that fails early never reads a
    // request that was not sent.
    testing::ScriptedRun run;
    run.answer(coupon_answer(coupon)).answer(ok).answer(coupon_answer(coupon));
    const auto result = update_coupon(run.context(), update);
    EXPECT_TRUE(result.has_value()) << result.error().message;
    if (run.sent_count() < 2) return nullptr;
    EXPECT_EQ(run.sent(1)["operationName"], "CliUpdateCoupon");
    return run.variables(1);
}

TEST(UpdateCoupon, OnlySuspendSendsEverythingElseBackAsItWas) {
    testing::ScriptedRun run;
    run.answer(coupon_answer(current_coupon())).answer(ok).answer(coupon_answer(current_coupon()));
    auto update = args();
    update.suspend = true;
    ASSERT_TRUE(update_coupon(run.context(), update).has_value());
    ASSERT_EQ(run.sent_count(), 3u);
    EXPECT_EQ(run.variables(0), (Json{{"slug", "my-book"}, {"code", "SPRING"}}));
    // The code is the coupon's own; the discount without a package can't be named.
    EXPECT_EQ(json::compact(run.variables(1)),
              R"({"bookId":"B1","couponCode":"Spring","couponId":"c1","endDate":"2024-03-31T23:59:59Z",)"
              R"("maxUses":10,"note":"newsletter","packages":[)"
              R"({"bookCredits":1,"courseCredits":2,"id":"p1","include":true,"price":4.0},)"
              R"({"courseCredits":5,"id":"p2","include":true,"price":9.0}],)"
              R"("startDate":"2024-03-01T00:00:00.000Z","suspended":true})");
    // The read-back asks for the typed code SPRING, not the stored "Spring".
    EXPECT_EQ(run.variables(2), (Json{{"slug", "my-book"}, {"code", "SPRING"}}));
    // The status line also uses the typed code.
    EXPECT_EQ(run.system().err, "Updated coupon SPRING.\n");
}

TEST(UpdateCoupon, PricesMergeIntoTheCurrentOnes) {
    struct Case {
        cli::Prices prices;
        std::string packages;
    };
    // A price equal to the current one keeps the credits (4.0 vs 4), and a new price drops them.
    // An unpriced package is appended after the current ones. For a package typed twice the last
    // price wins (bundle 2.0) and its credits go.
    const Case cases[] = {
        // The same price keeps its credits; another drops them.
        {{4.0, {}},
         R"([{"bookCredits":1,"courseCredits":2,"id":"p1","include":true,"price":4.0},)"
         R"({"courseCredits":5,"id":"p2","include":true,"price":9.0}])"},
        {{5.0, {}},
         R"([{"id":"p1","include":true,"price":5.0},{"courseCredits":5,"id":"p2","include":true,"price":9.0}])"},
        {{std::nullopt, {{"team", 20.0}}},
         R"([{"bookCredits":1,"courseCredits":2,"id":"p1","include":true,"price":4.0},)"
         R"({"courseCredits":5,"id":"p2","include":true,"price":9.0},{"id":"p3","include":true,"price":20.0}])"},
        {{std::nullopt, {{"bundle", 1.0}, {"bundle", 2.0}}},
         R"([{"bookCredits":1,"courseCredits":2,"id":"p1","include":true,"price":4.0},)"
         R"({"id":"p2","include":true,"price":2.0}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packages);
        auto update = args();
        update.prices = c.prices;
        EXPECT_EQ(json::compact(sent_variables(update)["packages"]), c.packages);
    }
}

// bare has null dates, null maxUses and suspended, no note and no discounts. A note set to "" is
// enough to make the update go ahead.
TEST(UpdateCoupon, ValuesTheOptionsLeaveOutKeepTheCouponsOrFallBack) {
    Json bare = current_coupon();
    bare["startDate"] = nullptr;
    bare["endDate"] = nullptr;
    bare["maxUses"] = nullptr;
    bare.erase("note");
    bare["suspended"] = nullptr;
    bare["packageDiscounts"] = Json::array();
    auto note_only = args();
    note_only.note = "";
    const Json variables = sent_variables(note_only, bare);
    // A null startDate falls back to today, while a null endDate and maxUses are left out instead.
    EXPECT_EQ(variables["startDate"], "2023-11-14T00:00:00Z");  // today, by the fake clock
    EXPECT_FALSE(variables.contains("endDate"));
    EXPECT_FALSE(variables.contains("maxUses"));
    EXPECT_EQ(variables["note"], "");
    EXPECT_EQ(variables["suspended"], false);
    EXPECT_EQ(variables["packages"], Json::array());

    auto resume = args();
    resume.resume = true;
    Json suspended = current_coupon();
    suspended["suspended"] = true;
    suspended.erase("note");
    // resume clears suspended. A note absent from the coupon stays out, unlike the "" sent above.
    const Json resumed = sent_variables(resume, suspended);
    EXPECT_EQ(resumed["suspended"], false);
    EXPECT_FALSE(resumed.contains("note"));

    // Update judges no order of dates; typed forms go out canonical.
    auto dates = args();
    // Month "+4" and year "+999" go out as 04 and 0999. The end falls before the start and still
    // passes.
    dates.start = "2025-+4-01";
    dates.end = "+999-01-01";
    // The largest 32-bit unsigned value is sent through unchanged.
    dates.max_uses = 4294967295u;
    const Json changed = sent_variables(dates);
    EXPECT_EQ(changed["startDate"], "2025-04-01T00:00:00Z");
    EXPECT_EQ(changed["endDate"], "0999-01-01T23:59:59Z");
    EXPECT_EQ(changed["maxUses"], 4294967295u);
}

TEST(UpdateCoupon, Failures) {
    struct Case {
        cli::coupons::UpdateArgs update;
        std::vector<Json> answers;
        CommandError error;
        std::size_t sent;
    };
    auto priced = args();
    priced.prices = {std::nullopt, {{"book", 1.0}, {"audio", 2.0}}};
    auto suspend = args();
    suspend.suspend = true;
    // In order: nothing to change sends nothing; a null coupon is not_found after one request; the
    // unknown package audio lists all three slugs; an unknown status NOPE is a general error;
    // UNAUTHORIZED maps to auth with the message as given. The last two both fail after the
    // mutation, the second request.
    const Case cases[] = {
        {args(),
         {},
         {"Nothing to change.", "See `folimar coupons update --help` for what can be changed.",
          ErrorKind::usage},
         0},
        {suspend,
         {coupon_answer(nullptr)},
         {"my-book has no coupon SPRING.", "`folimar coupons my-book` lists its coupons.",
          ErrorKind::not_found},
         1},
        {priced,
         {coupon_answer(current_coupon())},
         {"my-book has no package called audio.", "Its packages: book, bundle, team.", ErrorKind::usage},
         1},
        {suspend,
         {coupon_answer(current_coupon()),
          Json{{"data", {{"author", {{"bookCouponEdit", {{"status", "NOPE"}, {"errors", nullptr}}}}}}}}},
         general_error("Folimar didn't update the coupon."),
         2},
        {suspend,
         {coupon_answer(current_coupon()),
          Json{{"data",
                {{"author",
                  {{"bookCouponEdit",
                    {{"status", "UNAUTHORIZED"}, {"errors", {{{"messages", {"No"}}}}}}}}}}}}},
         {"No", std::nullopt, ErrorKind::auth},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.message);
        testing::ScriptedRun run;
        for (const Json& answer : c.answers) run.answer(answer);
        const auto result = update_coupon(run.context(), c.update);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.error);
        EXPECT_EQ(run.sent_count(), c.sent);
    }
}

}  // namespace
}  // namespace folimar::commands::coupons
