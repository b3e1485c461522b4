#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"

namespace folimar {

struct FileError {
    bool not_found = false;  // the path names nothing
    std::string message;     // the system's text, or "stream did not contain valid UTF-8"
};

// Reads the whole file as bytes.
Result<std::string, FileError> read_file(const std::filesystem::path& path);

// Reads the whole file, which must be UTF-8 text. A pipe is read to its end
// (an argument may name one, as `<(command)` does).
Result<std::string, FileError> read_text_file(const std::filesystem::path& path);

// Reads the whole file as read_text_file does, but only a regular file: a
// FIFO would block the read for ever and a device may never end, so
// anything else (a folder included) fails without being waited on.
Result<std::string, FileError> read_regular_text_file(const std::filesystem::path& path);

enum class FileAccess {
    standard,    // the permissions the folder and umask give
    owner_only,  // readable and writable by the current user alone (0600)
};

// Replaces the file's content in one step: the text goes to a new file
// beside it, is synced to disk and renamed over the path, so a crash or a
// full disk leaves either the old content or the new, never a torn file.
// Missing parent folders are created. Gives the system's error text.
Result<void, std::string> replace_file(const std::filesystem::path& path, std::string_view content,
                                       FileAccess access);

// Owns an open file descriptor and closes it at the end.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, so that a failing close (a delayed write error) is seen.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Writes all the bytes, going on after interrupted writes; false with errno
// set when a write fails.
bool write_whole(int fd, std::string_view bytes);

// Syncs the folder, so that a rename in it is on disk; best effort.
void sync_folder(const std::filesystem::path& folder);

// The text of an errno value.
std::string error_text(int error_number);

}  // namespace folimar
