/*
 * Runs logout. It looks the host up in config.json and, when found, removes the keychain entry if
 * the host recorded one. It then removes the credentials-file entry and the config entry.
 */
#include "commands/logout.hpp"

#include "config/api_key.hpp"
#include "config/config_file.hpp"
#include "config/credentials_file.hpp"
#include "output/print.hpp"

namespace folimar::commands {

Status run_logout(Context& context) {
    System& system = context.system;
    const config::CredentialStore store = config::open_credential_store(context);
    const std::string id = host_id(context.host);

    // config.json alone says whether this host is logged in.
    const config::Config config = config::load_config(store.config_dir);
    const auto entry = config.hosts.find(id);
    if (entry == config.hosts.end()) {
        output::print_status(system, "Not logged in to " + id + ".");
    } else {
        if (entry->second.storage == "keychain") {
            // Already gone, locked or unreachable: none of it should stop the
            // rest of the logout.
            (void)config::keychain_entry(*context.keychain, id).remove();
        }
        FOLIMAR_TRY(config::forget_file_key(store.config_dir, id));
        // The config is reloaded rather than reusing the copy above, so the saved file starts from
        // its state after forget_file_key; only this host's entry is dropped.
        config::Config fresh = config::load_config(store.config_dir);
        fresh.hosts.erase(id);
        FOLIMAR_TRY(config::save_config(store.config_dir / config::config_file_name, fresh));
        output::print_status(system, "Logged out of " + id + ".");
    }
    // Printed whether or not a key was stored.
    if (store.env_key) {
        output::print_status(system, "FOLIMAR_API_KEY is still set in this shell, so commands will keep using it.");
    }
    return {};
}

}  // namespace folimar::commands
