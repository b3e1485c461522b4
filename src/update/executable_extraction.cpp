#include "update/executable_extraction.hpp"

#include <vector>

#include "update/release_platform.hpp"
#include "update/zip_reader.hpp"

namespace folimar::update {
namespace {

std::string last_component(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

constexpr std::uint32_t ms_dos_folder_attribute = 0x10;
constexpr std::uint32_t unix_file_type = 0170000;
constexpr std::uint32_t unix_regular_file = 0100000;

// Systems whose zip tools keep a Unix mode in the attributes' high half.
bool keeps_unix_mode(std::uint8_t host) {
    constexpr std::uint8_t unix_host = 3;
    constexpr std::uint8_t macos_host = 19;
    return host == unix_host || host == macos_host;
}

// Only a non-empty regular file can be the program. A folder (by its
// trailing separator or its attributes, whatever made it), a link or any
// other special file (by its Unix mode) and an empty file are passed over,
// so a folder named like the program doesn't install an empty file and a
// link doesn't install its target's path.
bool can_be_the_program(const ZipEntry& entry) {
    if (entry.name.ends_with('/') || entry.name.ends_with('\\')) return false;
    if ((entry.external_attributes & ms_dos_folder_attribute) != 0) return false;
    if (keeps_unix_mode(entry.host)) {
        const std::uint32_t type = (entry.external_attributes >> 16) & unix_file_type;
        if (type != 0 && type != unix_regular_file) return false;
    }
    return entry.uncompressed_size != 0;
}

}  // namespace

Result<std::string, std::string> extract_executable(std::string_view archive) {
    FOLIMAR_TRY_ASSIGN(ZipReader reader, ZipReader::open(archive));
    const std::string_view wanted = this_platform().executable;
    for (std::uint64_t index = 0; index < reader.entry_count(); ++index) {
        FOLIMAR_TRY_ASSIGN(const ZipEntry entry, reader.open_next_entry());
        const auto path = safe_entry_path(entry.name);
        if (path && last_component(*path) == wanted && can_be_the_program(entry)) return reader.read(entry);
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
