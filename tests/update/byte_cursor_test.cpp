/*
 * Tests bounds-checked reading of archive bytes. slice gives a sub-range only when it lies wholly
 * inside the bytes. ByteCursor reads little-endian integers and fails for good once a read runs
 * past the end.
 */
#include "update/byte_cursor.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace folimar::update {
namespace {

TEST(Slice, GivesOnlyRangesInsideTheBytes) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const std::string_view bytes = "0123456789";
    const struct {
        std::uint64_t offset;
        std::uint64_t length;
        std::optional<std::string_view> slice;
    } cases[] = {
        {0, 10, "0123456789"},  {3, 2, "34"},          {10, 0, ""},
        {10, 1, std::nullopt},  {11, 0, std::nullopt}, {4, 7, std::nullopt},
        {max, 2, std::nullopt},  // offset + length wraps to 1
        {2, max, std::nullopt},
    };
    // A range may end exactly at the end, as {10, 0} does. An offset plus length that overflows is
    // refused rather than wrapped.
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.offset) + "+" + std::to_string(row.length));
        EXPECT_EQ(slice(bytes, row.offset, row.length), row.slice);
    }
}

TEST(ByteCursor, ReadsLittleEndianFieldsAndFailsForGoodPastTheEnd) {
    ByteCursor cursor(std::string_view("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9));
    // Fields are little-endian, so the bytes 01 02 read as 0x0201.
    EXPECT_EQ(cursor.u16(), 0x0201);
    EXPECT_EQ(cursor.u32(), 0x06050403u);
    EXPECT_TRUE(cursor.ok());
    EXPECT_EQ(cursor.u32(), 0u);  // three bytes left
    EXPECT_FALSE(cursor.ok());
    // Once failed, the cursor stays failed, and even an empty read gives nothing back.
    EXPECT_EQ(cursor.bytes(0), "");
    EXPECT_FALSE(cursor.ok());

    ByteCursor wide(std::string_view("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8));
    EXPECT_EQ(wide.u64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(wide.ok());
}

}  // namespace
}  // namespace folimar::update
