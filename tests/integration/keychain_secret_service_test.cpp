#include <gtest/gtest.h>

#include "context/keychain.hpp"

namespace folimar {
namespace {

constexpr std::string_view service = "folimar-cli";
constexpr std::string_view user = "localhost:3000";

TEST(SecretServiceKeychain, WritesReadsOverwritesAndRemoves) {
    const auto keychain = make_system_keychain();

    auto read = keychain->read(service, user);
    ASSERT_FALSE(read.has_value());
    EXPECT_TRUE(read.error().missing) << read.error().message;

    auto written = keychain->write(service, user, "first-key");
    ASSERT_TRUE(written.has_value()) << written.error().message;
    read = keychain->read(service, user);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(*read, "first-key");

    written = keychain->write(service, user, "second key é");
    ASSERT_TRUE(written.has_value()) << written.error().message;
    read = keychain->read(service, user);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(*read, "second key é");

    // Another user of the same service is another entry.
    EXPECT_TRUE(keychain->read(service, "localhost").error().missing);

    auto removed = keychain->remove(service, user);
    ASSERT_TRUE(removed.has_value()) << removed.error().message;
    read = keychain->read(service, user);
    ASSERT_FALSE(read.has_value());
    EXPECT_TRUE(read.error().missing) << read.error().message;

    removed = keychain->remove(service, user);
    ASSERT_FALSE(removed.has_value());
    EXPECT_TRUE(removed.error().missing);
}

}  // namespace
}  // namespace folimar
