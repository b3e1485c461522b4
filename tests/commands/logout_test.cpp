/*
 * Tests run_logout, which removes the current host's key from the keychain and from
 * credentials.json and drops the host from config.json, keeping other hosts and other config
 * fields. The helpers write fixtures through the program's own save functions, and config() reads
 * the result back. The tests cover a keychain host, a file host that is the last entry in
 * credentials.json, a host missing from config, and a broken credentials file, which must stop the
 * logout before config.json is rewritten.
 */
#include "commands/logout.hpp"

#include <gtest/gtest.h>

#include "config/config_file.hpp"
#include "config/credentials_file.hpp"
#include "support/printers.hpp"
#include "support/service_context.hpp"

namespace folimar::commands {
namespace {

class Logout : public ::testing::Test {
protected:
    // A failed ASSERT inside a void helper returns only from that helper, not from the test.
    void save(const config::Config& config) {
        ASSERT_TRUE(config::save_config(env.config_dir / "config.json", config).has_value());
    }
    void save(const config::CredentialsFile& file) {
        ASSERT_TRUE(config::save_credentials(env.config_dir / "credentials.json", file).has_value());
    }
    config::Config config() const { return config::load_config(env.config_dir.path()); }

    testing::ServiceContext env;
};

TEST_F(Logout, KeychainHostLosesItsEntriesAndKeepsTheRest) {
    config::Config before;
    before.hosts[env.host_id()] = {"ann", "keychain"};
    before.hosts["other.example"] = {"bob", "file"};
    before.update_check.latest_version = "0.2.0";
    save(before);
    // credentials.json also holds a key for this keychain host; the expected result shows that key
    // removed as well.
    save(config::CredentialsFile{{{env.host_id(), {"old"}}, {"other.example", {"k2"}}}});
    env.keychain->entries[{"folimar-cli", env.host_id()}] = "key";
    // FOLIMAR_CREDENTIAL_STORE=file doesn't keep a recorded keychain entry.
    env.system.env["FOLIMAR_CREDENTIAL_STORE"] = "file";

    ASSERT_TRUE(run_logout(env.context).has_value());

    EXPECT_EQ(env.system.err, "Logged out of " + env.host_id() + ".\n");
    EXPECT_TRUE(env.keychain->entries.empty());
    config::Config expected = before;
    expected.hosts.erase(env.host_id());
    // Only this host's entry goes, so the other host and update_check survive.
    EXPECT_EQ(config(), expected);
    const auto credentials = config::load_credentials(env.config_dir / "credentials.json");
    ASSERT_TRUE(credentials.has_value());
    // load_credentials yields a result wrapping a further dereferenceable value, hence the double
    // star.
    EXPECT_EQ(**credentials, (config::CredentialsFile{{{"other.example", {"k2"}}}}));
}

TEST_F(Logout, FileHostAloneInTheFileDeletesIt) {
    config::Config before;
    before.hosts[env.host_id()] = {"ann", "file"};
    save(before);
    save(config::CredentialsFile{{{env.host_id(), {"key"}}}});
    // Any keychain removal would fail with this message, but a logout of a file-stored host is
    // still expected to succeed.
    env.keychain->remove_failure = KeychainError{false, "must not be asked"};

    ASSERT_TRUE(run_logout(env.context).has_value());
    // The file is deleted rather than left empty when its last host is removed.
    EXPECT_FALSE(std::filesystem::exists(env.config_dir / "credentials.json"));
    EXPECT_TRUE(config().hosts.empty());
}

TEST_F(Logout, HostNotInConfigTouchesNothing) {
    // Keys exist for this host, but with no config entry run_logout leaves both stores alone and
    // creates no config.json.
    save(config::CredentialsFile{{{env.host_id(), {"key"}}}});
    env.keychain->entries[{"folimar-cli", env.host_id()}] = "key";
    env.system.env["FOLIMAR_API_KEY"] = "env-key";

    ASSERT_TRUE(run_logout(env.context).has_value());

    EXPECT_EQ(env.system.err, "Not logged in to " + env.host_id() +
                                  ".\nFOLIMAR_API_KEY is still set in this shell, so commands will keep using it.\n");
    EXPECT_EQ(env.keychain->entries.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(env.config_dir / "credentials.json"));
    EXPECT_FALSE(std::filesystem::exists(env.config_dir / "config.json"));
}

TEST_F(Logout, BadCredentialsFileStopsBeforeConfigChanges) {
    config::Config before;
    before.hosts[env.host_id()] = {"ann", "file"};
    save(before);
    // A lone brace is not valid JSON, so reading the credentials fails.
    testing::write_file(env.config_dir / "credentials.json", "{");
    env.system.env["FOLIMAR_API_KEY"] = "   ";

    const auto result = run_logout(env.context);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, ErrorKind::general);
    EXPECT_TRUE(result.error().message.starts_with((env.config_dir / "credentials.json").string() +
                                                   " isn't valid JSON: "));
    // Config is unchanged, so credentials are read before config is written.
    EXPECT_EQ(config(), before);
    EXPECT_EQ(env.system.err, "");
}

}  // namespace
}  // namespace folimar::commands
