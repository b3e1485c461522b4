#include "update/executable_extraction.hpp"

#include <gtest/gtest.h>

#include "support/release_channel.hpp"

namespace folimar::update {
namespace {

using testing::zip_archive;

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
    const std::vector<testing::ZipMember> members = {{"a/folimar", "FIRST STORED"},
                                                     {"b/folimar", "FIRST LISTED"}};
    EXPECT_EQ(extract_executable(testing::stored_zip(members, {{1, 0}})).value(), "FIRST LISTED");
    EXPECT_EQ(extract_executable(testing::stored_zip(members, {{0, 1}})).value(), "FIRST STORED");
    // A member the central directory doesn't list isn't in the archive.
    EXPECT_EQ(extract_executable(testing::stored_zip(members, {{1}})).value(), "FIRST LISTED");
}

// The name's recorded length counts, not where a C string would end.
TEST(ExtractExecutable, PassesOverNamesHoldingANul) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::vector<testing::ZipMember> members;
        std::string extracted;
    } cases[] = {
        {"inside the last component", {{"folimar\0.txt"s, "JUNK"}, {"folimar", "NEW"}}, "NEW"},
        {"at the end", {{"folimar\0"s, "JUNK"}, {"x/folimar", "NEW"}}, "NEW"},
        {"in a folder", {{"x\0/folimar"s, "JUNK"}, {"y/folimar", "NEW"}}, "NEW"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extract_executable(testing::stored_zip(row.members, {{0, 1}})).value(), row.extracted);
    }
    EXPECT_EQ(extract_executable(testing::stored_zip({{"folimar\0"s, "JUNK"}}, {{0}})).error(),
              "the archive has no folimar");
}

TEST(ExtractExecutable, AnArchiveWithoutCentralDirectoryIsInvalid) {
    const std::string members_only = testing::stored_zip({{"folimar", "NEW"}}, std::nullopt);
    EXPECT_EQ(extract_executable(members_only).error(),
              "invalid Zip archive: couldn't find the end of its central directory");
    // Cut off inside the central directory, the end record is gone too.
    const std::string whole = testing::stored_zip({{"folimar", "NEW"}}, {{0}});
    EXPECT_EQ(extract_executable(whole.substr(0, whole.size() - 30)).error(),
              "invalid Zip archive: couldn't find the end of its central directory");
}

// The callers put the text inside a sentence of their own.
TEST(ExtractExecutable, AMemberOfTheWrongSizeFailsOnOneLine) {
    const std::string content(27, 'x');
    const auto extracted =
        extract_executable(testing::stored_zip({{"folimar", content, std::uint32_t{4294967280}}}, {{0}}));
    EXPECT_EQ(extracted.error(), "i/o error: uncompressed data is wrong size (read 27, expected 4294967280)");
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

}  // namespace
}  // namespace folimar::update
