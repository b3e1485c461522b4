/*
 * Runs login. It gets a key from stdin or an interactive prompt, then trims it and rejects empty
 * keys or keys with inner whitespace. It checks the key by asking the service whose key it is,
 * then stores it in the keychain or the credentials file and says where. The key is set on the
 * context before the check so the whoami request uses it.
 */
#include "commands/login.hpp"

#include <string>

#include "commands/current_user.hpp"
#include "config/api_key.hpp"
#include "config/credentials_file.hpp"
#include "output/print.hpp"
#include "text/unicode.hpp"

namespace folimar::commands {
namespace {

CommandError cancelled() { return general_error("Cancelled."); }

// Shows where the key is, offers to open that page, then asks for the key
// without echo.
Result<std::string> prompt_for_key(Context& context) {
    System& system = context.system;
    // With no terminal nothing can be asked, so this fails as a usage error that points to the
    // non-interactive ways in.
    if (!system.can_prompt()) {
        return fail({"No terminal to prompt on.",
                     "Pipe the key in with `folimar login --with-key`, or set FOLIMAR_API_KEY.", ErrorKind::usage});
    }
    const std::string url = context.host + "/account/api_key";
    system.write_stderr("Your API key is on your Folimar account page:\n  " + url + "\n\n");
    auto answer = system.prompt("Press Enter to open it in your browser, or type n to skip: ", false);
    // A prompt that gives no answer is treated as the user cancelling; the key prompt below does
    // the same.
    if (!answer) return fail(cancelled());
    // Only "n" or "no", in any case and with surrounding spaces, skips the browser. Any other
    // answer, including an empty one, tries to open it, and a failed open only warns.
    const std::string choice = text::ascii_lower(text::trim(*answer));
    if (choice != "n" && choice != "no" && !system.open_url(url)) {
        output::print_status(system, "Couldn't open a browser; open the link above yourself.");
    }
    auto key = system.prompt("Paste your API key: ", true);
    if (!key) return fail(cancelled());
    return std::move(*key);
}

Result<std::string> read_key_text(Context& context, const cli::LoginArgs& args) {
    // --with-key reads the whole of stdin, so a trailing newline from a pipe is accepted;
    // run_login trims it.
    if (!args.with_key) return prompt_for_key(context);
    auto text = context.system.read_stdin();
    if (!text) return fail(general_error("Couldn't read stdin: " + text.error().message));
    return std::move(*text);
}

}  // namespace

Status run_login(Context& context, const cli::LoginArgs& args) {
    FOLIMAR_TRY_ASSIGN(const std::string text, read_key_text(context, args));
    // Trimming first lets a key pasted with surrounding whitespace pass, while whitespace inside
    // it still fails the next check.
    const std::string key(text::trim(text));
    if (key.empty()) return fail(usage_error("No API key given."));
    if (text::contains_white_space(key)) {
        return fail(usage_error("That doesn't look like an API key: it contains spaces."));
    }

    // The check, and every later request of this run, uses the new key, even
    // when FOLIMAR_API_KEY or a stored key would say otherwise.
    context.api_key = key;
    FOLIMAR_TRY_ASSIGN(const auto user, fetch_current_user(context));

    System& system = context.system;
    // The store supplies the config directory, whether the file must be used, and whether
    // FOLIMAR_API_KEY is set.
    const config::CredentialStore store = config::open_credential_store(context);
    FOLIMAR_TRY_ASSIGN(const config::StoredKey stored,
                       config::store_api_key(*context.keychain, store.config_dir, store.force_file, context.host, key,
                                             user.username, args.insecure_storage));
    // A keychain error is only a warning, because the key was still stored; storage says where it
    // went.
    if (stored.keychain_error) {
        output::print_status(system, "Couldn't use the system keychain (" + *stored.keychain_error + ").");
    }
    const std::string place = stored.storage == config::KeySource::keychain
                                  ? std::string("the system keychain")
                                  : (store.config_dir / config::credentials_file_name).string() +
                                        ", readable only by you";
    output::print_status(system, "Logged in to " + host_id(context.host) + " as " + user.username +
                                     ". The key is stored in " + place + ".");
    if (store.env_key) {
        output::print_status(system,
                             "Note: FOLIMAR_API_KEY is set in this shell, and it takes precedence over the stored key.");
    }
    return {};
}

}  // namespace folimar::commands
