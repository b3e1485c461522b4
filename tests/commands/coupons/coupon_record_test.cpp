/*
 * Tests read_coupon_fields and coupon_to_json together, with the coupon helper making variants of
 * a full coupon answer. A round trip must give back the expected ten-key object. The tests also
 * check that the wrong JSON types produce the decoder's error text. The last test builds a
 * CliCouponFields by hand to check that a price that is not finite is written as null.
 */
#include "commands/coupons/coupon_record.hpp"

#include <gtest/gtest.h>

namespace folimar::commands::coupons {
namespace {

using json::Json;

// The default coupon has every field set. changes overlays keys on it, and the string "<missing>"
// removes the key instead of setting it.
Json coupon(Json changes = Json::object()) {
    Json value{{"id", "c1"},
               {"couponCode", "SPRING"},
               {"createdAt", "2024-02-01T10:00:00Z"},
               {"startDate", "2024-03-01T00:00:00Z"},
               {"endDate", "2024-03-31T23:59:59Z"},
               {"maxUses", 10},
               {"numUses", 3},
               {"note", "for the newsletter"},
               {"suspended", false},
               {"packageDiscounts",
                {{{"discountedPrice", 4.99},
                  {"bookCredits", 1},
                  {"courseCredits", nullptr},
                  {"package", {{"id", "p1"}, {"slug", "book"}}}}}}};
    // Applying each change in order makes it possible to remove and replace keys in one call.
    for (auto& [key, change] : changes.items()) {
        if (change.is_string() && change == "<missing>") {
            value.erase(key);
        } else {
            value[key] = change;
        }
    }
    return value;
}

TEST(CouponRecord, ReadsIntoTheCouponObject) {
    struct Case {
        Json answer;
        Json object;  // coupon_to_json of what was read
    };
    const Json discount_object{{"discountedPrice", 4.99},
                               {"bookCredits", 1},
                               {"courseCredits", nullptr},
                               {"package", {{"id", "p1"}, {"slug", "book"}}}};
    // The first case reads back unchanged. In the second, a missing note is written as null and an
    // empty discount list is kept. The third shows that absent credits become null, a null package
    // and a null suspended are accepted, a negative maxUses passes, and an unknown key is dropped.
    const Case cases[] = {
        {coupon(), coupon()},
        {coupon({{"maxUses", nullptr},
                 {"numUses", 0},
                 {"note", "<missing>"},
                 {"packageDiscounts", Json::array()}}),
         coupon(
             {{"maxUses", nullptr}, {"numUses", 0}, {"note", nullptr}, {"packageDiscounts", Json::array()}})},
        {coupon({{"packageDiscounts", {{{"discountedPrice", 5}, {"package", nullptr}}}},
                 {"suspended", nullptr},
                 {"maxUses", -1},
                 {"extra", "dropped"}}),
         coupon({{"packageDiscounts",
                  {{{"discountedPrice", 5.0},
                    {"bookCredits", nullptr},
                    {"courseCredits", nullptr},
                    {"package", nullptr}}}},
                 {"suspended", nullptr},
                 {"maxUses", -1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        const auto read = read_coupon_fields(c.answer);
        ASSERT_TRUE(read.has_value()) << read.error();
        const Json object = coupon_to_json(*read);
        EXPECT_EQ(object, c.object);
        // Every read coupon is written with exactly ten keys, whatever the answer had.
        EXPECT_EQ(object.size(), 10u);
    }
    // A price is a floating-point number even when the answer wrote an integer.
    const Json integral =
        coupon_to_json(*read_coupon_fields(coupon({{"packageDiscounts", {{{"discountedPrice", 5}}}}})));
    EXPECT_TRUE(integral["packageDiscounts"][0]["discountedPrice"].is_number_float());
    // maxUses stays an integer while the price alongside it is a float.
    EXPECT_TRUE(integral["maxUses"].is_number_integer());
    EXPECT_EQ(json::compact(integral["packageDiscounts"][0]),
              R"({"bookCredits":null,"courseCredits":null,"discountedPrice":5.0,"package":null})");
}

TEST(CouponRecord, AnswersThatDoNotRead) {
    // maxUses must be a JSON integer, so 2.0 is refused. packageDiscounts must be present, must
    // not be null, and must not contain null entries. A package needs its slug. suspended must be
    // a boolean if it is not null. createdAt must be a string.
    const std::pair<Json, std::string> cases[] = {
        {coupon({{"maxUses", 2.0}}), "invalid type: floating point `2.0`, expected i64"},
        {coupon({{"packageDiscounts", nullptr}}), "invalid type: null, expected a sequence"},
        {coupon({{"packageDiscounts", "<missing>"}}), "missing field `packageDiscounts`"},
        {coupon({{"packageDiscounts", {nullptr}}}),
         "invalid type: null, expected struct CliCouponFieldsPackageDiscounts"},
        {coupon({{"packageDiscounts", {{{"package", {{"id", "p1"}}}}}}}), "missing field `slug`"},
        {coupon({{"suspended", "no"}}), "invalid type: string \"no\", expected a boolean"},
        {coupon({{"createdAt", nullptr}}), "invalid type: null, expected a string"},
    };
    for (const auto& [answer, message] : cases) {
        SCOPED_TRACE(answer.dump());
        const auto read = read_coupon_fields(answer);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error(), message);
    }
}

TEST(CouponRecord, NonFinitePriceIsNull) {
    // Built directly rather than read, since no JSON answer can carry infinity.
    CliCouponFields record;
    record.package_discounts.push_back(
        {std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt, std::nullopt});
    EXPECT_TRUE(coupon_to_json(record)["packageDiscounts"][0]["discountedPrice"].is_null());
}

}  // namespace
}  // namespace folimar::commands::coupons
