/*
 * Serializes a record and writes it to disk in one call, turning a write failure into a general
 * error that names the path.
 */
#include "config/record_writer.hpp"

namespace folimar::config {

Status write_record_file(const std::filesystem::path& path, const OrderedJson& record, FileAccess access) {
    // The arguments give an indent of 2, keep non-ASCII text as is, and replace invalid UTF-8
    // instead of throwing.
    const std::string text = record.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
    const auto written = replace_file(path, text, access);
    if (!written) return fail(general_error("Couldn't write " + path.string() + ": " + written.error()));
    return {};
}

}  // namespace folimar::config
