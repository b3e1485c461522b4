#include "update/executable_extraction.hpp"

#include <gtest/gtest.h>

#include "support/crafted_zip.hpp"
#include "support/release_channel.hpp"

namespace folimar::update {
namespace {

using testing::crafted_zip;
using testing::zip_archive;
using testing::ZipLayout;
using testing::ZipMember;

std::vector<std::size_t> listed(std::initializer_list<std::size_t> order) {
    return order;
}

TEST(SafeEntryPath, KeepsNamesInsideTheArchive) {
    const struct {
        const char* name;
        std::optional<std::string> path;
    } cases[] = {
        {"folimar", "folimar"},
        {"v0.1.2/folimar", "v0.1.2/folimar"},
        {"/abs/./folimar", "abs/folimar"},
        {"C:\\dist\\folimar", "dist/folimar"},
        {"a/../folimar", "folimar"},
        {"../folimar", std::nullopt},
        {"a/../../folimar", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(safe_entry_path(row.name), row.path);
    }
    EXPECT_EQ(safe_entry_path(std::string_view("a\0/folimar", 10)), std::nullopt);
}

TEST(ExtractExecutable, TakesTheFirstRegularFileNamedLikeTheExecutable) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> members;
        int level;
    } cases[] = {
        {"at the top, deflated", {{"README", "read me"}, {"folimar", "NEW"}}, 6},
        {"stored", {{"folimar", "NEW"}}, 0},
        {"in a release folder", {{"folimar-0.1.2/folimar", "NEW"}}, 6},
        {"the first of two", {{"b/folimar", "NEW"}, {"a/folimar", "OLD"}}, 6},
        {"not the folder of that name", {{"folimar/", ""}, {"folimar/folimar", "NEW"}}, 6},
        {"not another case", {{"Folimar", "OLD"}, {"x/folimar", "NEW"}}, 6},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto extracted = extract_executable(zip_archive(row.members, row.level));
        ASSERT_TRUE(extracted.has_value()) << extracted.error();
        EXPECT_EQ(*extracted, "NEW");
    }
}

// The central directory is the archive's list of entries; the order of the
// members in the file doesn't count.
TEST(ExtractExecutable, TakesTheFirstEntryInCentralDirectoryOrder) {
    const std::vector<ZipMember> members = {{"a/folimar", "FIRST STORED"}, {"b/folimar", "FIRST LISTED"}};
    EXPECT_EQ(extract_executable(crafted_zip(members, {.directory = listed({1, 0})})).value(),
              "FIRST LISTED");
    EXPECT_EQ(extract_executable(crafted_zip(members, {.directory = listed({0, 1})})).value(),
              "FIRST STORED");
    // A member the central directory doesn't list isn't in the archive.
    EXPECT_EQ(extract_executable(crafted_zip(members, {.directory = listed({1})})).value(), "FIRST LISTED");
}

// The name's recorded length counts, not where a C string would end.
TEST(ExtractExecutable, PassesOverNamesHoldingANul) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::vector<ZipMember> members;
        std::string extracted;
    } cases[] = {
        {"inside the last component", {{"folimar\0.txt"s, "JUNK"}, {"folimar", "NEW"}}, "NEW"},
        {"at the end", {{"folimar\0"s, "JUNK"}, {"x/folimar", "NEW"}}, "NEW"},
        {"in a folder", {{"x\0/folimar"s, "JUNK"}, {"y/folimar", "NEW"}}, "NEW"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extract_executable(crafted_zip(row.members)).value(), row.extracted);
    }
    EXPECT_EQ(extract_executable(crafted_zip({{"folimar\0"s, "JUNK"}})).error(),
              "the archive has no folimar");
}

TEST(ExtractExecutable, AnArchiveWithoutCentralDirectoryIsInvalid) {
    const std::string members_only = crafted_zip({{"folimar", "NEW"}}, {.cut_after_members = true});
    EXPECT_EQ(extract_executable(members_only).error(),
              "invalid Zip archive: couldn't find the end of its central directory");
    // Cut off inside the central directory, the end record is gone too.
    const std::string whole = crafted_zip({{"folimar", "NEW"}});
    EXPECT_EQ(extract_executable(whole.substr(0, whole.size() - 30)).error(),
              "invalid Zip archive: couldn't find the end of its central directory");
}

// The callers put the text inside a sentence of their own.
TEST(ExtractExecutable, AMemberOfTheWrongSizeFailsOnOneLine) {
    const std::string content(27, 'x');
    EXPECT_EQ(extract_executable(crafted_zip({{"folimar", content, 4}})).error(),
              "i/o error: uncompressed data is wrong size (read 27, expected 4)");
    EXPECT_EQ(extract_executable(crafted_zip({{"folimar", content, 40, true}})).error(),
              "i/o error: uncompressed data is wrong size (read 27, expected 40)");
}

TEST(ExtractExecutable, PassesOverNamesThatClimbOutOfTheArchive) {
    // zip won't write "..", so a same-length name is patched in.
    const std::string archive = testing::patch_bytes(
        zip_archive({{"xx/folimar", "OLD"}, {"ok/folimar", "NEW"}}), "xx/folimar", "../folimar");
    EXPECT_EQ(extract_executable(archive).value(), "NEW");

    const std::string only_climbing =
        testing::patch_bytes(zip_archive({{"xx/folimar", "OLD"}}), "xx/", "../");
    EXPECT_EQ(extract_executable(only_climbing).error(), "the archive has no folimar");
}

TEST(ExtractExecutable, FailsOnBrokenOrUnfitArchives) {
    EXPECT_EQ(extract_executable(zip_archive({{"Folimar", "x"}, {"folimar.exe", "x"}})).error(),
              "the archive has no folimar");
    // An archive with no entries: the end-of-central-directory record alone.
    EXPECT_EQ(extract_executable(std::string("PK\x05\x06", 4) + std::string(18, '\0')).error(),
              "the archive has no folimar");

    const std::string corrupt = testing::patch_bytes(zip_archive({{"folimar", "ORIGINAL-PROGRAM"}}, 0),
                                                     "ORIGINAL-PROGRAM", "ORIGINAL-PROGRAX");
    EXPECT_EQ(extract_executable(corrupt).error(), "Invalid checksum");

    const auto not_zip = extract_executable("not a zip archive at all");
    ASSERT_FALSE(not_zip.has_value());
    EXPECT_TRUE(not_zip.error().starts_with("invalid Zip archive: ")) << not_zip.error();
}

// `zip -fz` writes ZIP64 records: the end of the central directory and each
// entry's size.
TEST(ExtractExecutable, ReadsZip64Archives) {
    testing::TempDir dir;
    testing::write_file(dir / "README", std::string(5000, 'r'));
    testing::write_file(dir / "folimar", "NEW");
    const auto zip64 = [&](const std::string& level) {
        testing::run_tool("cd '" + dir.path().string() + "' && rm -f a.zip && zip -q -X -fz -" + level +
                          " a.zip README folimar");
        return testing::read_file(dir / "a.zip");
    };
    EXPECT_EQ(extract_executable(zip64("0")).value(), "NEW");
    EXPECT_EQ(extract_executable(zip64("6")).value(), "NEW");
    // Its size aside, a ZIP64 member is still checked against its CRC-32.
    EXPECT_EQ(extract_executable(testing::patch_bytes(zip64("0"), "NEW", "NEX")).error(), "Invalid checksum");
}

TEST(ExtractExecutable, AnEncryptedEntryBeforeTheExecutableEndsTheSearch) {
    testing::TempDir dir;
    testing::write_file(dir / "secret", "s");
    testing::write_file(dir / "folimar", "NEW");
    testing::run_tool("cd '" + dir.path().string() +
                      "' && zip -q -P pw a.zip secret && zip -q a.zip folimar");
    EXPECT_EQ(extract_executable(testing::read_file(dir / "a.zip")).error(),
              "unsupported Zip archive: Password required to decrypt file");
}

// ZIP64 as the format describes it: the central directory holds 0xFFFFFFFF
// for the sizes and the local header's offset, the entry's extra field the
// values; the end record holds the marker and a ZIP64 end record the rest.
TEST(ExtractExecutable, ReadsArchivesThatMarkTheirFieldsForZip64) {
    const std::string readme(20000, 'r');
    const struct {
        const char* name;
        std::vector<ZipMember> members;
        ZipLayout layout;
    } cases[] = {
        {"stored member", {{.name = "folimar", .content = "NEW", .zip64 = true}}, {}},
        {"deflated member", {{.name = "folimar", .content = "NEW", .deflated = true, .zip64 = true}}, {}},
        {"behind another member",
         {{.name = "README", .content = readme, .deflated = true, .zip64 = true},
          {.name = "x/folimar", .content = "NEW", .deflated = true, .zip64 = true}},
         {}},
        {"ZIP64 end record", {{.name = "folimar", .content = "NEW"}}, {.zip64_end = true}},
        {"both",
         {{.name = "README", .content = readme}, {.name = "folimar", .content = "NEW", .zip64 = true}},
         {.zip64_end = true}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto extracted = extract_executable(crafted_zip(row.members, row.layout));
        ASSERT_TRUE(extracted.has_value()) << extracted.error();
        EXPECT_EQ(*extracted, "NEW");
    }
    const std::string changed = testing::patch_bytes(
        crafted_zip({{.name = "folimar", .content = "NEW", .zip64 = true}}, {.zip64_end = true}), "NEW",
        "NEX");
    EXPECT_EQ(extract_executable(changed).error(), "Invalid checksum");
}

// The end record is looked for over the 65,557 bytes that it and the
// longest comment can take.
TEST(ExtractExecutable, FindsTheEndRecordBehindTheLongestComment) {
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{65513}, std::size_t{65514}, std::size_t{65535}}) {
        SCOPED_TRACE(length);
        const std::string archive =
            crafted_zip({{.name = "folimar", .content = "NEW"}}, {.comment = std::string(length, 'c')});
        EXPECT_EQ(extract_executable(archive).value(), "NEW");
    }
}

// The bound holds whatever the archive declares, and a Deflate stream is
// never unpacked beyond the size its entry declares.
TEST(ExtractExecutable, RefusesMembersLargerThan1GiB) {
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    const std::string too_large = "i/o error: the member is larger than 1 GiB";
    const struct {
        const char* name;
        ZipMember member;
        std::string error;
    } cases[] = {
        {"stored, declared", {.name = "folimar", .content = "x", .recorded_size = gib + 1}, too_large},
        {"deflated, declared as 1 GiB + 1 MiB",
         {.name = "folimar", .content = "x", .recorded_size = gib + (1 << 20), .deflated = true},
         too_large},
        {"deflated, declared as 0xFFFFFFFF without ZIP64",
         {.name = "folimar", .content = "x", .recorded_size = 0xFFFFFFFF, .deflated = true},
         too_large},
        {"ZIP64, declared as 5 GiB",
         {.name = "folimar", .content = "x", .recorded_size = 5 * gib, .deflated = true, .zip64 = true},
         too_large},
        {"1 GiB is still allowed",
         {.name = "folimar", .content = "x", .recorded_size = gib},
         "i/o error: uncompressed data is wrong size (read 1, expected 1073741824)"},
        {"a stream that runs past its size",
         {.name = "folimar", .content = std::string(1 << 20, '\0'), .recorded_size = 1000, .deflated = true},
         "i/o error: uncompressed data is larger than its recorded size (1000)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extract_executable(crafted_zip({row.member})).error(), row.error);
    }
}

// Only a regular file with something in it can be the program. Each odd
// entry carries bytes, so that it is its kind that passes it over.
TEST(ExtractExecutable, NeverTakesAFolderALinkOrAnEmptyFile) {
    constexpr std::uint16_t fat = 0x0014, ntfs = 0x0A14, unix_host = 0x031E, macos = 0x1314;
    const struct {
        const char* name;
        ZipMember odd;
    } cases[] = {
        {"FAT folder", {.name = "folimar", .content = "JUNK", .made_by = fat, .attributes = 0x10}},
        {"NTFS folder", {.name = "folimar", .content = "JUNK", .made_by = ntfs, .attributes = 0x10}},
        {"Unix folder, by its mode",
         {.name = "folimar", .content = "JUNK", .made_by = unix_host, .attributes = 040755u << 16}},
        {"trailing slash", {.name = "folimar/", .content = "JUNK", .made_by = fat, .attributes = 0x20}},
        {"trailing backslash", {.name = "folimar\\", .content = "JUNK", .made_by = fat, .attributes = 0x20}},
        {"macOS link",
         {.name = "folimar", .content = "/bin/sh", .made_by = macos, .attributes = 0120777u << 16}},
        {"Unix link",
         {.name = "folimar", .content = "/bin/sh", .made_by = unix_host, .attributes = 0120777u << 16}},
        {"empty Unix file", {.name = "folimar", .content = ""}},
        {"empty FAT file", {.name = "folimar", .content = "", .made_by = fat, .attributes = 0x20}},
        {"empty ZIP64 file", {.name = "folimar", .content = "", .zip64 = true}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extract_executable(crafted_zip({row.odd, {.name = "a/folimar", .content = "NEW"}})).value(),
                  "NEW");
        EXPECT_EQ(extract_executable(crafted_zip({row.odd})).error(), "the archive has no folimar");
    }
    // Regular files from those systems are programs.
    EXPECT_EQ(extract_executable(
                  crafted_zip({{.name = "folimar", .content = "FAT", .made_by = fat, .attributes = 0x20}}))
                  .value(),
              "FAT");
    EXPECT_EQ(
        extract_executable(
            crafted_zip(
                {{.name = "folimar", .content = "MAC", .made_by = macos, .attributes = 0100755u << 16}}))
            .value(),
        "MAC");
}

// Offsets and lengths from the archive are checked against its size before
// anything is read at them.
TEST(ExtractExecutable, RefusesRecordsThatPointOutsideTheArchive) {
    const auto with_le32 = [](std::string bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    const std::string plain = crafted_zip({{.name = "folimar", .content = "NEW"}});
    const std::size_t end = plain.size() - 22;
    // The search reads entries up to the program's; here there is none.
    const std::string readme = crafted_zip({{.name = "README", .content = "x"}});
    const std::size_t entry = plain.rfind("PK\x01\x02");
    const struct {
        const char* name;
        std::string archive;
        std::string error;
    } cases[] = {
        {"directory past the end", with_le32(plain, end + 16, 0xFFFFFFF0),
         "invalid Zip archive: its central directory lies outside the archive"},
        {"directory longer than the archive", with_le32(plain, end + 12, 0xFFFFFFF0),
         "invalid Zip archive: its central directory lies outside the archive"},
        {"more entries than the directory holds", with_le32(readme, readme.size() - 22 + 8, 0x00020002),
         "invalid Zip archive: bad central directory entry"},
        {"local header past the end", with_le32(plain, entry + 42, 0xFFFFFFF0),
         "invalid Zip archive: an entry's local header lies outside the archive"},
        {"data past the end", with_le32(plain, entry + 20, 0xFFFFFFF0),
         "i/o error: the member's data runs past the end of the archive"},
        {"local header that isn't one", with_le32(plain, 0, 0),
         "invalid Zip archive: an entry's local header doesn't match it"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extract_executable(row.archive).error(), row.error);
    }

    // A ZIP64 locator that points past the end, or at no ZIP64 end record.
    const std::string zip64 = crafted_zip({{.name = "folimar", .content = "NEW"}}, {.zip64_end = true});
    const std::size_t locator = zip64.size() - 22 - 20;
    EXPECT_EQ(extract_executable(with_le32(zip64, locator + 8, 0xFFFFFFF0)).error(),
              "invalid Zip archive: its ZIP64 end of central directory lies outside the archive");
    EXPECT_EQ(extract_executable(with_le32(zip64, locator + 8, 0)).error(),
              "invalid Zip archive: its ZIP64 end of central directory is missing");
    // A ZIP64 offset near 2^64 mustn't wrap round to the archive's start.
    std::string wrapping = crafted_zip({{.name = "folimar", .content = "NEW", .zip64 = true}});
    const std::size_t offset = wrapping.rfind("PK\x01\x02") + 46 + 7 + 4 + 16;
    wrapping = with_le32(with_le32(wrapping, offset, 0xFFFFFFFF), offset + 4, 0xFFFFFFFF);
    EXPECT_EQ(extract_executable(wrapping).error(),
              "invalid Zip archive: an entry's local header lies outside the archive");
}

// The local header repeats how the member is packed; an entry whose two
// headers disagree is refused rather than read by either.
TEST(ExtractExecutable, RefusesALocalHeaderThatDisagreesWithTheDirectory) {
    const std::string plain = crafted_zip({{.name = "folimar", .content = "NEW"}});
    for (const std::size_t field : {std::size_t{6}, std::size_t{8}}) {  // flags: encrypted; method: Deflate
        SCOPED_TRACE(field);
        std::string changed = plain;
        changed[field] = field == 6 ? 1 : 8;
        EXPECT_EQ(extract_executable(changed).error(),
                  "invalid Zip archive: an entry's local header doesn't match it");
    }
}

}  // namespace
}  // namespace folimar::update
