/*
 * Opens an upload file read-only and close-on-exec, then checks it with fstat on that same
 * descriptor, so the size belongs to the file actually opened. read fills the caller's buffer one
 * call at a time and retries reads that a signal interrupted.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "http/upload_file.hpp"

namespace folimar {
namespace {

CommandError read_error(const std::filesystem::path& path, int error) {
    return general_error("Couldn't read " + path.string() + ": " + error_text(error));
}

}  // namespace

Result<UploadFile> UploadFile::open(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return fail(read_error(path, errno));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return fail(read_error(path, errno));
    // A folder can be opened with O_RDONLY, so it is refused here with the text for EISDIR.
    if (S_ISDIR(status.st_mode)) return fail(read_error(path, EISDIR));
    return UploadFile(std::move(file), static_cast<std::uint64_t>(status.st_size));
}

Result<std::size_t, std::string> UploadFile::read(std::span<char> buffer) {
    for (;;) {
        const ssize_t count = ::read(file_.get(), buffer.data(), buffer.size());
        if (count >= 0) return static_cast<std::size_t>(count);
        // EINTR means a signal stopped the read before any byte arrived, so the loop reads again;
        // any other error ends it.
        if (errno != EINTR) return Unexpected(error_text(errno));
    }
}

}  // namespace folimar
