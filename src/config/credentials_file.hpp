#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/result.hpp"

namespace folimar::config {

// One host's key in credentials.json.
struct FileEntry {
    std::string api_key;

    friend bool operator==(const FileEntry&, const FileEntry&) = default;
};

// The record of credentials.json.
struct CredentialsFile {
    std::map<std::string, FileEntry> hosts;  // by host id

    friend bool operator==(const CredentialsFile&, const CredentialsFile&) = default;
};

inline constexpr const char* credentials_file_name = "credentials.json";

// Reads the credentials file at the path; nothing when it doesn't exist.
// Fails with "Couldn't read {path}: {error}" or "{path} isn't valid JSON:
// {reader's message}".
Result<std::optional<CredentialsFile>> load_credentials(const std::filesystem::path& path);

// Writes the file as pretty JSON and a newline, readable and writable by the
// current user alone, creating its folder first. Fails with "Couldn't write
// {path}: {error}".
Status save_credentials(const std::filesystem::path& path, const CredentialsFile& file);

// Removes the host's key from credentials.json in the folder: nothing is
// written when the file or the entry is missing; the file is deleted when it
// held the last key, or rewritten with no keys when it can't be deleted.
// Fails with the errors of load_credentials and save_credentials.
Status forget_file_key(const std::filesystem::path& config_dir, std::string_view host_id);

// The same, deleting the emptied file with remove_file (tests make it fail).
using RemoveFile = std::function<std::error_code(const std::filesystem::path&)>;
Status forget_file_key(const std::filesystem::path& config_dir, std::string_view host_id,
                       const RemoveFile& remove_file);

}  // namespace folimar::config
