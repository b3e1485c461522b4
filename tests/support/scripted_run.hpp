#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "json/json.hpp"
#include "support/scripted_client.hpp"

namespace folimar::testing {

// A ScriptedClient whose requests are read one at a time.
struct ScriptedRun : ScriptedClient {
    std::size_t sent_count() const { return http->requests.size(); }
    // The body of request i as JSON.
    json::Json sent(std::size_t i) const { return ScriptedClient::sent().at(i); }
    json::Json variables(std::size_t i) const { return sent(i)["variables"]; }
};

// {"data": {"author": {"book": book}}}, with the errors when given.
inline json::Json book_answer(json::Json book, json::Json errors = nullptr) {
    json::Json answer{{"data", {{"author", {{"book", std::move(book)}}}}}};
    if (!errors.is_null()) answer["errors"] = std::move(errors);
    return answer;
}

// One GraphQL error at author.book.
inline json::Json book_error(std::string_view message) {
    return json::Json::array({{{"message", message}, {"path", {"author", "book"}}}});
}

}  // namespace folimar::testing
