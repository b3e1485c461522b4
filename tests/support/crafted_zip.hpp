#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace folimar::testing {

// A member of crafted_zip.
struct ZipMember {
    std::string name;  // may hold a NUL
    std::string content;
    // The uncompressed size both headers give, when it should lie.
    std::optional<std::uint64_t> recorded_size = std::nullopt;
    bool deflated = false;
    // "Version made by": the host system in the high byte (0 MS-DOS/FAT,
    // 3 Unix, 19 macOS), the zip version in the low one.
    std::uint16_t made_by = 0x031E;
    // External attributes: MS-DOS attributes low, a Unix mode high.
    std::uint32_t attributes = 0100755u << 16;  // a regular file, rwxr-xr-x
    // Written as ZIP64 describes it: the central directory gives the sizes
    // and the local header's offset as 0xFFFFFFFF, its ZIP64 extra field
    // the real values.
    bool zip64 = false;
};

struct ZipLayout {
    // The members' indexes in central-directory order; nothing: as given.
    std::optional<std::vector<std::size_t>> directory = std::nullopt;
    // Stop after the last member: no central directory, no end record.
    bool cut_after_members = false;
    // A ZIP64 end record and its locator, the classic end record's fields
    // all holding the "see ZIP64" marker.
    bool zip64_end = false;
    std::string comment = "";
};

// A zip archive written byte by byte, so that it can hold what the `zip`
// tool won't: names with a NUL, false sizes, entries made on other
// systems, ZIP64 records as the format describes them, a central directory
// in another order than the members.
std::string crafted_zip(const std::vector<ZipMember>& members, const ZipLayout& layout = {});

// Raw Deflate data of the bytes, as a zip member holds it.
std::string deflate_raw(const std::string& bytes);

}  // namespace folimar::testing
