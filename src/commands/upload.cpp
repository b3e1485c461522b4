/*
 * Uploads one PDF or EPUB edition of a book. Before anything is sent, run_upload checks the
 * extension with upload_content_type and the file's size against the limit. It then posts a
 * multipart body with the edition type and the file to the book's upload path. After that it hands
 * over to follow_job for the processing job. megabytes only formats the size for the progress
 * line.
 */
#include "commands/upload.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "context/path_name.hpp"
#include "http/rest_request.hpp"
#include "http/send_request.hpp"
#include "http/url_encoding.hpp"
#include "jobs/follow_job.hpp"
#include "output/print.hpp"
#include "text/unicode.hpp"

namespace folimar::commands {

std::optional<std::string_view> upload_content_type(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    // A dot at 0 marks a name such as ".pdf", which has no extension. A name like "book" has no
    // dot at all.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    // Example: in "Notes.EPUB" the last dot is at 5, so the extension is "EPUB", lowered to
    // "epub", which gives the EPUB type. ".." gives an empty extension, which matches neither
    // type.
    const std::string_view extension = file_name.substr(dot + 1);
    if (!text::is_valid_utf8(extension)) return std::nullopt;
    const std::string lowered = text::ascii_lower(extension);
    if (lowered == "pdf") return "application/pdf";
    if (lowered == "epub") return "application/epub+zip";
    return std::nullopt;
}

std::string megabytes(std::uint64_t bytes) {
    char text[32];
    // Dividing by 1024 squared means 1572864 bytes prints "1.5". Even the largest 64-bit count
    // needs only 16 characters here.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

Status run_upload(Context& context, const cli::UploadArgs& args) {
    // A path with no last component gives an empty name, which has no dot and so fails the type
    // check.
    const std::optional<std::string> file_name = last_component(args.file);
    const auto content_type = upload_content_type(file_name.value_or(""));
    if (!content_type) return fail(usage_error("Only .pdf and .epub files can be uploaded."));

    // Follows links, as opening the file to send it will. The system's
    // text is left out: the path says enough.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(args.file, error);
    if (error) {
        std::string message = "Couldn't read ";
        message.append(text::replace_invalid_utf8(args.file.string())).append(".");
        return fail(general_error(std::move(message)));
    }
    const std::string name = display_name(args.file);
    // The limit is compared in raw bytes, so a file of exactly 524288000 bytes is still accepted.
    if (size > upload_size_limit) return fail(usage_error(name + " is larger than the 500 MB upload limit."));

    output::print_status(context.system, "Uploading " + name + " (" + megabytes(size) + " MB)...");
    const std::string_view edition = cli::name_of(args.edition);
    const MultipartBody body{
        {{"edition_type", std::string(edition)}}, args.file, "file", std::string(*content_type)};
    std::string path = "/";
    path.append(encode_path_segment(args.slug)).append("/upload.json");
    // Any request failure returns here, before the "Uploaded." line is printed.
    FOLIMAR_TRY(rest_request(context, "POST", path, {}, body, upload_time_out));
    output::print_status(context.system, "Uploaded. Folimar is checking and processing the " +
                                             std::string(edition) + " edition.");
    return jobs::follow_job(context, args.slug, args.wait.timeout, args.wait.wait, "Processing", false);
}

}  // namespace folimar::commands
