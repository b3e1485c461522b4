/*
 * Checks that run_command hands each parsed CLI action to its own command. Each test builds a
 * fresh testing::ServiceContext and calls run_command with one action. It then inspects the
 * returned error, the captured output and the requests the fake service recorded. Refused input
 * must fail before any request goes out, and a routed action is recognised by the GraphQL
 * operation name it sends.
 */
#include "commands/run_command.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"
#include "support/service_context.hpp"

namespace folimar::commands {
namespace {

// An empty CouponsArgs has neither a slug nor a subcommand, so the usage error comes back and the
// fake service records no request.
TEST(RunCommand, CouponsWithoutSlugOrSubcommandIsAUsageError) {
    testing::ServiceContext env;
    const auto result = run_command(env.context, cli::CouponsArgs{});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), usage_error("Give a book's slug: `folimar coupons <slug>`."));
    EXPECT_TRUE(env.service.requests().empty());
}

TEST(RunCommand, CouponsViewShowsTheBookSlugTheServiceReturned) {
    testing::ServiceContext env;
    // A key is set before the command runs, as in every test here that expects a request.
    env.context.api_key = "k";
    const json::Json coupon{{"id", "c1"},
                            {"couponCode", "SPRING"},
                            {"createdAt", "2024-01-01T00:00:00Z"},
                            {"packageDiscounts", json::Json::array()}};
    // The answer spells the slug in lower case while the view below passes it in upper case, so
    // the Book line must show the service's spelling, not the argument's.
    env.service.on_operation(
        "CliCoupon",
        testing::json_response(
            {{"data",
              {{"author",
                {{"book", {{"id", "B1"}, {"slug", "my-book"}, {"packages", json::Json::array()}}},
                 {"couponForProduct", coupon}}}}}}));
    const auto result = run_command(env.context, cli::CouponsArgs{cli::coupons::View{"MY-BOOK", "SPRING"}});
    ASSERT_TRUE(result.has_value());
    // starts_with limits the check to the Code and Book lines, and the whole output is shown if it
    // fails.
    EXPECT_TRUE(env.system.out.starts_with("Code:   SPRING\nBook:   my-book\n")) << env.system.out;
    EXPECT_EQ(env.system.err, "");
}

TEST(RunCommand, RoyaltiesSalesAndReadersReachTheirCommands) {
    // Each action is paired with the operation name it must send. Because the scripted book is
    // null, every case fails with the same not-found message, which shows that the slug reached
    // the command.
    const std::pair<cli::Action, std::string> cases[] = {
        {cli::SlugArg{.slug = "my-book"}, "CliRoyalties"},
        {cli::SalesArgs{.slug = "my-book"}, "CliSales"},
        {cli::ReadersArgs{cli::Interested{"my-book"}}, "CliInterestedReaders"},
    };
    for (const auto& [action, operation] : cases) {
        SCOPED_TRACE(operation);
        testing::ServiceContext env;
        env.context.api_key = "k";
        env.service.on_operation(operation,
                                 testing::json_response({{"data", {{"author", {{"book", nullptr}}}}}}));
        const auto result = run_command(env.context, action);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message, "Book not found: my-book");
        // The operationName of the first recorded request shows which command actually ran.
        EXPECT_EQ(env.service.requests().at(0).json()["operationName"], operation);
    }
}

// Each state command reaches the change of its own name, slug and --yes
// unchanged: without --yes and a terminal, the question names the change.
TEST(RunCommand, StateCommandsReachTheirChange) {
    // Every action carries the slug and a false --yes flag, and the expected text is the start of
    // that change's question.
    const std::pair<cli::Action, std::string> cases[] = {
        {cli::Unpublish{{"my-book", false}}, "Unpublish my-book?"},
        {cli::Retire{{"my-book", false}}, "Retire my-book?"},
        {cli::Close{{"my-book", false}}, "Close my-book?"},
    };
    for (const auto& [action, start] : cases) {
        SCOPED_TRACE(start);
        testing::ServiceContext env;
        // No terminal is set and --yes is false, so the command must refuse with a usage error
        // before any request is made.
        const auto result = run_command(env.context, action);
        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().message.starts_with(start)) << result.error().message;
        EXPECT_EQ(result.error().kind, ErrorKind::usage);
        EXPECT_TRUE(env.service.requests().empty());
    }
}

}  // namespace
}  // namespace folimar::commands
