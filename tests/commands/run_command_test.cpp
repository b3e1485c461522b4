#include "commands/run_command.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"
#include "support/service_context.hpp"

namespace folimar::commands {
namespace {

TEST(RunCommand, CouponsWithoutSlugOrSubcommandIsAUsageError) {
    testing::ServiceContext env;
    const auto result = run_command(env.context, cli::CouponsArgs{});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), usage_error("Give a book's slug: `folimar coupons <slug>`."));
    EXPECT_TRUE(env.service.requests().empty());
}

TEST(RunCommand, CouponsViewShowsTheBookSlugTheServiceReturned) {
    testing::ServiceContext env;
    env.context.api_key = "k";
    const json::Json coupon{{"id", "c1"},
                            {"couponCode", "SPRING"},
                            {"createdAt", "2024-01-01T00:00:00Z"},
                            {"packageDiscounts", json::Json::array()}};
    env.service.on_operation(
        "CliCoupon",
        testing::json_response(
            {{"data",
              {{"author",
                {{"book", {{"id", "B1"}, {"slug", "my-book"}, {"packages", json::Json::array()}}},
                 {"couponForProduct", coupon}}}}}}));
    const auto result = run_command(env.context, cli::CouponsArgs{cli::coupons::View{"MY-BOOK", "SPRING"}});
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(env.system.out.starts_with("Code:   SPRING\nBook:   my-book\n")) << env.system.out;
    EXPECT_EQ(env.system.err, "");
}

TEST(RunCommand, CommandsOfLaterSubsystemsSayTheyAreNotAvailable) {
    testing::ServiceContext env;
    const auto result = run_command(env.context, cli::JobArgs{.slug = "my-book"});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), general_error("`folimar job` is not available in this build."));
    EXPECT_TRUE(env.service.requests().empty());
}

}  // namespace
}  // namespace folimar::commands
