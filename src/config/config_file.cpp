/*
 * Converts between Config and the text of config.json. Loading reads the file's text and opens it
 * with RecordReader. It then walks the nested records through field callbacks, and each callback
 * picks the member by its index in the field arrays below. Any read or parse failure becomes
 * nothing or the empty Config. Saving builds an insertion-ordered JSON object in the same field
 * order, leaves out absent optional values and hands it to write_record_file.
 */
#include "config/config_file.hpp"

#include <array>
#include <string_view>

#include "config/record_reader.hpp"
#include "config/record_writer.hpp"
#include "context/file_io.hpp"

namespace folimar::config {
namespace {

using ReadError = RecordReader::ReadError;

// The field indexes passed to the read callbacks are positions in these arrays. Reordering a name
// here changes which member it fills, and for an array-form record which element does. None of
// these shapes sets required, so every field may be missing.
constexpr std::array<std::string_view, 2> config_fields{"hosts", "update_check"};
constexpr std::array<std::string_view, 2> host_fields{"username", "storage"};
constexpr std::array<std::string_view, 3> update_check_fields{"checked_at", "latest_version", "published_at"};

Result<HostConfig, ReadError> read_host_config(RecordReader& reader) {
    HostConfig host;
    FOLIMAR_TRY(reader.read_record({"struct HostConfig", host_fields}, [&](std::size_t field) -> Result<void, ReadError> {
        // Index 0 is username and 1 is storage; both accept null or a string.
        auto& target = field == 0 ? host.username : host.storage;
        FOLIMAR_TRY_ASSIGN(target, reader.read_optional_string());
        return {};
    }));
    return host;
}

Result<void, ReadError> read_update_check(RecordReader& reader, UpdateCheck& check) {
    return reader.read_record({"struct UpdateCheck", update_check_fields},
                              [&](std::size_t field) -> Result<void, ReadError> {
                                  // Index 1 is the version string; 0 and 2 are the two timestamps,
                                  // read as non-negative integers or null.
                                  if (field == 1) {
                                      FOLIMAR_TRY_ASSIGN(check.latest_version, reader.read_optional_string());
                                  } else {
                                      auto& target = field == 0 ? check.checked_at : check.published_at;
                                      FOLIMAR_TRY_ASSIGN(target, reader.read_optional_u64());
                                  }
                                  return {};
                              });
}

Result<Config, ReadError> read_config(std::string_view text) {
    FOLIMAR_TRY_ASSIGN(RecordReader reader, RecordReader::open(text));
    Config config;
    FOLIMAR_TRY(reader.read_record({"struct Config", config_fields}, [&](std::size_t field) -> Result<void, ReadError> {
        // A host id given twice in the hosts object keeps its later value rather than failing.
        if (field == 0) return reader.read_map(config.hosts, [&] { return read_host_config(reader); });
        return read_update_check(reader, config.update_check);
    }));
    return config;
}

// Absent values are left out of the object, so a saved file never holds null even though reading
// accepts it.
template <class Value>
void put_optional(OrderedJson& object, const char* key, const std::optional<Value>& value) {
    if (value) object[key] = *value;
}

}  // namespace

Config load_config(const std::filesystem::path& config_dir) {
    // Every problem reads as the empty Config; the next save replaces the file.
    return load_config_if_sound(config_dir).value_or(Config{});
}

std::optional<Config> load_config_if_sound(const std::filesystem::path& config_dir) {
    const auto text = read_regular_text_file(config_dir / config_file_name);
    // A missing file is not an error and yields the empty Config, while any other read failure or
    // any parse failure yields nothing.
    if (!text) {
        if (text.error().not_found) return Config{};
        return std::nullopt;
    }
    auto config = read_config(*text);
    if (!config) return std::nullopt;
    return std::move(config).value();
}

Status save_config(const std::filesystem::path& path, const Config& config) {
    OrderedJson hosts = OrderedJson::object();
    // std::map iterates in key order, so hosts are written sorted by id.
    for (const auto& [id, host] : config.hosts) {
        OrderedJson entry = OrderedJson::object();
        put_optional(entry, "username", host.username);
        put_optional(entry, "storage", host.storage);
        hosts[id] = std::move(entry);
    }
    OrderedJson check = OrderedJson::object();
    put_optional(check, "checked_at", config.update_check.checked_at);
    put_optional(check, "latest_version", config.update_check.latest_version);
    put_optional(check, "published_at", config.update_check.published_at);

    // Both top-level members are always written, as {} when empty; config.json gets the standard
    // access, unlike the owner-only credentials file.
    OrderedJson record = OrderedJson::object();
    record["hosts"] = std::move(hosts);
    record["update_check"] = std::move(check);
    return write_record_file(path, record, FileAccess::standard);
}

}  // namespace folimar::config
