#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"
#include "context/context.hpp"

namespace folimar::commands::products {

// The id of the language with this two- or three-letter code, sent as
// typed. Unlike other lookups, a failed answer is a Usage error: GraphQL
// errors (their messages joined), no data, and "No language has the code
// {code}." with a hint on the codes to use. Request failures and unreadable
// answers pass up as the API client made them.
Result<std::string> fetch_language_id(Context& context, std::string_view code);

// The id of the publisher with this slug, sent as typed. Fails with
// "Publisher not found: {slug}" (NotFound) when the service says it is
// missing or not yours, or names none; other GraphQL errors, no data and
// request failures as the API client makes them.
Result<std::string> fetch_publisher_id(Context& context, std::string_view slug);

}  // namespace folimar::commands::products
