/*
 * Builds zip archives byte by byte for tests. crafted_zip first writes each member's local header
 * and data, keeping per member its stored bytes, CRC, recorded size and header offset in a Written
 * record. From those records it writes a central directory in the chosen order, then an optional
 * ZIP64 end record and locator, then the classic end record. Layout flags can stop the archive
 * after the members or make the classic end record defer to the ZIP64 one. deflate_raw makes the
 * headerless Deflate data that deflated members hold.
 */
#include "support/crafted_zip.hpp"

#include <zlib.h>

#include <stdexcept>

namespace folimar::testing {
namespace {

// Written into a 32-bit size or offset field to say the real value is in the ZIP64 extra field.
constexpr std::uint64_t marker = 0xFFFFFFFF;

// Little-endian, low byte first: 0x0102 with size 2 gives bytes 02 01. Bytes above size are
// dropped.
void put_le(std::string& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct Written {
    std::string data;  // as the archive holds it
    // CRC-32 of the uncompressed content.
    std::uint32_t crc = 0;
    // The uncompressed size the headers give, which may differ from the real content.
    std::uint64_t size = 0;
    // Where the member's local header starts, for the central directory to point back to.
    std::uint64_t offset = 0;
};

// The fields that a member's local header and its central directory record
// share, from "version needed" to the lengths of the name and extra field.
std::string shared_fields(const ZipMember& member, const Written& written, std::uint64_t compressed,
                          std::uint64_t uncompressed, std::size_t extra_length) {
    std::string fields;
    // ZIP64 members declare a higher version needed than plain ones.
    put_le(fields, member.zip64 ? 45 : 20, 2);  // version needed
    put_le(fields, 0, 2);                       // flags
    // Method 8 is Deflate and 0 is stored.
    put_le(fields, member.deflated ? 8 : 0, 2);
    // Time and date stay zero, so the output does not depend on when the test runs.
    put_le(fields, 0, 4);  // time and date
    put_le(fields, written.crc, 4);
    put_le(fields, compressed, 4);
    put_le(fields, uncompressed, 4);
    put_le(fields, member.name.size(), 2);
    put_le(fields, extra_length, 2);
    return fields;
}

// The ZIP64 extra field: header ID 1 and a data length of 8 bytes per value, so two values give a
// length of 16. Callers pass the uncompressed size, the compressed size, then an optional offset,
// the order the format reads them in.
std::string zip64_extra(const std::vector<std::uint64_t>& values) {
    std::string extra;
    put_le(extra, 0x0001, 2);
    put_le(extra, 8 * values.size(), 2);
    for (const std::uint64_t value : values) put_le(extra, value, 8);
    return extra;
}

}  // namespace

std::string deflate_raw(const std::string& bytes) {
    z_stream stream{};
    // Negative window bits make zlib write raw Deflate, with no zlib header or checksum, which is
    // what zip members hold.
    if (deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // deflateBound leaves enough room for one Z_FINISH call to finish, and the string is then cut
    // to total_out.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // The stream is freed before any throw.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

std::string crafted_zip(const std::vector<ZipMember>& members, const ZipLayout& layout) {
    std::string zip;
    std::vector<Written> written;
    for (const ZipMember& member : members) {
        Written entry;
        entry.data = member.deflated ? deflate_raw(member.content) : member.content;
        // The CRC covers the original content, not the compressed bytes.
        entry.crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(member.content.data()),
                                                     static_cast<uInt>(member.content.size())));
        // A recorded_size goes into both headers in place of the true size.
        entry.size = member.recorded_size.value_or(member.content.size());
        // Taken before the header is appended, so it is the header's own offset.
        entry.offset = zip.size();
        // A ZIP64 local header gives both sizes in its extra field.
        const std::string extra = member.zip64 ? zip64_extra({entry.size, entry.data.size()}) : "";
        put_le(zip, 0x04034b50, 4);
        // A ZIP64 local header puts the marker in both 32-bit size fields.
        zip += member.zip64 ? shared_fields(member, entry, marker, marker, extra.size())
                            : shared_fields(member, entry, entry.data.size(), entry.size, 0);
        zip += member.name + extra + entry.data;
        written.push_back(std::move(entry));
    }
    // The archive then ends right after the last member's data.
    if (layout.cut_after_members) return zip;

    std::vector<std::size_t> order;
    if (layout.directory) {
        // The given indexes may come in any order and may skip or repeat members. at() throws on
        // an index past the members.
        order = *layout.directory;
    } else {
        for (std::size_t i = 0; i < members.size(); ++i) order.push_back(i);
    }
    const std::uint64_t directory_start = zip.size();
    for (const std::size_t index : order) {
        const ZipMember& member = members.at(index);
        const Written& entry = written.at(index);
        // The central directory's extra field also carries the local header offset.
        const std::string extra =
            member.zip64 ? zip64_extra({entry.size, entry.data.size(), entry.offset}) : "";
        put_le(zip, 0x02014b50, 4);
        put_le(zip, member.made_by, 2);
        zip += member.zip64 ? shared_fields(member, entry, marker, marker, extra.size())
                            : shared_fields(member, entry, entry.data.size(), entry.size, 0);
        put_le(zip, 0, 2);  // comment length
        put_le(zip, 0, 2);  // disk
        put_le(zip, 0, 2);  // internal attributes
        put_le(zip, member.attributes, 4);
        // For ZIP64 the offset is read from the extra field instead.
        put_le(zip, member.zip64 ? marker : entry.offset, 4);
        zip += member.name + extra;
    }
    const std::uint64_t directory_size = zip.size() - directory_start;
    // Counts directory records, which may differ from the number of members.
    const std::uint64_t entries = order.size();

    if (layout.zip64_end) {
        // The locator points back to this offset.
        const std::uint64_t record_start = zip.size();
        put_le(zip, 0x06064b50, 4);
        put_le(zip, 44, 8);  // the record's size after this field
        put_le(zip, 45, 2);  // made by
        put_le(zip, 45, 2);  // needed
        put_le(zip, 0, 4);   // this disk
        put_le(zip, 0, 4);   // the directory's disk
        // Entries on this disk, then entries in total, both the same for a single disk.
        put_le(zip, entries, 8);
        put_le(zip, entries, 8);
        put_le(zip, directory_size, 8);
        put_le(zip, directory_start, 8);
        put_le(zip, 0x07064b50, 4);
        put_le(zip, 0, 4);  // the record's disk
        // The ZIP64 end record's offset, for readers that start from the locator.
        put_le(zip, record_start, 8);
        put_le(zip, 1, 4);  // disks
    }
    put_le(zip, 0x06054b50, 4);
    put_le(zip, 0, 2);  // this disk
    put_le(zip, 0, 2);  // the directory's disk
    // With a ZIP64 end record, every classic count, size and offset holds its all-ones marker.
    put_le(zip, layout.zip64_end ? 0xFFFF : entries, 2);
    put_le(zip, layout.zip64_end ? 0xFFFF : entries, 2);
    put_le(zip, layout.zip64_end ? marker : directory_size, 4);
    put_le(zip, layout.zip64_end ? marker : directory_start, 4);
    put_le(zip, layout.comment.size(), 2);
    // The comment is the last thing in the archive, after its length.
    zip += layout.comment;
    return zip;
}

}  // namespace folimar::testing
