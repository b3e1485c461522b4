#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace folimar::update {

// The bytes from `offset` to `offset + length` of `bytes`, or nothing when
// they don't all lie inside it. Checked without a sum that could wrap.
std::optional<std::string_view> slice(std::string_view bytes, std::uint64_t offset, std::uint64_t length);

// Reads little-endian fields one after another from a run of bytes. A read
// past the end gives zeros (or no bytes) and leaves the cursor failed for
// good, so a record is read field by field and checked once with `ok()`.
class ByteCursor {
public:
    explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

    std::uint16_t u16() { return static_cast<std::uint16_t>(little_endian(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(little_endian(4)); }
    std::uint64_t u64() { return little_endian(8); }
    // The next `count` bytes, as a view into the run.
    std::string_view bytes(std::uint64_t count);
    void skip(std::uint64_t count) { bytes(count); }

    bool ok() const { return ok_; }
    std::size_t remaining() const { return bytes_.size(); }

private:
    std::uint64_t little_endian(int size);

    std::string_view bytes_;
    bool ok_ = true;
};

}  // namespace folimar::update
