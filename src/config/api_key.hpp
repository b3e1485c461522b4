#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "context/context.hpp"
#include "context/keychain.hpp"
#include "base/result.hpp"

namespace folimar::config {

// Where a key came from, or where login stored it.
enum class KeySource : std::uint8_t { env = 0, keychain = 1, file = 2 };

struct ResolvedKey {
    std::string key;
    KeySource source = KeySource::env;
};

// The two environment settings that steer key handling.
struct CredentialStore {
    std::optional<std::string> env_key;  // FOLIMAR_API_KEY trimmed; absent when blank
    std::filesystem::path config_dir;
    bool force_file = false;  // FOLIMAR_CREDENTIAL_STORE is exactly "file"
};

struct StoredKey {
    KeySource storage = KeySource::file;
    std::optional<std::string> keychain_error;  // set when the keychain was tried and failed
};

inline constexpr std::string_view keychain_service = "folimar-cli";

// One host's entry in the keychain: service "folimar-cli", user the host id.
class KeychainEntry {
public:
    KeychainEntry(Keychain& keychain, std::string user) : keychain_(keychain), user_(std::move(user)) {}
    // The stored key; the error tells a missing entry from other failures.
    Result<std::string, KeychainError> read() const { return keychain_.read(keychain_service, user_); }
    Result<void, KeychainError> write(std::string_view key) const { return keychain_.write(keychain_service, user_, key); }
    Result<void, KeychainError> remove() const { return keychain_.remove(keychain_service, user_); }

private:
    Keychain& keychain_;
    std::string user_;
};

inline KeychainEntry keychain_entry(Keychain& keychain, std::string_view host_id) {
    return KeychainEntry(keychain, std::string(host_id));
}

// Reads the values of FOLIMAR_API_KEY (trimmed; blank is absent) and
// FOLIMAR_CREDENTIAL_STORE (exactly "file" forces file storage).
CredentialStore open_credential_store(const std::filesystem::path& config_dir, std::optional<std::string> env_key,
                                      std::optional<std::string> credential_store);

// The same for the context's configuration folder and environment.
CredentialStore open_credential_store(Context& context);

// Finds the key for the context's host: FOLIMAR_API_KEY, else the keychain
// (context.keychain) when config.json says so, else credentials.json. Fails
// (Auth) with "Not logged in to {host id}." when there is none or "Couldn't
// read the API key from the system keychain: {error}", or with the errors
// of load_credentials. Does not set the context's key.
Result<ResolvedKey> resolve_api_key(Context& context);

// Stores the key in the keychain (unless insecure or force_file, or the
// keychain fails) or in credentials.json, and records the user name and the
// place in config.json. Keychain failures are not errors: they come back in
// keychain_error. Fails with the errors of the two files.
Result<StoredKey> store_api_key(Keychain& keychain, const std::filesystem::path& config_dir, bool force_file,
                                std::string_view host, std::string_view key, std::string_view username,
                                bool insecure);

}  // namespace folimar::config
