#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "json/json.hpp"
#include "support/fake_http_client.hpp"
#include "support/test_context.hpp"

namespace folimar::testing {

// A Context whose requests get scripted JSON answers in turn (the last one
// repeats), with the request bodies kept, for running commands in-process
// without sockets.
struct ScriptedClient {
    FakeHttpClient* http;
    TestContext run;

    ScriptedClient() : ScriptedClient(std::make_unique<FakeHttpClient>()) {}

    Context& context() { return run.context; }
    FakeSystem& system() { return run.system; }

    // Adds an answer with status 200.
    ScriptedClient& answer(const json::Json& body) {
        http->answer(200, json::compact(body));
        return *this;
    }

    // The JSON body of each request sent, in order.
    std::vector<json::Json> sent() const {
        std::vector<json::Json> bodies;
        for (const HttpRequest& request : http->requests) {
            auto body = json::parse(request.body);
            bodies.push_back(body ? std::move(*body) : json::Json());
        }
        return bodies;
    }

    // The operationName of each GraphQL request sent, in order.
    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const json::Json& body : sent()) names.push_back(body.value("operationName", ""));
        return names;
    }

private:
    explicit ScriptedClient(std::unique_ptr<FakeHttpClient> client)
        : http(client.get()), run(std::move(client)) {}
};

}  // namespace folimar::testing
