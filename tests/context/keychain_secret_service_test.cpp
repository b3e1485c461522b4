// The Secret Service keychain against a session bus that accepts
// connections and never says a word: every call must give up in time.
// (The calls against a real keyring are in tests/integration.)
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "context/keychain.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace folimar {
namespace {

// A listening socket that nobody accepts on: the kernel completes each
// connection, and then nothing is ever read or written.
class SilentBus {
public:
    explicit SilentBus(const std::filesystem::path& path)
        : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 16), 0);
    }
    ~SilentBus() { ::close(fd_); }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

private:
    int fd_;
};

// Points the session bus at the silent socket for one test. ctest runs
// each test in a process of its own, so each call below meets the silence
// afresh rather than the shared connection that an earlier one gave up on.
class SilentBusKeychain : public ::testing::Test {
protected:
    static void expect_timed_out(const KeychainError& error) {
        EXPECT_EQ(error.message, "the system keychain didn't answer within 200 milliseconds");
        EXPECT_FALSE(error.missing);
    }

    testing::TempDir dir_;
    SilentBus bus_{dir_ / "bus"};
    testing::ScopedEnv bus_address_{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_ / "bus").string()};
    std::unique_ptr<Keychain> keychain_ = make_system_keychain(std::chrono::milliseconds(200));
};

TEST_F(SilentBusKeychain, ReadGivesUpInTime) {
    const auto read = keychain_->read("folimar-cli", "localhost");
    ASSERT_FALSE(read.has_value());
    expect_timed_out(read.error());
}

TEST_F(SilentBusKeychain, WriteGivesUpInTime) {
    const auto written = keychain_->write("folimar-cli", "localhost", "key");
    ASSERT_FALSE(written.has_value());
    expect_timed_out(written.error());
}

TEST_F(SilentBusKeychain, RemoveGivesUpInTime) {
    const auto removed = keychain_->remove("folimar-cli", "localhost");
    ASSERT_FALSE(removed.has_value());
    expect_timed_out(removed.error());
    // A second call on the connection given up on fails the same way, at once.
    expect_timed_out(keychain_->read("folimar-cli", "localhost").error());
}

}  // namespace
}  // namespace folimar
