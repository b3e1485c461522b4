// libFuzzer target for the update archive's reader: whatever the bytes,
// extraction gives a program of at most 1 GiB or a one-line error, and the
// sanitizers see no fault on the way.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "update/executable_extraction.hpp"
#include "update/zip_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view archive(reinterpret_cast<const char*>(data), size);
    const auto extracted = folimar::update::extract_executable(archive);
    if (extracted.has_value()) {
        if (extracted->empty() || extracted->size() > folimar::update::largest_zip_member) std::abort();
    } else if (extracted.error().empty() || extracted.error().find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
