#pragma once

#include <optional>
#include <utility>

#include "base/result.hpp"
#include "context/context.hpp"
#include "graphql/answer_records.hpp"
#include "graphql/execute_operation.hpp"
#include "graphql/not_found_rule.hpp"
#include "graphql/operations.hpp"
#include "json/json.hpp"

namespace folimar::graphql {

// Runs a query on the key's account, identity { currentUser { ... } }, with
// the identity rule. Gives the user read by read_user, or "Folimar didn't
// accept the API key." (Auth) when the service names none, and the other
// errors of execute_operation and the rule.
template <class ReadUser>
Result<RecordOf<ReadUser>> fetch_identity_user(Context& context, const Operation& operation,
                                               json::Json variables, const ReadUser& read_user) {
    const auto read = [&](const json::Json& data) {
        return read_optional_at(data, operation.name, "identity", "currentUser", read_user);
    };
    FOLIMAR_TRY_ASSIGN(auto response, execute_operation(context, operation, std::move(variables), read));
    return apply_rule(NotFoundRule::identity(), std::move(response),
                      [](std::optional<RecordOf<ReadUser>>& user) { return std::move(user); });
}

}  // namespace folimar::graphql
