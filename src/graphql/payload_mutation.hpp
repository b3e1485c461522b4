#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"
#include "context/context.hpp"
#include "graphql/mutation_payload.hpp"
#include "graphql/operations.hpp"
#include "json/json.hpp"

namespace folimar::graphql {

// Where a mutation's payload sits in its answer: data.{outer}.{field}, as
// in generation.publishBook or author.bookClose.
struct PayloadPath {
    std::string_view outer;
    std::string_view field;
};

// Reads the payload at the path from an answer's "data". The records are
// named after the operation and the path ("CliCloseBookAuthor",
// "CliCloseBookAuthorBookClose", "CliCloseBookAuthorBookCloseErrors"), so
// a value that doesn't fit is named as the service's clients name it.
Result<MutationPayload, std::string> read_payload_at(const json::Json& data, std::string_view operation_name,
                                                     PayloadPath path);

// Sends a mutation that has no not-found rule and checks its payload: the
// errors of execute_operation, any GraphQL error (kind General, even with
// data), no data, then check_payload with the fallback text.
Status run_payload_mutation(Context& context, const Operation& operation, json::Json variables,
                            PayloadPath path, std::string_view fallback);

}  // namespace folimar::graphql
