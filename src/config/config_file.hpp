#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace folimar::config {

// What login recorded for one host.
struct HostConfig {
    std::optional<std::string> username;
    std::optional<std::string> storage;  // "keychain" or "file"

    friend bool operator==(const HostConfig&, const HostConfig&) = default;
};

// The cache of the last release check.
struct UpdateCheck {
    std::optional<std::uint64_t> checked_at;  // Unix seconds
    std::optional<std::string> latest_version;
    std::optional<std::uint64_t> published_at;  // Unix seconds

    friend bool operator==(const UpdateCheck&, const UpdateCheck&) = default;
};

// The record of config.json.
struct Config {
    std::map<std::string, HostConfig> hosts;  // by host id
    UpdateCheck update_check;

    friend bool operator==(const Config&, const Config&) = default;
};

inline constexpr const char* config_file_name = "config.json";

// Reads config.json in the folder. Never fails: a missing, unreadable or
// invalid file gives the empty Config.
Config load_config(const std::filesystem::path& config_dir);

// Like load_config, but tells a config.json that exists and could not be
// read or parsed (nothing) from a missing one (the empty Config), for
// writers that must not replace a file they couldn't read.
std::optional<Config> load_config_if_sound(const std::filesystem::path& config_dir);

// Writes the config as pretty JSON and a newline to the path, creating its
// folder first. Fails with "Couldn't write {path}: {error}".
Status save_config(const std::filesystem::path& path, const Config& config);

}  // namespace folimar::config
