// `folimar update` through real binaries: the loopback build (the program
// with its release channel taken from the environment) updates a copy of
// itself installed in a temporary folder; the shipped program is shown to
// keep its built-in channel.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/raw_http_server.hpp"
#include "support/release_channel.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"
#include "update/update_source.hpp"

namespace folimar::testing {
namespace {

namespace fs = std::filesystem;

class UpdateEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "bin");
        fs::copy_file(FOLIMAR_LOOPBACK_BUILD, installed_);
        original_ = read_file(installed_);
    }
    void publish(const std::string& program) {
        channel_.publish_manifest("0.1.2");
        archive_ = zip_archive({{"folimar", program}}, 1);
        channel_.publish_release("0.1.2", archive_, key_);
    }
    std::map<std::string, std::string> env() const {
        return {{"FOLIMAR_CONFIG_DIR", (dir_ / "config").string()},
                {"HOME", dir_.path().string()},
                {"PATH", "/usr/bin:/bin"},
                {"FOLIMAR_TEST_RELEASE_BASE_URL", channel_.base_url()},
                {"FOLIMAR_TEST_RELEASE_KEY_FILE", key_.public_key_file().string()}};
    }

    TempDir dir_;
    fs::path installed_ = dir_ / "bin" / "folimar";
    std::string original_;
    std::string archive_;
    ReleaseKey key_;
    ReleaseServer channel_;
};

TEST_F(UpdateEndToEnd, UpdateReplacesTheInstalledCopyAndTheNewProgramRuns) {
    // The new release is the shipped program: a real executable, which must
    // run once it is in place.
    const std::string release_program = read_file(FOLIMAR_BINARY);
    publish(release_program);
    const auto check = run_program(installed_.string(), {"update", "--check"}, env());
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.err, "folimar 0.1.2 is available (you have 0.1.1).\n");
    EXPECT_EQ(read_file(installed_), original_);

    const auto update = run_program(installed_.string(), {"update"}, env());
    EXPECT_EQ(update.status, 0) << update.err;
    EXPECT_EQ(update.out, "");
    EXPECT_EQ(update.err, "Updated folimar 0.1.1 -> 0.1.2.\n");
    EXPECT_TRUE(read_file(installed_) == release_program);
    EXPECT_EQ(fs::status(installed_).permissions(), fs::status(FOLIMAR_LOOPBACK_BUILD).permissions());

    const auto replaced = run_program(installed_.string(), {"--version"}, env());
    EXPECT_EQ(replaced.status, 0);
    EXPECT_EQ(replaced.out, "folimar 0.1.1\n");
    EXPECT_EQ(fs::directory_iterator(dir_ / "bin")->path(), installed_);
}

TEST_F(UpdateEndToEnd, AReleaseSignedByAnotherKeyIsRefusedAndNothingChanges) {
    publish("#!/bin/sh\necho evil\n");
    const ReleaseKey other;
    const std::string sums = sha256sum(archive_) + "  " + release_asset() + "\n";
    channel_.put("v0.1.2/sha256.sum.minisig", other.sign(sums, "folimar 0.1.2"));

    const auto update = run_program(installed_.string(), {"update"}, env());
    EXPECT_EQ(update.status, 1);
    EXPECT_EQ(update.err,
              "Error: Couldn't update: the release's signature doesn't match the release key.\n"
              "Download folimar 0.1.2 from https://folimar.com/help/cli instead.\n");
    EXPECT_TRUE(read_file(installed_) == original_);
}

// The shipped program ignores the loopback build's variables: it asks its
// built-in channel (here through a loopback proxy that refuses everything).
TEST(ShippedUpdate, TheShippedProgramHasNoRuntimeOverride) {
    TempDir dir;
    const ReleaseKey key;
    const ReleaseServer channel;
    RawHttpServer proxy("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    const std::map<std::string, std::string> environment{
        {"FOLIMAR_CONFIG_DIR", (dir / "config").string()},
        {"HOME", dir.path().string()},
        {"PATH", "/usr/bin:/bin"},
        {"FOLIMAR_TEST_RELEASE_BASE_URL", channel.base_url()},
        {"FOLIMAR_TEST_RELEASE_KEY_FILE", key.public_key_file().string()},
        {"HTTPS_PROXY", proxy.url()},
        {"HTTP_PROXY", proxy.url()}};
    const auto update = run_folimar({"update"}, environment);
    EXPECT_EQ(update.status, 1);
    EXPECT_TRUE(update.err.starts_with("Error: Couldn't check for a new version: ")) << update.err;
    // "https://{host}/downloads/cli" is asked for through the proxy.
    const std::string base = update::build_update_source().download_base;
    const std::string host = base.substr(8, base.find('/', 8) - 8);
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_TRUE(proxy.requests()[0].starts_with("CONNECT " + host + ":443 ")) << proxy.requests()[0];
    EXPECT_TRUE(channel.requested().empty());
}

}  // namespace
}  // namespace folimar::testing
