#include "commands/current_user.hpp"

#include <optional>

#include "graphql/answer_records.hpp"
#include "graphql/execute_operation.hpp"
#include "graphql/not_found_rule.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands {
namespace {

using json::Json;
using json::RecordReader;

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
    const auto read = [](const Json& data) {
        return graphql::read_optional_at(data, "CliWhoami", "identity", "currentUser", read_current_user);
    };
    FOLIMAR_TRY_ASSIGN(auto response,
                       graphql::execute_operation(context, graphql::operations::whoami, Json(nullptr), read));
    return graphql::apply_rule(
        graphql::NotFoundRule::identity(), std::move(response),
        [](std::optional<CliWhoamiIdentityCurrentUser>& user) { return std::move(user); });
}

}  // namespace folimar::commands
