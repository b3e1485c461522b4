#include "update/executable_extraction.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <vector>

#include "update/release_platform.hpp"

namespace folimar::update {
namespace {

using Archive = std::unique_ptr<archive, decltype(&archive_read_free)>;

std::string reader_error(archive* reader, std::string_view form) {
    const char* detail = archive_error_string(reader);
    std::string text(form);
    return text.append(detail != nullptr ? detail : "unknown error");
}

std::string last_component(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

Result<std::string, std::string> read_member(archive* reader) {
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const la_ssize_t got = archive_read_data(reader, buffer, sizeof buffer);
        if (got == 0) return bytes;
        if (got < 0) {
            // libarchive checks the CRC-32 when the member ends.
            const char* detail = archive_error_string(reader);
            if (detail != nullptr && std::string_view(detail).find("CRC") != std::string_view::npos) {
                return Unexpected(std::string("Invalid checksum"));
            }
            return Unexpected(reader_error(reader, "i/o error: "));
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

Result<std::string, std::string> extract_executable(std::string_view bytes) {
    const Archive reader(archive_read_new(), &archive_read_free);
    if (!reader) return Unexpected(std::string("i/o error: out of memory"));
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        return Unexpected(reader_error(reader.get(), "invalid Zip archive: "));
    }

    const std::string_view wanted = this_platform().executable;
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            return Unexpected(reader_error(reader.get(), "invalid Zip archive: "));
        }
        if (archive_entry_is_encrypted(entry)) {
            return Unexpected(std::string("unsupported Zip archive: Password required to decrypt file"));
        }
        const char* name = archive_entry_pathname_utf8(entry);
        if (name == nullptr) name = archive_entry_pathname(entry);
        const auto path = safe_entry_path(name != nullptr ? name : "");
        // A folder or a link named like the executable is not the executable.
        if (!path || archive_entry_filetype(entry) != AE_IFREG || last_component(*path) != wanted) continue;
        return read_member(reader.get());
    }
    return Unexpected("the archive has no " + std::string(wanted));
}

std::optional<std::string> safe_entry_path(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    // "C:" in front is a drive, not a component.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        name.remove_prefix(2);
    }
    std::vector<std::string_view> components;
    while (!name.empty()) {
        const std::size_t end = name.find_first_of("/\\");
        const std::string_view component = name.substr(0, end);
        name = end == std::string_view::npos ? std::string_view() : name.substr(end + 1);
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (components.empty()) return std::nullopt;
            components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::string path;
    for (const std::string_view component : components) {
        if (!path.empty()) path += '/';
        path.append(component);
    }
    return path;
}

}  // namespace folimar::update
