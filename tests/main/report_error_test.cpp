/*
 * Checks that report_error writes "Error: " plus the message, then any hint on its own line, each
 * as a separate stderr write, and returns a status chosen by the error kind: 3 for auth, 1 for a
 * general error.
 */
#include "main/report_error.hpp"

#include <gtest/gtest.h>

#include "support/fake_system.hpp"

namespace folimar {
namespace {

TEST(ReportError, WritesMessageAndHintAsTwoLines) {
    testing::FakeSystem system;
    const int status = report_error(system, {"Not logged in to localhost.", "Run `folimar login`.", ErrorKind::auth});
    EXPECT_EQ(status, 3);
    EXPECT_EQ(system.stderr_writes,
              (std::vector<std::string>{"Error: Not logged in to localhost.\n", "Run `folimar login`.\n"}));
    EXPECT_EQ(system.out, "");
}

TEST(ReportError, WithoutHintWritesOneLine) {
    testing::FakeSystem system;
    EXPECT_EQ(report_error(system, general_error("Boom.")), 1);
    EXPECT_EQ(system.err, "Error: Boom.\n");
}

}  // namespace
}  // namespace folimar
