#pragma once

#include <string>
#include <vector>

#include "json/json.hpp"
#include "support/scripted_run.hpp"

namespace folimar::testing {

// A ScriptedRun that also gives every request sent at once, for tests that
// check the whole exchange.
struct ScriptedClient : ScriptedRun {
    using ScriptedRun::sent;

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

}  // namespace folimar::testing
