#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "context/context.hpp"
#include "base/result.hpp"
#include "base/system.hpp"

namespace folimar::config {

// Builds the run's Context from the global options and the environment:
// the host (--host, FOLIMAR_HOST, or the build's default host), the GraphQL
// URL (--graphql-url or FOLIMAR_GRAPHQL_URL, which must be on the host
// unless both are local; by default the host followed by "/api/graphql"),
// the configuration folder and the keychain; the context keeps the HTTP
// client it is given. Fails (Usage, no hint) only on a bad host or GraphQL
// URL.
Result<Context> build_context(System& system, std::optional<std::string> host, std::optional<std::string> graphql_url,
                              bool json, std::shared_ptr<HttpClient> http);

// The folder of config.json and credentials.json: FOLIMAR_CONFIG_DIR when
// set and not empty, unchanged; otherwise the platform's folder for a
// user's configuration, by the rule below for that platform. Nothing is
// created.
std::filesystem::path config_dir(System& system);

// Linux and the other XDG systems: XDG_CONFIG_HOME joined with "folimar"
// when it is an absolute path, else HOME joined with ".config/folimar" when
// HOME is set and not empty, else ".config/folimar" in the working folder.
std::filesystem::path xdg_config_dir(System& system);

// Windows: APPDATA joined with "Folimar" when set and not empty, else a base
// joined with "AppData", "Roaming" and "Folimar", the base being HOME when
// set (even when empty), else USERPROFILE when set, else ".". Both rules are
// built everywhere so that each is tested.
std::filesystem::path windows_config_dir(System& system);

}  // namespace folimar::config
