#include "update/executable_extraction.hpp"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "update/release_platform.hpp"

namespace folimar::update {
namespace {

// The archive as minizip's file functions see it.
struct MemoryFile {
    std::string_view bytes;
    std::uint64_t position = 0;
};

MemoryFile& file_of(voidpf stream) {
    return *static_cast<MemoryFile*>(stream);
}

voidpf open_file(voidpf, const void* file, int) {
    return const_cast<void*>(file);
}

uLong read_file(voidpf, voidpf stream, void* buffer, uLong size) {
    MemoryFile& file = file_of(stream);
    const std::size_t count = std::min<std::uint64_t>(size, file.bytes.size() - file.position);
    std::memcpy(buffer, file.bytes.data() + file.position, count);
    file.position += count;
    return static_cast<uLong>(count);
}

uLong write_nothing(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T tell_file(voidpf, voidpf stream) {
    return file_of(stream).position;
}

long seek_file(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    MemoryFile& file = file_of(stream);
    std::uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = file.position;
    if (origin == ZLIB_FILEFUNC_SEEK_END) base = file.bytes.size();
    if (offset > file.bytes.size() - base) return -1;
    file.position = base + offset;
    return 0;
}

int close_file(voidpf, voidpf) {
    return 0;
}

int no_error(voidpf, voidpf) {
    return 0;
}

using Archive = std::unique_ptr<void, decltype(&unzClose)>;

Archive open_archive(MemoryFile& file) {
    zlib_filefunc64_def functions{open_file, read_file,  write_nothing, tell_file,
                                  seek_file, close_file, no_error,      nullptr};
    return Archive(unzOpen2_64(&file, &functions), &unzClose);
}

std::string invalid_archive(std::string_view detail) {
    return "invalid Zip archive: " + std::string(detail);
}

std::string last_component(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A folder or a link named like the executable is not the executable.
bool is_regular_file(const unz_file_info64& info, std::string_view name) {
    if (name.ends_with('/')) return false;
    constexpr uLong made_on_unix = 3;
    if ((info.version >> 8) != made_on_unix) return true;
    const uLong type = (info.external_fa >> 16) & 0170000;
    return type == 0 || type == 0100000;
}

std::string read_failure(int status) {
    switch (status) {
        case UNZ_ERRNO:
            return "i/o error: the member's data runs past the end of the archive";
        case Z_DATA_ERROR:
            return "i/o error: the member's compressed data is corrupt";
        case Z_BUF_ERROR:
            return "i/o error: the member's compressed data ends too soon";
        case Z_MEM_ERROR:
            return "i/o error: out of memory";
        default:
            return "i/o error: reading the member failed (" + std::to_string(status) + ")";
    }
}

// This minizip doesn't read the sizes that a ZIP64 extra field holds: it
// leaves them at this marker.
constexpr ZPOS64_T zip64_size_marker = 0xFFFFFFFF;

// Reads the open entry to its end and checks it against its record. minizip
// checks the CRC-32 only when as many bytes came out as the recorded size
// says, which a ZIP64 entry never does here, so both checks are made here.
Result<std::string, std::string> read_member(void* archive, const unz_file_info64& info) {
    std::string bytes;
    std::vector<char> buffer(64 * 1024);
    uLong crc = crc32_z(0, nullptr, 0);
    for (;;) {
        const int got = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got == 0) break;
        if (got < 0) return Unexpected(read_failure(got));
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<z_size_t>(got));
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    if (info.uncompressed_size != zip64_size_marker && bytes.size() != info.uncompressed_size) {
        return Unexpected("i/o error: uncompressed data is wrong size (read " + std::to_string(bytes.size()) +
                          ", expected " + std::to_string(info.uncompressed_size) + ")");
    }
    if (crc != info.crc) return Unexpected(std::string("Invalid checksum"));
    return bytes;
}

// Opens the current entry for reading; refuses what can't be read as it is.
Result<void, std::string> open_entry(void* archive, const unz_file_info64& info) {
    if ((info.flag & 1) != 0) {
        return Unexpected(std::string("unsupported Zip archive: Password required to decrypt file"));
    }
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        return Unexpected("compression method not supported: " + std::to_string(info.compression_method));
    }
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        return Unexpected(invalid_archive("an entry's local header doesn't match it"));
    }
    return {};
}

}  // namespace

Result<std::string, std::string> extract_executable(std::string_view bytes) {
    MemoryFile file{bytes};
    Archive archive = open_archive(file);
    // minizip takes an end record at the very first byte for a missing one,
    // and only an archive with no entries has it there. Behind one more byte
    // it opens, as minizip takes bytes in front of an archive out of its
    // offsets. Only as a second try: the offset that a ZIP64 locator gives
    // doesn't allow for such bytes.
    std::string shifted;
    if (!archive) {
        shifted.reserve(bytes.size() + 1);
        shifted.append(1, '\0').append(bytes);
        file = MemoryFile{shifted};
        archive = open_archive(file);
    }
    if (!archive) return Unexpected(invalid_archive("couldn't find the end of its central directory"));
    unz_global_info64 global{};
    unzGetGlobalInfo64(archive.get(), &global);

    const std::string_view wanted = this_platform().executable;
    // The name as recorded, NULs and all: its length comes with it.
    std::string name(std::numeric_limits<std::uint16_t>::max(), '\0');
    for (ZPOS64_T index = 0; index < global.number_entry; ++index) {
        const int moved = index == 0 ? unzGoToFirstFile(archive.get()) : unzGoToNextFile(archive.get());
        unz_file_info64 info{};
        if (moved != UNZ_OK || unzGetCurrentFileInfo64(archive.get(), &info, name.data(), name.size(),
                                                       nullptr, 0, nullptr, 0) != UNZ_OK) {
            return Unexpected(invalid_archive("bad central directory entry"));
        }
        FOLIMAR_TRY(open_entry(archive.get(), info));
        const std::string_view recorded(name.data(), std::min<std::size_t>(info.size_filename, name.size()));
        const auto path = safe_entry_path(recorded);
        if (path && is_regular_file(info, recorded) && last_component(*path) == wanted) {
            return read_member(archive.get(), info);
        }
        unzCloseCurrentFile(archive.get());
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
