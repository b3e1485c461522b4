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
    const auto result = run_command(env.context, cli::SlugArg{.slug = "my-book"});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), general_error("`folimar royalties` is not available in this build."));
    EXPECT_TRUE(env.service.requests().empty());
}

// Each state command reaches the change of its own name, slug and --yes
// unchanged: without --yes and a terminal, the question names the change.
TEST(RunCommand, StateCommandsReachTheirChange) {
    const std::pair<cli::Action, std::string> cases[] = {
        {cli::Unpublish{{"my-book", false}}, "Unpublish my-book?"},
        {cli::Retire{{"my-book", false}}, "Retire my-book?"},
        {cli::Close{{"my-book", false}}, "Close my-book?"},
    };
    for (const auto& [action, start] : cases) {
        SCOPED_TRACE(start);
        testing::ServiceContext env;
        const auto result = run_command(env.context, action);
        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().message.starts_with(start)) << result.error().message;
        EXPECT_EQ(result.error().kind, ErrorKind::usage);
        EXPECT_TRUE(env.service.requests().empty());
    }
}

}  // namespace
}  // namespace folimar::commands
