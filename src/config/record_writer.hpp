#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "context/file_io.hpp"
#include "base/result.hpp"

namespace folimar::config {

// Members keep the order they are added in: the records' field order.
using OrderedJson = nlohmann::ordered_json;

// Writes the record as pretty JSON (two-space indent, "{}" for an empty
// object) and one "\n", replacing the file in one step. Fails with
// "Couldn't write {path}: {error}".
Status write_record_file(const std::filesystem::path& path, const OrderedJson& record, FileAccess access);

}  // namespace folimar::config
