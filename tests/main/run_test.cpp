/*
 * Drives run with full argument vectors against a FakeSystem and checks the exit status and which
 * stream gets the text. Help and version give 0 on stdout, rejected lines and a bad --host give 2
 * on stderr, and a command that fails for lack of a login gives 3 on stderr.
 */
#include "main/run.hpp"

#include <gtest/gtest.h>

#include "support/fake_system.hpp"
#include "support/temp_dir.hpp"

namespace folimar {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run_line(std::vector<std::string> args, testing::FakeSystem& system) {
    // run expects the program path in args[0], as the operating system passes it.
    args.insert(args.begin(), "/usr/local/bin/folimar");
    const int status = run(args, system);
    return {status, system.out, system.err};
}

TEST(Run, HelpAndVersionGoToStdoutWithStatusZero) {
    testing::FakeSystem system;
    const auto version = run_line({"-V"}, system);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "folimar 0.1.1\n");
    EXPECT_EQ(version.err, "");

    testing::FakeSystem help_system;
    const auto help = run_line({"help", "readers"}, help_system);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Email addresses your readers have shared with you\n")) << help.out;
}

TEST(Run, RejectedLinesGoToStderrWithStatusTwo) {
    // The cases are an empty line, an unknown command, and logout with an extra word.
    for (const std::vector<std::string>& line : {std::vector<std::string>{}, {"nosuch"}, {"logout", "now"}}) {
        testing::FakeSystem system;
        const auto outcome = run_line(line, system);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(outcome.err.empty());
    }
}

TEST(Run, BadHostIsReportedAndNoCommandRuns) {
    testing::FakeSystem system;
    const auto outcome = run_line({"--host", "http://Example.com/path", "whoami"}, system);
    EXPECT_EQ(outcome.status, 2);
    // The host is lowercased in the message.
    EXPECT_EQ(outcome.err, "Error: Use https:// for example.com. Plain http is only allowed for localhost.\n");
}

TEST(Run, CommandFailureIsReportedWithItsKind) {
    testing::TempDir dir;
    testing::FakeSystem system;
    // The empty temporary config directory holds no stored login, so whoami fails with an auth
    // error.
    system.env["FOLIMAR_CONFIG_DIR"] = dir.path().string();
    const auto outcome = run_line({"--host", "localhost:3000", "whoami"}, system);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, "Error: Not logged in to localhost:3000.\nRun `folimar login`, or set FOLIMAR_API_KEY.\n");
    EXPECT_EQ(outcome.out, "");
}

}  // namespace
}  // namespace folimar
