#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.hpp"
#include "support/fake_http_client.hpp"
#include "support/test_context.hpp"

namespace folimar::testing {

// A command run in-process against answers scripted in order (the last
// repeats), with the requests it sent kept as JSON.
struct ScriptedRun {
    FakeHttpClient* http = nullptr;
    std::unique_ptr<TestContext> test;

    ScriptedRun() {
        auto client = std::make_unique<FakeHttpClient>();
        http = client.get();
        test = std::make_unique<TestContext>(std::move(client));
    }

    Context& context() { return test->context; }
    FakeSystem& system() { return test->system; }

    // Scripts the next answer, 200 with this JSON body.
    ScriptedRun& answer(const json::Json& body) {
        http->answer(200, json::compact(body));
        return *this;
    }

    std::size_t sent_count() const { return http->requests.size(); }
    // The body of request i as JSON.
    json::Json sent(std::size_t i) const {
        auto parsed = json::parse(http->requests.at(i).body);
        return parsed ? std::move(*parsed) : json::Json();
    }
    json::Json variables(std::size_t i) const { return sent(i)["variables"]; }

    // The JSON body of each request sent, in order.
    std::vector<json::Json> sent() const {
        std::vector<json::Json> bodies;
        for (std::size_t i = 0; i < sent_count(); ++i) bodies.push_back(sent(i));
        return bodies;
    }

    // The operationName of each GraphQL request sent, in order.
    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const json::Json& body : sent()) names.push_back(body.value("operationName", ""));
        return names;
    }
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
