#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "update/byte_cursor.hpp"

namespace folimar::update {

// The largest member the reader unpacks: far above any real program, and
// a bound on what a small Deflate stream can make the process hold.
inline constexpr std::uint64_t largest_zip_member = std::uint64_t{1} << 30;

// One entry as the central directory records it, ZIP64 sizes and offset
// taken from its extra field, and where its data starts.
struct ZipEntry {
    std::string_view name;  // as recorded, with its recorded length: it may hold a NUL
    std::uint8_t host = 0;  // the system that made it: 0 MS-DOS, 3 Unix, 19 macOS...
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressed_size = 0;
    std::uint64_t uncompressed_size = 0;
    std::uint64_t local_header_offset = 0;
    std::uint32_t external_attributes = 0;  // MS-DOS attributes low, a Unix mode high
    std::uint64_t data_offset = 0;          // from the local header
};

// A zip archive held whole in memory, read by its central directory. Every
// failure is a one-line text: "invalid Zip archive: ...", "unsupported Zip
// archive: ...", "compression method not supported: {method}" or "i/o
// error: ...".
class ZipReader {
public:
    // Finds the end of the central directory (ZIP64 included) and the
    // directory itself.
    static Result<ZipReader, std::string> open(std::string_view archive);

    std::uint64_t entry_count() const { return entry_count_; }

    // The next entry in central-directory order, opened: refused when it is
    // encrypted or packed by a method other than stored or Deflate, or when
    // its local header is missing or disagrees with the directory. Call it
    // at most `entry_count()` times.
    Result<ZipEntry, std::string> open_next_entry();

    // The entry's data unpacked whole, its size and CRC-32 checked. A
    // member declared larger than `largest_zip_member` is refused before
    // anything is unpacked, and no more than the declared size is unpacked.
    Result<std::string, std::string> read(const ZipEntry& entry) const;

private:
    ZipReader(std::string_view archive, std::string_view directory, std::uint64_t entry_count)
        : archive_(archive), directory_(directory), entry_count_(entry_count) {}

    Result<void, std::string> open_local_header(ZipEntry& entry) const;

    std::string_view archive_;
    ByteCursor directory_;
    std::uint64_t entry_count_;
};

}  // namespace folimar::update
