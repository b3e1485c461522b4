#include "config/api_key.hpp"

#include "text/unicode.hpp"

namespace folimar::config {

// Placeholder: only FOLIMAR_API_KEY until the stored-key lookup lands.
CredentialStore open_credential_store(const std::filesystem::path& config_dir, std::optional<std::string> env_key,
                                      std::optional<std::string> credential_store) {
    CredentialStore store;
    if (env_key) {
        const std::string_view trimmed = text::trim(*env_key);
        if (!trimmed.empty()) store.env_key = std::string(trimmed);
    }
    store.config_dir = config_dir;
    store.force_file = credential_store && *credential_store == "file";
    return store;
}

Result<ResolvedKey> resolve_api_key(Context& context) {
    const CredentialStore store = open_credential_store(context.config_dir, context.system.env_var("FOLIMAR_API_KEY"),
                                                        context.system.env_var("FOLIMAR_CREDENTIAL_STORE"));
    if (store.env_key) return ResolvedKey{*store.env_key, KeySource::env};
    return fail({"Not logged in to " + host_id(context.host) + ".", "Run `folimar login`, or set FOLIMAR_API_KEY.",
                 ErrorKind::auth});
}

Result<StoredKey> store_api_key(Keychain&, const std::filesystem::path&, bool, std::string_view, std::string_view,
                                std::string_view, bool) {
    return fail(general_error("Storing keys is not available in this build."));
}

bool env_key_is_set(std::string_view value) { return !text::trim(value).empty(); }

}  // namespace folimar::config
