#include "commands/current_user.hpp"

#include <optional>

#include "graphql/execute_operation.hpp"
#include "graphql/not_found_rule.hpp"
#include "json/record_reader.hpp"

namespace folimar::commands {
namespace {

using json::Json;
using json::RecordReader;

struct CliWhoamiIdentity {
    std::optional<CliWhoamiIdentityCurrentUser> current_user;
};

struct ResponseData {
    CliWhoamiIdentity identity;
};

Result<CliWhoamiIdentityCurrentUser, std::string> read_current_user(const Json& value) {
    RecordReader record(value, "CliWhoamiIdentityCurrentUser");
    CliWhoamiIdentityCurrentUser user;
    record.field("username", user.username);
    record.field("email", user.email);
    record.field("name", user.name);
    return record.finish(std::move(user));
}

Result<CliWhoamiIdentity, std::string> read_identity(const Json& value) {
    RecordReader record(value, "CliWhoamiIdentity");
    CliWhoamiIdentity identity;
    record.field("currentUser", identity.current_user, read_current_user);
    return record.finish(std::move(identity));
}

Result<ResponseData, std::string> read_response_data(const Json& value) {
    RecordReader record(value, "ResponseData");
    ResponseData data;
    record.field("identity", data.identity, read_identity);
    return record.finish(std::move(data));
}

}  // namespace

Result<CliWhoamiIdentityCurrentUser> fetch_current_user(Context& context) {
    FOLIMAR_TRY_ASSIGN(auto response, graphql::execute_operation(context, graphql::operations::whoami,
                                                                 Json(nullptr), read_response_data));
    return graphql::apply_rule(graphql::NotFoundRule::identity(), std::move(response),
                               [](ResponseData& data) { return std::move(data.identity.current_user); });
}

}  // namespace folimar::commands
