/*
 * Converts between CredentialsFile and credentials.json and removes single host keys from it.
 * Loading parses the text with RecordReader into a map from host id to entry. It keeps a missing
 * file, an unreadable file and invalid content apart as distinct outcomes. Saving goes through
 * write_record_file with owner-only access. forget_file_key chains load and erase, then either a
 * save or a deletion, and the deletion can be injected.
 */
#include "config/credentials_file.hpp"

#include <array>

#include "config/record_reader.hpp"
#include "config/record_writer.hpp"
#include "context/file_io.hpp"

namespace folimar::config {
namespace {

using ReadError = RecordReader::ReadError;

// Other keys are skipped. The 1 in FileEntry's shape makes api_key required, while a missing hosts
// member just leaves the map empty.
constexpr std::array<std::string_view, 1> credentials_fields{"hosts"};
constexpr std::array<std::string_view, 1> entry_fields{"api_key"};

Result<FileEntry, ReadError> read_file_entry(RecordReader& reader) {
    FileEntry entry;
    FOLIMAR_TRY(reader.read_record({"struct FileEntry", entry_fields, 1}, [&](std::size_t) -> Result<void, ReadError> {
        // Unlike the config fields, null is rejected here: the key must be a string.
        FOLIMAR_TRY_ASSIGN(entry.api_key, reader.read_string());
        return {};
    }));
    return entry;
}

Result<CredentialsFile, ReadError> read_credentials(std::string_view text) {
    FOLIMAR_TRY_ASSIGN(RecordReader reader, RecordReader::open(text));
    CredentialsFile file;
    FOLIMAR_TRY(reader.read_record({"struct CredentialsFile", credentials_fields}, [&](std::size_t) {
        return reader.read_map(file.hosts, [&] { return read_file_entry(reader); });
    }));
    return file;
}

std::error_code remove_file(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload reports failure without throwing; a path that is already gone gives
    // no error.
    std::filesystem::remove(path, error);
    return error;
}

}  // namespace

Result<std::optional<CredentialsFile>> load_credentials(const std::filesystem::path& path) {
    const auto text = read_regular_text_file(path);
    if (!text) {
        if (text.error().not_found) return std::optional<CredentialsFile>();
        return fail(general_error("Couldn't read " + path.string() + ": " + text.error().message));
    }
    auto file = read_credentials(*text);
    // The reader's message carries a position but never the file's strings, so no key reaches this
    // error.
    if (!file) return fail(general_error(path.string() + " isn't valid JSON: " + file.error()));
    return std::optional<CredentialsFile>(std::move(file).value());
}

Status save_credentials(const std::filesystem::path& path, const CredentialsFile& file) {
    OrderedJson hosts = OrderedJson::object();
    for (const auto& [id, entry] : file.hosts) hosts[id] = OrderedJson{{"api_key", entry.api_key}};
    OrderedJson record = OrderedJson::object();
    record["hosts"] = std::move(hosts);
    return write_record_file(path, record, FileAccess::owner_only);
}

// Deletes through the real filesystem.
Status forget_file_key(const std::filesystem::path& config_dir, std::string_view host_id) {
    return forget_file_key(config_dir, host_id, remove_file);
}

Status forget_file_key(const std::filesystem::path& config_dir, std::string_view host_id,
                       const RemoveFile& remove) {
    const std::filesystem::path path = config_dir / credentials_file_name;
    FOLIMAR_TRY_ASSIGN(std::optional<CredentialsFile> file, load_credentials(path));
    // Neither a missing file nor a missing entry writes anything.
    if (!file) return {};
    const auto entry = file->hosts.find(std::string(host_id));
    if (entry == file->hosts.end()) return {};
    file->hosts.erase(entry);
    // Other keys remain, so the file is rewritten without this one.
    if (!file->hosts.empty()) return save_credentials(path, *file);
    // A file that can't be deleted must still lose the key: reporting
    // success while the key stays on disk would mislead the user.
    if (!remove(path)) return {};
    // Deletion failed, so the file is overwritten with an empty hosts object instead.
    return save_credentials(path, *file);
}

}  // namespace folimar::config
