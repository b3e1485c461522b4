#pragma once

#include <memory>

#include "context/context.hpp"
#include "http/http_client.hpp"
#include "support/fake_keychain.hpp"
#include "support/fake_service.hpp"
#include "support/fake_system.hpp"
#include "support/temp_dir.hpp"

namespace folimar::testing {

// A Context that talks to a loopback fake service through the real HTTP
// client, with a fake console, an in-memory keychain and a temporary
// configuration folder. No key is set: requests resolve one as in a run.
struct ServiceContext {
    FakeService service;
    TempDir config_dir;
    FakeSystem system;
    FakeKeychain* keychain = nullptr;  // owned by the context
    Context context;

    ServiceContext()
        : context{service.url(), service.url() + "/api/graphql", config_dir.path(), std::nullopt, system,
                  make_http_client(), std::make_unique<FakeKeychain>(), false} {
        keychain = static_cast<FakeKeychain*>(context.keychain.get());
    }

    std::string host_id() const { return "127.0.0.1:" + std::to_string(service.port()); }
};

}  // namespace folimar::testing
