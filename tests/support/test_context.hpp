#pragma once

#include <memory>
#include <string>

#include "context/context.hpp"
#include "http/http_client.hpp"
#include "support/fake_system.hpp"

namespace folimar::testing {

// A Context over a FakeSystem, for running requests in-process. The key is
// set, so no lookup happens unless a test clears it.
struct TestContext {
    FakeSystem system;
    Context context;

    explicit TestContext(std::unique_ptr<HttpClient> http, std::string host = "http://127.0.0.1:1",
                         std::string graphql_url = "")
        : context{host,
                  graphql_url.empty() ? host + "/api/graphql" : graphql_url,
                  "/nonexistent/folimar-config",
                  std::string("test-key"),
                  system,
                  std::move(http),
                  nullptr,
                  false} {}
};

}  // namespace folimar::testing
