/*
 * Exercises the system keychain against a live Secret Service through libsecret. The first test
 * takes one entry, keyed by service and user, through its whole life: missing, written,
 * overwritten with non-ASCII text, removed, and removed again. Each step is checked through the
 * missing flag on the error. The second test locks the default collection and checks that read and
 * remove then report a locked keychain rather than a missing entry. It also checks that the
 * folimar binary's whoami turns this into exit status 3 with a hint.
 */
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "context/keychain.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace folimar {
namespace {

constexpr std::string_view service = "folimar-cli";
constexpr std::string_view user = "localhost:3000";

TEST(SecretServiceKeychain, WritesReadsOverwritesAndRemoves) {
    const auto keychain = make_system_keychain();

    auto read = keychain->read(service, user);
    // The test needs no entry for this service and user at the start, and a missing entry comes
    // back as an error with missing set.
    ASSERT_FALSE(read.has_value());
    EXPECT_TRUE(read.error().missing) << read.error().message;

    auto written = keychain->write(service, user, "first-key");
    ASSERT_TRUE(written.has_value()) << written.error().message;
    read = keychain->read(service, user);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(*read, "first-key");

    // A second write to the same service and user replaces the value, and UTF-8 text comes back
    // byte for byte.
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

    // Removing an entry that is already gone is an error marked missing, not a quiet success.
    removed = keychain->remove(service, user);
    ASSERT_FALSE(removed.has_value());
    EXPECT_TRUE(removed.error().missing);
}

// Locks the default collection through the Secret Service API, as a
// screen lock or an SSH session without the login keyring leaves it.
void lock_default_collection() {
    GError* error = nullptr;
    SecretService* secrets = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    // An ASSERT in a void helper only returns from the helper, so the calling test carries on
    // after a failure here.
    ASSERT_NE(secrets, nullptr) << (error ? error->message : "no Secret Service");
    SecretCollection* collection = secret_collection_for_alias_sync(secrets, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &error);
    ASSERT_NE(collection, nullptr) << (error ? error->message : "no default collection");
    // The lock call takes a list of objects; g_list_free frees only the list cells, so the
    // collection still needs its own unref below.
    GList* objects = g_list_append(nullptr, collection);
    const gint locked = secret_service_lock_sync(secrets, objects, nullptr, nullptr, &error);
    g_list_free(objects);
    g_object_unref(collection);
    g_object_unref(secrets);
    // The call returns how many objects it locked, so 1 means the one default collection is now
    // locked.
    ASSERT_EQ(locked, 1) << (error ? error->message : "nothing was locked");
}

// Runs alone, in a keyring of its own (see CMakeLists.txt): nothing here
// can unlock the collection again without a prompt.
TEST(LockedSecretServiceKeychain, ALockedEntryIsUnreadableNotMissing) {
    const auto keychain = make_system_keychain();
    ASSERT_TRUE(keychain->write(service, user, "locked-key").has_value());
    lock_default_collection();

    const auto read = keychain->read(service, user);
    ASSERT_FALSE(read.has_value()) << *read;
    EXPECT_FALSE(read.error().missing);
    EXPECT_EQ(read.error().message, "the keychain is locked");
    const auto removed = keychain->remove(service, user);
    ASSERT_FALSE(removed.has_value());
    EXPECT_FALSE(removed.error().missing);
    EXPECT_EQ(removed.error().message, "the keychain is locked");
    // Another user's entry is still simply missing.
    EXPECT_TRUE(keychain->read(service, "localhost").error().missing);
    // A new entry can't go in: login then keeps the key in the file.
    const auto written = keychain->write(service, "localhost", "key");
    ASSERT_FALSE(written.has_value());
    EXPECT_FALSE(written.error().message.empty());

    // whoami tells the locked keychain from a logout.
    testing::TempDir dir;
    // The config names keychain storage for this host, so whoami has to read the key from the
    // locked keychain rather than from the file.
    testing::write_file(dir / "config.json",
                        R"({"hosts": {"localhost:3000": {"username": "ann", "storage": "keychain"}}})");
    // Pointing the config directory and HOME at the temporary directory keeps the binary away from
    // the real user's settings, and auto update is off so it makes no update request.
    std::map<std::string, std::string> env = {{"FOLIMAR_CONFIG_DIR", dir.path().string()},
                                              {"HOME", dir.path().string()},
                                              {"FOLIMAR_AUTO_UPDATE", "off"}};
    // The session bus address and runtime directory let the child process reach the same Secret
    // Service, and PATH is passed on only when it is set.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "PATH"}) {
        if (const char* value = std::getenv(name)) env[name] = value;
    }
    const auto whoami = testing::run_folimar({"--host", "http://localhost:3000", "whoami"}, env);
    EXPECT_EQ(whoami.status, 3);
    EXPECT_EQ(whoami.err,
              "Error: Couldn't read the API key from the system keychain: the keychain is locked\n"
              "If the keychain is locked (over SSH, say), unlock it, or set FOLIMAR_API_KEY.\n");
}

}  // namespace
}  // namespace folimar
