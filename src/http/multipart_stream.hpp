#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/http_client.hpp"
#include "http/request_body.hpp"
#include "http/upload_file.hpp"

namespace folimar {

// The file name of the upload's part: the path's last component when there
// is one and it is valid UTF-8, else "file"; double quotes and control
// characters are removed so the name can't end its header line.
std::string multipart_file_name(const std::filesystem::path& path);

// "----folimar-cli-" and, in lower-case hex, the file size rotated left by
// 17 bits, exclusive-or the process id.
std::string multipart_boundary(std::uint64_t file_size, std::uint64_t process_id);

// Everything before the file's bytes: the text fields' parts and the file
// part's header lines.
std::string multipart_head(const MultipartBody& body, std::string_view boundary, std::string_view file_name);

// Everything after the file's bytes.
std::string multipart_tail(std::string_view boundary);

// A multipart/form-data body: the head, the file read from disk while it is
// sent, then the tail. It gives exactly the length it declares: a file that
// grows is cut at its opened size, and one that shrinks fails the stream.
class MultipartStream final : public BodyStream {
public:
    // Opens the file; fails with "Couldn't read {path}: {error}".
    static Result<std::unique_ptr<MultipartStream>> open(const MultipartBody& body);

    std::string content_type() const { return "multipart/form-data; boundary=" + boundary_; }
    std::uint64_t size() const override;
    Result<std::size_t, std::string> read(std::span<char> buffer) override;

    // Why reading the file failed, as "Couldn't read {path}: {error}".
    const std::optional<CommandError>& failure() const { return failure_; }

private:
    MultipartStream(std::filesystem::path path, UploadFile file, std::string boundary, std::string head,
                    std::string tail);

    std::filesystem::path path_;
    UploadFile file_;
    std::string boundary_;
    std::string head_;
    std::string tail_;
    std::uint64_t position_ = 0;  // bytes given so far, over head, file and tail
    std::optional<CommandError> failure_;
};

}  // namespace folimar
