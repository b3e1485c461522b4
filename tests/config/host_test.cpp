/*
 * Checks normalize_host, which trims a host argument, lowercases it, adds a scheme and strips any
 * path. It also checks is_local_host and is_local_name, which decide when plain http is allowed.
 * Failures come back as usage errors whose message quotes the input.
 */
#include "config/host.hpp"

#include <gtest/gtest.h>

#include "support/printers.hpp"

namespace folimar::config {
namespace {

struct HostCase {
    std::string input;
    std::string expected;  // the normalized host, or the error message
    // When ok is false, expected holds the usage-error message instead of a host.
    bool ok = true;
};

TEST(NormalizeHost, FollowsTheHostRules) {
    const HostCase cases[] = {
        {"localhost", "http://localhost"},
        {"localhost:3000", "http://localhost:3000"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"[::1]", "http://[::1]"},
        {"[::1]:3000", "http://[::1]:3000"},
        {"LOCALHOST:3000", "https://localhost:3000"},
        {"example.com", "https://example.com"},
        {"  HTTPS://Example.COM/some/path//  ", "https://example.com"},
        {"https://example.com:8443/", "https://example.com:8443"},
        {"HTTP://LOCALHOST:3000", "http://localhost:3000"},
        {"http://example.com", "Use https:// for example.com. Plain http is only allowed for localhost.", false},
        {"http://Example.com:80/x", "Use https:// for example.com:80. Plain http is only allowed for localhost.", false},
        {"ftp://example.com", "Not a valid host: ftp://example.com", false},
        {"   ", "Not a valid host: ", false},
        {"https://:443", "Not a valid host: https://:443", false},
        {"exa_mple.com", "Not a valid host: exa_mple.com", false},
        {"user@example.com", "Not a valid host: user@example.com", false},
        {"ex%41mple.com", "Not a valid host: ex%41mple.com", false},
        {"exämple.com", "Not a valid host: exämple.com", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.input);
        const auto result = normalize_host(row.input);
        if (row.ok) {
            ASSERT_TRUE(result.has_value()) << result.error().message;
            EXPECT_EQ(*result, row.expected);
        } else {
            // If parsing wrongly succeeds, the returned host is printed.
            ASSERT_FALSE(result.has_value()) << *result;
            EXPECT_EQ(result.error(), usage_error(row.expected));
        }
    }
}

TEST(IsLocalHost, LooksAtTheHostOnly) {
    EXPECT_TRUE(is_local_host("http://localhost:3000"));
    EXPECT_TRUE(is_local_host("http://[::1]:3000"));
    EXPECT_TRUE(is_local_host("127.0.0.1"));
    EXPECT_FALSE(is_local_host("https://example.com"));
    EXPECT_FALSE(is_local_host("http://localhost.example.com"));
    EXPECT_FALSE(is_local_name("LOCALHOST"));
}

}  // namespace
}  // namespace folimar::config
