/*
 * Tests create_book against a ServiceContext, where the fixture sets an API key and answers
 * CliCreateProduct with a successful writing order. sent_variables runs one creation and returns
 * the variables of the last request. This lets each expectation compare the whole mutation input
 * against a base that defaults to Monaco sync mode and main for both branches.
 */
#include "commands/books/create.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"
#include "support/service_context.hpp"

namespace folimar::commands::books {
namespace {

using json::Json;

// A successful createWritingOrder answer: status OK and a StoreBookWritingOrder typename.
const Json created{{"data",
                    {{"store",
                      {{"createWritingOrder",
                        {{"status", "OK"}, {"writingOrder", {{"__typename", "StoreBookWritingOrder"}}}}}}}}}};

class CreateBook : public ::testing::Test {
protected:
    // The key and the canned answer must be in place before any create_book call, or the requests
    // would not reach the scripted operation.
    void SetUp() override {
        env.system.env["FOLIMAR_API_KEY"] = "k";
        env.service.on_operation("CliCreateProduct", testing::json_response(created));
    }
    // The mutation's variables after a successful creation.
    Json sent_variables(cli::CreateBookArgs args) {
        // A failed creation is only recorded as a failed expectation, and the last request's
        // variables are still read.
        const auto result = create_book(env.context, std::move(args));
        EXPECT_TRUE(result.has_value()) << result.error().message;
        // requests().back() is the most recent request, so each call in a test sees only the
        // variables of its own creation.
        return env.service.requests().back().json()["variables"];
    }
    testing::ServiceContext env;
};

// The GitHub mode is checked locally: without github_repo the command returns a usage error and no
// request is made at all.
TEST_F(CreateBook, GithubWritingModeNeedsARepositoryBeforeAnyRequest) {
    const auto result =
        create_book(env.context, {.title = "T", .slug = "s", .writing_mode = cli::BookWritingMode::github});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), usage_error("--github-repo is required with --writing-mode github."));
    EXPECT_TRUE(env.service.requests().empty());
}

TEST_F(CreateBook, WritingModeRepositoryAndBranches) {
    // The variables every creation sends when only title and slug are given; each case adds its
    // extras on top through with.
    const Json base{{"type", "Book"},
                    {"title", "T"},
                    {"slug", "s"},
                    {"publishBranch", "main"},
                    {"previewBranch", "main"}};
    // Copies the base and overlays extra, so a key in extra replaces the base value. The
    // publishBranch "release" case below relies on this.
    const auto with = [&](Json extra) {
        Json variables = base;
        variables.update(extra);
        return variables;
    };
    EXPECT_EQ(sent_variables({.title = "T", .slug = "s"}), with({{"syncMode", "monaco"}}));
    // Only the first creation's output is checked here. The confirmation line goes to stderr and
    // the book's URL, the service URL plus "/" and the slug, goes to stdout.
    EXPECT_EQ(env.system.err, "Created book s.\n");
    EXPECT_EQ(env.system.out, env.service.url() + "/s\n");
    EXPECT_EQ(sent_variables({.title = "T",
                              .slug = "s",
                              .writing_mode = cli::BookWritingMode::github,
                              .github_repo = "owner/repo"}),
              with({{"syncMode", "github"}, {"githubPath", "owner/repo"}}));
    // The repository goes out in any mode, as typed.
    EXPECT_EQ(sent_variables({.title = "T",
                              .slug = "s",
                              .writing_mode = cli::BookWritingMode::upload,
                              .github_repo = "not a repo"}),
              with({{"syncMode", "upload"}, {"githubPath", "not a repo"}}));
    // Changing the publish branch leaves previewBranch at main.
    EXPECT_EQ(sent_variables({.title = "T", .slug = "s", .publish_branch = "release"}),
              with({{"syncMode", "monaco"}, {"publishBranch", "release"}}));
}

}  // namespace
}  // namespace folimar::commands::books
