/*
 * Fetches the account behind the context's API key: sends the whoami operation with null variables
 * through the identity-user fetch, which parses the answer's user with read_current_user.
 */
#include "commands/current_user.hpp"

#include <utility>

#include "graphql/identity_user.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands {
namespace {

using json::Json;
using json::RecordReader;

// Reads username, email and name; finish gives the filled user or the reader's error message.
Result<CliWhoamiIdentityCurrentUser, std::string> read_current_user(const Json& value) {
    RecordReader record(value, "CliWhoamiIdentityCurrentUser");
    CliWhoamiIdentityCurrentUser user;
    record.field("username", user.username);
    record.field("email", user.email);
    record.field("name", user.name);
    return record.finish(std::move(user));
}

}  // namespace

Result<CliWhoamiIdentityCurrentUser> fetch_current_user(Context& context) {
    return graphql::fetch_identity_user(context, graphql::operations::whoami, Json(nullptr),
                                        read_current_user);
}

}  // namespace folimar::commands
