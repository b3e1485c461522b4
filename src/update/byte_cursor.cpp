/*
 * Slices a byte run with bounds checks, and a cursor that takes fields off its front and stays
 * failed after any overrun.
 */
#include "update/byte_cursor.hpp"

namespace folimar::update {

std::optional<std::string_view> slice(std::string_view bytes, std::uint64_t offset, std::uint64_t length) {
    // Offset is checked first so the subtraction can't wrap: with 10 bytes, offset 8 and length 3
    // fail.
    if (offset > bytes.size() || length > bytes.size() - offset) return std::nullopt;
    return bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

std::string_view ByteCursor::bytes(std::uint64_t count) {
    const auto taken = ok_ ? slice(bytes_, 0, count) : std::nullopt;
    if (!taken) {
        ok_ = false;
        bytes_ = {};
        return {};
    }
    bytes_.remove_prefix(taken->size());
    return *taken;
}

std::uint64_t ByteCursor::little_endian(int size) {
    const std::string_view field = bytes(static_cast<std::uint64_t>(size));
    std::uint64_t value = 0;
    // The last byte is taken first, so the bytes 34 12 give 0x1234; a failed read gives 0.
    for (std::size_t i = field.size(); i > 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(field[i - 1]);
    }
    return value;
}

}  // namespace folimar::update
