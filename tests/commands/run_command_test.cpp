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

TEST(RunCommand, CommandsOfLaterSubsystemsSayTheyAreNotAvailable) {
    testing::ServiceContext env;
    const auto result = run_command(env.context, cli::JobArgs{.slug = "my-book"});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), general_error("`folimar job` is not available in this build."));
    EXPECT_TRUE(env.service.requests().empty());
}

}  // namespace
}  // namespace folimar::commands
