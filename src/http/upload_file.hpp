#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "base/result.hpp"
#include "context/file_io.hpp"

namespace folimar {

// A file opened for reading while it is uploaded, with the size that the
// file system reports for the opened file.
class UploadFile {
public:
    // Fails with "Couldn't read {path}: {system error}" (General) when the
    // file can't be opened, its size can't be read, or it is a folder.
    static Result<UploadFile> open(const std::filesystem::path& path);

    std::uint64_t size() const { return size_; }

    // Gives the bytes read into the buffer (0 at the end of the file), or
    // the system's error text.
    Result<std::size_t, std::string> read(std::span<char> buffer);

private:
    UploadFile(FileDescriptor file, std::uint64_t size) : file_(std::move(file)), size_(size) {}
    FileDescriptor file_;
    std::uint64_t size_ = 0;
};

}  // namespace folimar
