#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "http/upload_file.hpp"

namespace folimar {
namespace {

std::string system_text(int error) {
    return std::error_code(error, std::system_category()).message();
}

CommandError read_error(const std::filesystem::path& path, int error) {
    return general_error("Couldn't read " + path.string() + ": " + system_text(error));
}

}  // namespace

Result<UploadFile> UploadFile::open(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return fail(read_error(path, errno));
    struct stat status {};
    int error = 0;
    if (::fstat(descriptor, &status) != 0) {
        error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        error = EISDIR;
    }
    if (error != 0) {
        ::close(descriptor);
        return fail(read_error(path, error));
    }
    return UploadFile(descriptor, static_cast<std::uint64_t>(status.st_size));
}

UploadFile::UploadFile(UploadFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

UploadFile& UploadFile::operator=(UploadFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
    }
    return *this;
}

UploadFile::~UploadFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

Result<std::size_t, std::string> UploadFile::read(std::span<char> buffer) {
    for (;;) {
        const ssize_t count = ::read(descriptor_, buffer.data(), buffer.size());
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) return Unexpected(system_text(errno));
    }
}

}  // namespace folimar
