/*
 * Finds and stores the API key for a host across three places: the FOLIMAR_API_KEY variable, the
 * system keychain and credentials.json. config.json records, per host, where login put the key.
 * resolve_api_key checks them in that order of precedence. store_api_key writes to the keychain
 * when allowed, falls back to the file, then records the choice in config.json.
 * FOLIMAR_CREDENTIAL_STORE set to "file" makes both skip the keychain. Keys are filed under the
 * host id, not the host text.
 */
#include "config/api_key.hpp"

#include "config/config_file.hpp"
#include "config/credentials_file.hpp"
#include "text/unicode.hpp"

namespace folimar::config {
namespace {

CommandError not_logged_in(std::string_view id) {
    return {"Not logged in to " + std::string(id) + ".", "Run `folimar login`, or set FOLIMAR_API_KEY.",
            ErrorKind::auth};
}

CommandError keychain_unreadable(std::string_view reason) {
    return {"Couldn't read the API key from the system keychain: " + std::string(reason),
            "If the keychain is locked (over SSH, say), unlock it, or set FOLIMAR_API_KEY.", ErrorKind::auth};
}

Result<ResolvedKey> key_from_keychain(Keychain* keychain, std::string_view id) {
    // A context without a keychain can't reach a key that config.json places there, so this fails
    // as unreadable rather than as logged out.
    if (!keychain) return fail(keychain_unreadable("no system keychain is available"));
    auto secret = keychain_entry(*keychain, id).read();
    if (secret) return ResolvedKey{std::move(secret).value(), KeySource::keychain};
    // A missing entry means logged out, even if credentials.json holds an
    // older key: config.json says the keychain is where the key lives.
    if (secret.error().missing) return fail(not_logged_in(id));
    return fail(keychain_unreadable(secret.error().message));
}

}  // namespace

CredentialStore open_credential_store(const std::filesystem::path& config_dir, std::optional<std::string> env_key,
                                      std::optional<std::string> credential_store) {
    CredentialStore store;
    if (env_key) {
        const std::string_view trimmed = text::trim(*env_key);
        // A blank value such as "  " is treated as unset, so the stored keys decide.
        if (!trimmed.empty()) store.env_key = std::string(trimmed);
    }
    store.config_dir = config_dir;
    // Only the exact text "file" forces the file; "File" or "keychain" leave the keychain in play.
    store.force_file = credential_store && *credential_store == "file";
    return store;
}

CredentialStore open_credential_store(Context& context) {
    return open_credential_store(context.config_dir, context.system.env_var("FOLIMAR_API_KEY"),
                                 context.system.env_var("FOLIMAR_CREDENTIAL_STORE"));
}

Result<ResolvedKey> resolve_api_key(Context& context) {
    const CredentialStore store = open_credential_store(context);
    // The environment key wins over everything stored, whatever config.json says.
    if (store.env_key) return ResolvedKey{*store.env_key, KeySource::env};

    const std::string id = host_id(context.host);
    const Config config = load_config(store.config_dir);
    const auto host = config.hosts.find(id);
    // With force_file, a host recorded as keychain is read from credentials.json instead. So is a
    // host missing from config.json or recorded as "file".
    if (host != config.hosts.end() && host->second.storage == "keychain" && !store.force_file) {
        return key_from_keychain(context.keychain.get(), id);
    }

    FOLIMAR_TRY_ASSIGN(const std::optional<CredentialsFile> file,
                       load_credentials(store.config_dir / credentials_file_name));
    if (file) {
        const auto entry = file->hosts.find(id);
        if (entry != file->hosts.end()) return ResolvedKey{entry->second.api_key, KeySource::file};
    }
    // This is reached when credentials.json is absent or has no entry for this host id.
    return fail(not_logged_in(id));
}

Result<StoredKey> store_api_key(Keychain& keychain, const std::filesystem::path& config_dir, bool force_file,
                                std::string_view host, std::string_view key, std::string_view username,
                                bool insecure) {
    const std::string id = host_id(host);
    StoredKey stored{KeySource::file, std::nullopt};
    // insecure or force_file skip the keychain entirely, which leaves keychain_error empty.
    if (!insecure && !force_file) {
        const auto written = keychain_entry(keychain, id).write(key);
        if (written) {
            // One place holds the key: drop the copy an earlier file login left.
            FOLIMAR_TRY(forget_file_key(config_dir, id));
            stored.storage = KeySource::keychain;
        } else {
            // A keychain failure is kept as text, and the key falls through to the file below.
            stored.keychain_error = written.error().message;
        }
    }

    if (stored.storage == KeySource::file) {
        const std::filesystem::path path = config_dir / credentials_file_name;
        FOLIMAR_TRY_ASSIGN(std::optional<CredentialsFile> file, load_credentials(path));
        CredentialsFile credentials = std::move(file).value_or(CredentialsFile{});
        // insert_or_assign replaces any earlier key stored for the same host id.
        credentials.hosts.insert_or_assign(id, FileEntry{std::string(key)});
        FOLIMAR_TRY(save_credentials(path, credentials));
    }

    // config.json is written last, after the key is stored. It names "keychain" only when the
    // keychain write succeeded.
    Config config = load_config(config_dir);
    config.hosts.insert_or_assign(
        id, HostConfig{std::string(username), stored.storage == KeySource::keychain ? "keychain" : "file"});
    FOLIMAR_TRY(save_config(config_dir / config_file_name, config));
    return stored;
}

}  // namespace folimar::config
