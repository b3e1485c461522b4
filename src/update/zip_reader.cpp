#include "update/zip_reader.hpp"

// zlib then takes the compressed bytes as const.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace folimar::update {
namespace {

constexpr std::string_view end_signature("PK\x05\x06", 4);
constexpr std::uint32_t zip64_locator_signature = 0x07064b50;
constexpr std::uint32_t zip64_end_signature = 0x06064b50;
constexpr std::uint32_t directory_entry_signature = 0x02014b50;
constexpr std::uint32_t local_header_signature = 0x04034b50;

constexpr std::uint64_t end_record_size = 22;
constexpr std::uint64_t longest_comment = 0xFFFF;
constexpr std::uint64_t zip64_locator_size = 20;
constexpr std::uint64_t zip64_end_record_size = 56;
constexpr std::uint64_t local_header_size = 30;

// A 32-bit field holding this says its value is in the ZIP64 records.
constexpr std::uint64_t zip64_marker = 0xFFFFFFFF;
constexpr std::uint16_t zip64_extra_id = 0x0001;

constexpr std::uint16_t encrypted_flag = 0x0001;
constexpr std::uint16_t strong_encryption_flag = 0x0040;
constexpr std::uint16_t stored = 0;
constexpr std::uint16_t deflated = 8;

std::string invalid(std::string_view detail) {
    return "invalid Zip archive: " + std::string(detail);
}

// The end record nearest the archive's end whose comment fits in what
// follows it; a comment may be as long as 65,535 bytes.
std::optional<std::uint64_t> find_end_record(std::string_view archive) {
    if (archive.size() < end_record_size) return std::nullopt;
    const std::uint64_t last = archive.size() - end_record_size;
    const std::uint64_t first = last > longest_comment ? last - longest_comment : 0;
    for (std::uint64_t at = last + 1; at-- > first;) {
        if (archive.substr(at, end_signature.size()) != end_signature) continue;
        const std::uint64_t comment_length = ByteCursor(archive.substr(at + end_record_size - 2)).u16();
        if (comment_length <= archive.size() - at - end_record_size) return at;
    }
    return std::nullopt;
}

struct DirectoryPlace {
    std::uint64_t entry_count = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

// The ZIP64 end record that a locator just before the classic end record
// points at. Nothing when there is no locator.
Result<std::optional<DirectoryPlace>, std::string> read_zip64_end(std::string_view archive,
                                                                  std::uint64_t end_record) {
    if (end_record < zip64_locator_size) return std::nullopt;
    ByteCursor locator(archive.substr(end_record - zip64_locator_size, zip64_locator_size));
    if (locator.u32() != zip64_locator_signature) return std::nullopt;
    locator.skip(4);  // the disk that holds the record
    const std::uint64_t record_offset = locator.u64();

    const auto record_bytes = slice(archive, record_offset, zip64_end_record_size);
    if (!record_bytes)
        return Unexpected(invalid("its ZIP64 end of central directory lies outside the archive"));
    ByteCursor record(*record_bytes);
    if (record.u32() != zip64_end_signature) {
        return Unexpected(invalid("its ZIP64 end of central directory is missing"));
    }
    record.skip(8 + 2 + 2 + 4 + 4 + 8);  // record size, versions, disks, entries on this disk
    DirectoryPlace place;
    place.entry_count = record.u64();
    place.size = record.u64();
    place.offset = record.u64();
    return std::optional(place);
}

DirectoryPlace read_end_record(std::string_view archive, std::uint64_t end_record) {
    ByteCursor record(archive.substr(end_record, end_record_size));
    record.skip(4 + 2 + 2 + 2);  // signature, disks, entries on this disk
    DirectoryPlace place;
    place.entry_count = record.u16();
    place.size = record.u32();
    place.offset = record.u32();
    return place;
}

// The directory's 32-bit fields that hold the marker take their values, in
// the format's order, from the ZIP64 extra field; a value it lacks stays
// the marker, which the bounds checks then refuse.
void apply_zip64_extra(std::string_view extra, ZipEntry& entry) {
    ByteCursor fields(extra);
    while (fields.remaining() >= 4) {
        const std::uint16_t id = fields.u16();
        ByteCursor field(fields.bytes(fields.u16()));
        if (!fields.ok()) return;
        if (id != zip64_extra_id) continue;
        for (std::uint64_t* value :
             {&entry.uncompressed_size, &entry.compressed_size, &entry.local_header_offset}) {
            if (*value != zip64_marker) continue;
            const std::uint64_t wide = field.u64();
            if (!field.ok()) return;
            *value = wide;
        }
        return;
    }
}

std::string wrong_size(std::uint64_t read, std::uint64_t expected) {
    return "i/o error: uncompressed data is wrong size (read " + std::to_string(read) + ", expected " +
           std::to_string(expected) + ")";
}

std::string inflate_failure(int status) {
    switch (status) {
        case Z_BUF_ERROR:
            return "i/o error: the member's compressed data ends too soon";
        case Z_DATA_ERROR:
        case Z_NEED_DICT:
            return "i/o error: the member's compressed data is corrupt";
        case Z_MEM_ERROR:
            return "i/o error: out of memory";
        default:
            return "i/o error: unpacking the member failed (" + std::to_string(status) + ")";
    }
}

// Unpacks a raw Deflate stream that should give `size` bytes. Output goes
// through a small buffer into a string reserved once, so the member costs
// its own size and no more is ever unpacked than that, plus one byte that
// tells a stream running on.
Result<std::string, std::string> inflate_member(std::string_view compressed, std::uint64_t size) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return Unexpected(inflate_failure(Z_MEM_ERROR));
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> end(&stream, &inflateEnd);

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        if (stream.avail_in == 0 && !compressed.empty()) {
            const std::size_t chunk =
                std::min<std::size_t>(compressed.size(), std::numeric_limits<uInt>::max());
            stream.next_in = reinterpret_cast<const Bytef*>(compressed.data());
            stream.avail_in = static_cast<uInt>(chunk);
            compressed.remove_prefix(chunk);
        }
        const std::uint64_t room = size - bytes.size();
        stream.next_out = buffer.data();
        stream.avail_out =
            static_cast<uInt>(std::min<std::uint64_t>(buffer.size(), std::max<std::uint64_t>(room, 1)));
        const int status = inflate(&stream, Z_NO_FLUSH);
        const auto produced = static_cast<std::size_t>(stream.next_out - buffer.data());
        if (produced > room) {
            return Unexpected("i/o error: uncompressed data is larger than its recorded size (" +
                              std::to_string(size) + ")");
        }
        bytes.append(reinterpret_cast<const char*>(buffer.data()), produced);
        if (status == Z_STREAM_END) break;
        if (status != Z_OK) return Unexpected(inflate_failure(status));
    }
    if (bytes.size() != size) return Unexpected(wrong_size(bytes.size(), size));
    return bytes;
}

}  // namespace

Result<ZipReader, std::string> ZipReader::open(std::string_view archive) {
    const auto end_record = find_end_record(archive);
    if (!end_record) return Unexpected(invalid("couldn't find the end of its central directory"));
    FOLIMAR_TRY_ASSIGN(const auto zip64_place, read_zip64_end(archive, *end_record));
    const DirectoryPlace place = zip64_place.value_or(read_end_record(archive, *end_record));
    const auto directory = slice(archive, place.offset, place.size);
    if (!directory) return Unexpected(invalid("its central directory lies outside the archive"));
    return ZipReader(archive, *directory, place.entry_count);
}

Result<ZipEntry, std::string> ZipReader::open_next_entry() {
    ByteCursor& record = directory_;
    ZipEntry entry;
    const std::uint32_t signature = record.u32();
    entry.host = static_cast<std::uint8_t>(record.u16() >> 8);
    record.skip(2);  // version needed
    entry.flags = record.u16();
    entry.method = record.u16();
    record.skip(4);  // time and date
    entry.crc32 = record.u32();
    entry.compressed_size = record.u32();
    entry.uncompressed_size = record.u32();
    const std::uint16_t name_length = record.u16();
    const std::uint16_t extra_length = record.u16();
    const std::uint16_t comment_length = record.u16();
    record.skip(2 + 2);  // disk, internal attributes
    entry.external_attributes = record.u32();
    entry.local_header_offset = record.u32();
    entry.name = record.bytes(name_length);
    const std::string_view extra = record.bytes(extra_length);
    record.skip(comment_length);
    if (!record.ok() || signature != directory_entry_signature) {
        return Unexpected(invalid("bad central directory entry"));
    }
    apply_zip64_extra(extra, entry);

    if ((entry.flags & encrypted_flag) != 0) {
        return Unexpected(std::string("unsupported Zip archive: Password required to decrypt file"));
    }
    if (entry.method != stored && entry.method != deflated) {
        return Unexpected("compression method not supported: " + std::to_string(entry.method));
    }
    FOLIMAR_TRY(open_local_header(entry));
    return entry;
}

// The local header repeats the entry's method and flags; an entry whose two
// headers disagree on how its data is packed or whether it is encrypted
// can't be read safely either way.
Result<void, std::string> ZipReader::open_local_header(ZipEntry& entry) const {
    const auto fixed = slice(archive_, entry.local_header_offset, local_header_size);
    if (!fixed) return Unexpected(invalid("an entry's local header lies outside the archive"));
    ByteCursor header(*fixed);
    const std::uint32_t signature = header.u32();
    header.skip(2);  // version needed
    const std::uint16_t flags = header.u16();
    const std::uint16_t method = header.u16();
    header.skip(4 + 4 + 4 + 4);  // time and date, CRC-32, sizes: the directory's count
    const std::uint16_t name_length = header.u16();
    const std::uint16_t extra_length = header.u16();
    const std::uint64_t name_and_extra = std::uint64_t{name_length} + extra_length;
    const std::uint16_t packing_flags = encrypted_flag | strong_encryption_flag;
    if (signature != local_header_signature || method != entry.method ||
        ((flags ^ entry.flags) & packing_flags) != 0) {
        return Unexpected(invalid("an entry's local header doesn't match it"));
    }
    const std::uint64_t fields_offset = entry.local_header_offset + local_header_size;
    if (!slice(archive_, fields_offset, name_and_extra)) {
        return Unexpected(invalid("an entry's local header lies outside the archive"));
    }
    entry.data_offset = fields_offset + name_and_extra;
    return {};
}

Result<std::string, std::string> ZipReader::read(const ZipEntry& entry) const {
    if (entry.uncompressed_size > largest_zip_member) {
        return Unexpected(std::string("i/o error: the member is larger than 1 GiB"));
    }
    const auto data = slice(archive_, entry.data_offset, entry.compressed_size);
    if (!data)
        return Unexpected(std::string("i/o error: the member's data runs past the end of the archive"));
    std::string bytes;
    if (entry.method == stored) {
        if (data->size() != entry.uncompressed_size) {
            return Unexpected(wrong_size(data->size(), entry.uncompressed_size));
        }
        bytes.assign(*data);
    } else {
        FOLIMAR_TRY_ASSIGN(bytes, inflate_member(*data, entry.uncompressed_size));
    }
    if (crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()) != entry.crc32) {
        return Unexpected(std::string("Invalid checksum"));
    }
    return bytes;
}

}  // namespace folimar::update
