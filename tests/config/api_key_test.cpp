/*
 * Tests how an API key is found and stored for a host. resolve_api_key tries FOLIMAR_API_KEY
 * first, then the keychain or the credentials file, as the host's config entry and
 * FOLIMAR_CREDENTIAL_STORE decide. store_api_key writes the key and records in config.json where
 * it went. The ApiKey fixture builds a Context over a temporary config folder, a fake system and a
 * FakeKeychain, and its helpers write config, file and keychain entries for the host
 * localhost:3000. open_credential_store is checked on its own.
 */
#include "config/api_key.hpp"

#include <gtest/gtest.h>

#include "config/config_file.hpp"
#include "config/credentials_file.hpp"
#include "support/fake_keychain.hpp"
#include "support/fake_system.hpp"
#include "support/printers.hpp"
#include "support/temp_dir.hpp"

namespace folimar::config {
namespace {

// The error expected whenever no key is found for localhost:3000.
const CommandError not_logged_in{"Not logged in to localhost:3000.", "Run `folimar login`, or set FOLIMAR_API_KEY.",
                                 ErrorKind::auth};

class ApiKey : public ::testing::Test {
protected:
    // The raw pointer is taken before ownership moves into the Context. It stays valid for as long
    // as context lives.
    ApiKey() {
        auto owned = std::make_unique<testing::FakeKeychain>();
        keychain = owned.get();
        context = std::make_unique<Context>(Context{"http://localhost:3000", "http://localhost:3000/api/graphql",
                                                    dir.path(), std::nullopt, system, nullptr, std::move(owned),
                                                    false});
    }

    // Records user "author" and the given storage name for this host.
    void record_storage(const char* storage) {
        Config config;
        config.hosts["localhost:3000"] = {"author", storage};
        ASSERT_TRUE(save_config(dir / "config.json", config).has_value());
    }
    void put_file_key(const char* key) {
        CredentialsFile file;
        file.hosts["localhost:3000"] = {key};
        ASSERT_TRUE(save_credentials(dir / "credentials.json", file).has_value());
    }
    // Keychain entries are keyed by the service name "folimar-cli" and the host id with its port.
    void put_keychain_key(const char* key) { keychain->entries[{"folimar-cli", "localhost:3000"}] = key; }

    testing::TempDir dir;
    testing::FakeSystem system;
    testing::FakeKeychain* keychain = nullptr;
    std::unique_ptr<Context> context;
};

TEST_F(ApiKey, EnvironmentKeyWinsTrimmedWithoutReadingAnything) {
    // Spaces, a tab and a newline are trimmed from the environment key. The broken credentials
    // file and the keychain setting are never read, and the Context's cached key stays unset.
    system.env["FOLIMAR_API_KEY"] = " \t key-from-env\n";
    testing::write_file(dir / "credentials.json", "not json");
    record_storage("keychain");
    const auto resolved = resolve_api_key(*context);
    ASSERT_TRUE(resolved.has_value()) << resolved.error().message;
    EXPECT_EQ(resolved->key, "key-from-env");
    EXPECT_EQ(resolved->source, KeySource::env);
    EXPECT_EQ(keychain->reads, 0);
    EXPECT_FALSE(context->api_key.has_value());
}

TEST_F(ApiKey, BlankEnvironmentKeyCountsAsUnset) {
    // An ideographic space and a newline also count as blank, so Unicode white space is trimmed
    // too.
    system.env["FOLIMAR_API_KEY"] = " \u3000\n";
    const auto resolved = resolve_api_key(*context);
    ASSERT_FALSE(resolved.has_value());
    EXPECT_EQ(resolved.error(), not_logged_in);
}

TEST_F(ApiKey, KeychainWhenConfigSaysSoUnlessFileIsForced) {
    record_storage("keychain");
    put_keychain_key("from-keychain");
    put_file_key("from-file");
    // Only the exact value "file" forces the file. Other casing or a trailing space leaves the
    // keychain in use.
    const std::pair<std::optional<std::string>, KeySource> cases[] = {
        {std::nullopt, KeySource::keychain},
        {"File", KeySource::keychain},
        {"FILE", KeySource::keychain},
        {"file ", KeySource::keychain},
        {"file", KeySource::file},
    };
    for (const auto& [store, source] : cases) {
        SCOPED_TRACE(store.value_or("(unset)"));
        // The variable is erased each round so the unset case doesn't inherit the last value.
        system.env.erase("FOLIMAR_CREDENTIAL_STORE");
        if (store) system.env["FOLIMAR_CREDENTIAL_STORE"] = *store;
        const auto resolved = resolve_api_key(*context);
        ASSERT_TRUE(resolved.has_value()) << resolved.error().message;
        EXPECT_EQ(resolved->source, source);
        EXPECT_EQ(resolved->key, source == KeySource::keychain ? "from-keychain" : "from-file");
    }
}

TEST_F(ApiKey, MissingKeychainEntryIsNotLoggedInEvenWithAFileKey) {
    // With keychain storage, a missing keychain entry doesn't fall back to the file key.
    record_storage("keychain");
    put_file_key("from-file");
    const auto resolved = resolve_api_key(*context);
    ASSERT_FALSE(resolved.has_value());
    EXPECT_EQ(resolved.error(), not_logged_in);
}

TEST_F(ApiKey, UnreadableKeychainIsAnAuthError) {
    record_storage("keychain");
    // A read failure becomes an auth error with an unlock hint.
    keychain->read_failure = KeychainError{false, "the collection is locked"};
    const auto resolved = resolve_api_key(*context);
    ASSERT_FALSE(resolved.has_value());
    EXPECT_EQ(resolved.error(),
              (CommandError{"Couldn't read the API key from the system keychain: the collection is locked",
                            "If the keychain is locked (over SSH, say), unlock it, or set FOLIMAR_API_KEY.",
                            ErrorKind::auth}));
}

TEST_F(ApiKey, OtherStorageValuesUseTheFile) {
    put_keychain_key("from-keychain");
    put_file_key("");
    // Storage names are matched exactly, so "Keychain" and unknown values read the file. An empty
    // file key still counts as found.
    for (const char* storage : {"Keychain", "file", "anything"}) {
        SCOPED_TRACE(storage);
        record_storage(storage);
        const auto resolved = resolve_api_key(*context);
        ASSERT_TRUE(resolved.has_value()) << resolved.error().message;
        EXPECT_EQ(resolved->key, "");
        EXPECT_EQ(resolved->source, KeySource::file);
    }
    // No pass reads the keychain.
    EXPECT_EQ(keychain->reads, 0);
}

TEST_F(ApiKey, HostIdKeepsThePort) {
    // A key saved for "localhost" without a port doesn't match the host id localhost:3000.
    CredentialsFile file;
    file.hosts["localhost"] = {"other-port"};
    ASSERT_TRUE(save_credentials(dir / "credentials.json", file).has_value());
    const auto resolved = resolve_api_key(*context);
    ASSERT_FALSE(resolved.has_value());
    EXPECT_EQ(resolved.error(), not_logged_in);
}

TEST_F(ApiKey, BadCredentialsFileErrorPassesUp) {
    // A JSON array isn't a credentials object. The error is general, not auth.
    testing::write_file(dir / "credentials.json", "[1, 2]");
    const auto resolved = resolve_api_key(*context);
    ASSERT_FALSE(resolved.has_value());
    EXPECT_EQ(resolved.error().kind, ErrorKind::general);
    EXPECT_TRUE(resolved.error().message.starts_with((dir / "credentials.json").string() + " isn't valid JSON: "));
}

TEST_F(ApiKey, StoresInTheKeychainAndDropsTheFileCopy) {
    put_file_key("old");
    // With neither the third nor the last flag set, the key goes to the keychain, the file copy is
    // removed and config records keychain storage.
    const auto stored = store_api_key(*keychain, dir.path(), false, "http://localhost:3000", "new-key", "author", false);
    ASSERT_TRUE(stored.has_value()) << stored.error().message;
    EXPECT_EQ(stored->storage, KeySource::keychain);
    EXPECT_FALSE(stored->keychain_error.has_value());
    EXPECT_EQ((keychain->entries[{"folimar-cli", "localhost:3000"}]), "new-key");
    EXPECT_FALSE(std::filesystem::exists(dir / "credentials.json"));
    EXPECT_EQ(load_config(dir.path()).hosts.at("localhost:3000"), (HostConfig{"author", "keychain"}));

    // A fresh lookup reads the key back from the keychain.
    const auto resolved = resolve_api_key(*context);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->key, "new-key");
}

TEST_F(ApiKey, InsecureOrForcedFileStorageNeverTouchesTheKeychain) {
    for (const bool insecure : {true, false}) {
        SCOPED_TRACE(insecure);
        // Each pass sets exactly one of the two flags. Either one gives file storage with no
        // keychain writes.
        const auto stored =
            store_api_key(*keychain, dir.path(), !insecure, "http://localhost:3000", "file-key", "author", insecure);
        ASSERT_TRUE(stored.has_value()) << stored.error().message;
        EXPECT_EQ(stored->storage, KeySource::file);
        EXPECT_FALSE(stored->keychain_error.has_value());
    }
    EXPECT_EQ(keychain->writes, 0);
    EXPECT_EQ(load_credentials(dir / "credentials.json")->value().hosts.at("localhost:3000").api_key, "file-key");
    EXPECT_EQ(load_config(dir.path()).hosts.at("localhost:3000").storage, "file");
}

TEST_F(ApiKey, KeychainFailureFallsBackToTheFile) {
    keychain->write_failure = KeychainError{false, "no Secret Service"};
    // A host given without a scheme maps to the same host id. A keychain write failure falls back
    // to the file, records file storage and reports the keychain's message.
    const auto stored = store_api_key(*keychain, dir.path(), false, "localhost:3000", "file-key", "author", false);
    ASSERT_TRUE(stored.has_value()) << stored.error().message;
    EXPECT_EQ(stored->storage, KeySource::file);
    EXPECT_EQ(stored->keychain_error, "no Secret Service");
    EXPECT_EQ(load_config(dir.path()).hosts.at("localhost:3000").storage, "file");
    EXPECT_EQ(load_credentials(dir / "credentials.json")->value().hosts.at("localhost:3000").api_key, "file-key");
}

TEST_F(ApiKey, SecondLoginReplacesTheUserAndKeepsTheRest) {
    Config config;
    config.hosts["other"] = {"someone", "file"};
    // These update_check values and the other host must come through two logins unchanged. The
    // second login overwrites only this host's user.
    config.update_check = {1700000000, "0.2.0", 1690000000};
    ASSERT_TRUE(save_config(dir / "config.json", config).has_value());
    ASSERT_TRUE(store_api_key(*keychain, dir.path(), false, "http://localhost:3000", "k1", "first", false));
    ASSERT_TRUE(store_api_key(*keychain, dir.path(), false, "http://localhost:3000", "k2", "second", false));
    config.hosts["localhost:3000"] = {"second", "keychain"};
    EXPECT_EQ(load_config(dir.path()), config);
}

TEST_F(ApiKey, StoringFailsOnABadCredentialsFile) {
    testing::write_file(dir / "credentials.json", "{");
    // The bad file fails the store before any config is written, so config.json is never created.
    const auto stored = store_api_key(*keychain, dir.path(), true, "http://localhost:3000", "k", "author", false);
    ASSERT_FALSE(stored.has_value());
    EXPECT_TRUE(stored.error().message.starts_with((dir / "credentials.json").string() + " isn't valid JSON: "));
    EXPECT_FALSE(std::filesystem::exists(dir / "config.json"));
}

TEST(OpenCredentialStore, ReadsBothSettings) {
    // The environment key is trimmed, and force_file holds only for the exact value "file".
    const auto store = open_credential_store("/cfg", std::string("  key \n"), std::string("file"));
    EXPECT_EQ(store.env_key, "key");
    EXPECT_EQ(store.config_dir, "/cfg");
    EXPECT_TRUE(store.force_file);

    // A key of only blanks reads as unset, and "file " with a trailing space doesn't force the
    // file.
    const auto blank = open_credential_store("/cfg", std::string(" \t"), std::string("file "));
    EXPECT_FALSE(blank.env_key.has_value());
    EXPECT_FALSE(blank.force_file);
    EXPECT_FALSE(open_credential_store("/cfg", std::nullopt, std::nullopt).force_file);
}

TEST(OpenCredentialStore, EnvKeyNeedsMoreThanWhiteSpace) {
    const auto env_key_is_set = [](std::string value) {
        return open_credential_store("/cfg", std::move(value), std::nullopt).env_key.has_value();
    };
    EXPECT_TRUE(env_key_is_set(" k "));
    EXPECT_FALSE(env_key_is_set(""));
    // A non-breaking space counts as white space too.
    EXPECT_FALSE(env_key_is_set("\u00a0\n\t"));
}

}  // namespace
}  // namespace folimar::config
