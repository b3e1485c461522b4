/*
 * Defines and reads the `login` command: two flags, `--with-key` and `--insecure-storage`, plus an
 * after-help built from the default host.
 */
#include "cli/definitions/account.hpp"

#include <string>

namespace folimar::cli::definitions {
namespace {

// Kept in a static so the returned view still points at live text after the call.
std::string_view login_after_help() {
    static const std::string text = "Your API key is on " + std::string(default_host()) +
                                    "/account/api_key (a Scrivane membership or above includes the API).\n"
                                    "In CI, skip login and set FOLIMAR_API_KEY instead.";
    return text;
}

}  // namespace

Command& define_login_args(Command& command) {
    command.arg(
        parser::flag("with_key", "with-key").describe("Read the API key from stdin instead of prompting"));
    command.arg(
        parser::flag("insecure_storage", "insecure-storage")
            .describe("Store the key in a plain file (readable only by you) instead of the system keychain"));
    command.after_help = login_after_help();
    return command;
}

// The flag ids read here must match the ids given in define_login_args; these strings are the only
// link between the two functions.
Read<LoginArgs> read_login_args(ArgMatches& matches) {
    LoginArgs args;
    FOLIMAR_TRY_ASSIGN(args.with_key, matches.flag("with_key"));
    FOLIMAR_TRY_ASSIGN(args.insecure_storage, matches.flag("insecure_storage"));
    return args;
}

}  // namespace folimar::cli::definitions
