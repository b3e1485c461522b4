#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/system.hpp"
#include "context/keychain.hpp"

namespace folimar {

// The exchange sits above this layer; the context only carries the client
// the caller built (a shared_ptr, so its type needn't be complete here).
class HttpClient;

// The shared state of one run, built once by build_context and borrowed by
// every command.
struct Context {
    std::string host;         // normalized: scheme "://" authority, no path
    std::string graphql_url;  // where every GraphQL request goes
    std::filesystem::path config_dir;
    std::optional<std::string> api_key;  // resolved on the first request, then kept
    System& system;
    std::shared_ptr<HttpClient> http;
    std::unique_ptr<Keychain> keychain;
    bool json = false;
};

// The host URL without its scheme and "://": the key of the host in the
// configuration files and the keychain's user name.
std::string host_id(std::string_view host);

}  // namespace folimar
