/*
 * Shows the account behind the key in use. run_whoami first resolves the key to learn its source,
 * then asks the service for the current user. It prints the host, the user's fields and the key
 * source, either as JSON or as details. The two helpers map each key source to its JSON word and
 * to its text label.
 */
#include "commands/whoami.hpp"

#include "commands/current_user.hpp"
#include "config/api_key.hpp"
#include "output/print.hpp"

namespace folimar::commands {
namespace {

using config::KeySource;

std::string_view json_name(KeySource source) {
    switch (source) {
        case KeySource::env: return "env";
        case KeySource::keychain: return "keychain";
        case KeySource::file: return "file";
    }
    // This is reached only for a value outside the three sources, which then gets an empty name.
    return {};
}

std::string_view text_name(KeySource source) {
    switch (source) {
        case KeySource::env: return "FOLIMAR_API_KEY";
        case KeySource::keychain: return "system keychain";
        case KeySource::file: return "credentials file";
    }
    return {};
}

}  // namespace

Status run_whoami(Context& context) {
    // Resolving first makes a missing key fail with "Not logged in" before any request is made. It
    // also supplies the source needed for the hint and the output.
    FOLIMAR_TRY_ASSIGN(const config::ResolvedKey resolved, config::resolve_api_key(context));
    auto user = fetch_current_user(context);
    if (!user) {
        CommandError error = std::move(user).error();
        // A stored key that stopped working wants a new login, not a new
        // environment variable.
        if (error.kind == ErrorKind::auth && resolved.source != KeySource::env) {
            error.hint = "The stored key was refused. Run `folimar login` again.";
        }
        return fail(std::move(error));
    }
    const auto write = output::stdout_writer(context.system);
    // The JSON form keeps the full host, while the text form shows its host id and lists Name
    // before Email.
    if (context.json) {
        output::print_json(write, json::Json{{"host", context.host},
                                             {"username", user->username},
                                             {"email", user->email},
                                             {"name", user->name},
                                             {"key_source", json_name(resolved.source)}});
    } else {
        output::print_details(write, {{"Host", host_id(context.host)},
                                      {"Username", user->username},
                                      {"Name", user->name},
                                      {"Email", user->email},
                                      {"Key from", std::string(text_name(resolved.source))}});
    }
    return {};
}

}  // namespace folimar::commands
