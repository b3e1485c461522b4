/*
 * Builds a multipart/form-data upload. The text parts and the file header are rendered up front,
 * and the file's bytes are pulled from disk as read is called. open opens the file, derives the
 * boundary from the file size and process id, and renders the head and tail. size is the sum of
 * the three pieces, with the file measured when it was opened. read walks a single position_
 * across head, file and tail, so each call resumes where the last one stopped, and a file read
 * problem is kept in failure_ for the sender to report.
 */
#include "http/multipart_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "context/path_name.hpp"
#include "text/unicode.hpp"

namespace folimar {

std::string multipart_file_name(const std::filesystem::path& path) {
    const std::string last = last_component(path).value_or("");
    // An empty last component or one that isn't valid UTF-8 gives "file".
    if (last.empty() || !text::is_valid_utf8(last)) return "file";
    std::string name;
    for (std::size_t i = 0; i < last.size(); ++i) {
        const auto c = static_cast<unsigned char>(last[i]);
        // Drops double quotes, C0 controls and DEL byte by byte; every other byte is kept, which
        // stays valid UTF-8 because the input is.
        if (c == '"' || c < 0x20 || c == 0x7f) continue;
        // C1 controls (U+0080 to U+009F) are encoded as C2 80 to C2 9F.
        if (c == 0xC2 && i + 1 < last.size() && static_cast<unsigned char>(last[i + 1]) <= 0x9F) {
            ++i;
            continue;
        }
        name += static_cast<char>(c);
    }
    return name;
}

std::string multipart_boundary(std::uint64_t file_size, std::uint64_t process_id) {
    // Sixteen hex digits are the most a 64-bit value needs, plus the terminating null.
    char digits[17];
    // Example: file size 1 rotated left by 17 is 0x20000; with process id 0x10 the boundary is
    // "----folimar-cli-20010".
    const std::uint64_t number = std::rotl(file_size, 17) ^ process_id;
    std::snprintf(digits, sizeof digits, "%llx", static_cast<unsigned long long>(number));
    return std::string("----folimar-cli-") + digits;
}

std::string multipart_head(const MultipartBody& body, std::string_view boundary, std::string_view file_name) {
    std::string head;
    const auto line = [&head](std::string_view text) {
        head += text;
        head += "\r\n";
    };
    // Field names and values go in as given; only the file name is cleaned.
    const std::string separator = "--" + std::string(boundary);
    for (const auto& [name, value] : body.fields) {
        line(separator);
        line("Content-Disposition: form-data; name=\"" + name + "\"");
        // The empty line ends a part's headers; the value's own CRLF ends the part before the next
        // separator.
        line("");
        line(value);
    }
    line(separator);
    line("Content-Disposition: form-data; name=\"" + body.file_field + "\"; filename=\"" +
         std::string(file_name) + "\"");
    line("Content-Type: " + body.content_type);
    // The head ends with the blank line, so the file's bytes follow directly; the tail's leading
    // CRLF ends the file part.
    line("");
    return head;
}

std::string multipart_tail(std::string_view boundary) {
    return "\r\n--" + std::string(boundary) + "--\r\n";
}

Result<std::unique_ptr<MultipartStream>> MultipartStream::open(const MultipartBody& body) {
    FOLIMAR_TRY_ASSIGN(UploadFile file, UploadFile::open(body.file));
    // The boundary uses the size of the file as opened, the same size that size() reports.
    std::string boundary = multipart_boundary(file.size(), static_cast<std::uint64_t>(::getpid()));
    std::string head = multipart_head(body, boundary, multipart_file_name(body.file));
    std::string tail = multipart_tail(boundary);
    return std::unique_ptr<MultipartStream>(new MultipartStream(
        body.file, std::move(file), std::move(boundary), std::move(head), std::move(tail)));
}

MultipartStream::MultipartStream(std::filesystem::path path, UploadFile file, std::string boundary,
                                 std::string head, std::string tail)
    : path_(std::move(path)),
      file_(std::move(file)),
      boundary_(std::move(boundary)),
      head_(std::move(head)),
      tail_(std::move(tail)) {}

std::uint64_t MultipartStream::size() const {
    return head_.size() + file_.size() + tail_.size();
}

// Fills as much of the buffer as it can, moving from one segment into the next within a single
// call; it returns 0 only for an empty buffer or once position_ has reached size().
Result<std::size_t, std::string> MultipartStream::read(std::span<char> buffer) {
    const std::uint64_t file_start = head_.size();
    const std::uint64_t file_end = file_start + file_.size();
    std::size_t written = 0;
    const auto copy = [&](std::string_view text, std::uint64_t offset) {
        // Takes whichever is smaller, what remains of the text past offset or the room left in the
        // buffer: a 100-byte head at position 90 with 64 bytes of room copies 10.
        const std::size_t count = std::min<std::uint64_t>(text.size() - offset, buffer.size() - written);
        std::memcpy(buffer.data() + written, text.data() + offset, count);
        written += count;
        position_ += count;
    };
    if (position_ < file_start) copy(head_, position_);
    if (written < buffer.size() && position_ >= file_start && position_ < file_end) {
        // Capping at file_end cuts a file that has grown since it was opened; a short read is
        // fine, and the next call carries on from position_.
        const std::size_t wanted = std::min<std::uint64_t>(file_end - position_, buffer.size() - written);
        auto read = file_.read(buffer.subspan(written, wanted));
        std::string problem;
        if (!read) {
            problem = std::move(read).error();
        } else if (*read == 0) {
            problem = "the file ended after " + std::to_string(position_ - file_start) + " of its " +
                      std::to_string(file_.size()) + " bytes";
        }
        if (!problem.empty()) {
            failure_ = general_error("Couldn't read " + path_.string() + ": " + problem);
            return Unexpected(failure_->message);
        }
        written += *read;
        position_ += *read;
    }
    if (written < buffer.size() && position_ >= file_end && position_ < size())
        copy(tail_, position_ - file_end);
    return written;
}

}  // namespace folimar
