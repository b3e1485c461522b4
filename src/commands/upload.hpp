#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "cli/args/publishing.hpp"
#include "context/context.hpp"

namespace folimar::commands {

// The largest file the service takes: 500 MiB.
inline constexpr std::uint64_t upload_size_limit = 500ULL * 1024 * 1024;

// The content type sent for a file name's extension (after its last dot,
// any ASCII case): "application/pdf" for pdf, "application/epub+zip" for
// epub; nothing for any other extension or none (".pdf", "book", "..").
std::optional<std::string_view> upload_content_type(std::string_view file_name);

// "{size} MB" in MiB with one decimal, as the upload line shows it.
std::string megabytes(std::uint64_t bytes);

// `folimar upload SLUG FILE`: streams the PDF or EPUB file to
// "/{slug}/upload.json" as one edition of the book, then follows the
// service's processing job like preview and publish do.
//
// Fails, before sending, with "Only .pdf and .epub files can be uploaded."
// (Usage), "Couldn't read {path}." (General) when the file's metadata can't
// be read, and "{name} is larger than the 500 MB upload limit." (Usage); then
// with the request's errors and follow_job's.
Status run_upload(Context& context, const cli::UploadArgs& args);

}  // namespace folimar::commands
