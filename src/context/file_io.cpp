#include "context/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "text/unicode.hpp"

namespace folimar {
namespace {

namespace fs = std::filesystem;

// A file that is a symbolic link is written where the link points, as an
// in-place write would, so a linked configuration file stays linked.
fs::path link_target(const fs::path& path) {
    fs::path target = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(target, error)) break;
        const fs::path next = fs::read_symlink(target, error);
        if (error) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

std::string random_suffix() {
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += letters[pick(source)];
    return suffix;
}

// Creates a new file beside the target; O_EXCL so an existing file (or a
// planted link) is never opened in its place.
Result<fs::path, std::string> create_temporary(const fs::path& target, mode_t mode, int& fd) {
    const fs::path folder = target.parent_path();
    const std::string base = target.filename().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Appended piece by piece: g++ 12 at -O3 misreads "." + string as an overlapping copy.
        std::string name;
        name.reserve(base.size() + 14);
        name.append(".").append(base).append(".").append(random_suffix()).append(".tmp");
        fs::path candidate = folder / name;
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) return candidate;
        if (errno != EEXIST) return Unexpected(error_text(errno));
    }
    return Unexpected(error_text(EEXIST));
}

Result<std::string, FileError> read_all(int fd) {
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Unexpected(FileError{false, error_text(errno)});
        }
        if (got == 0) return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

Result<std::string, FileError> utf8_text(std::string content) {
    if (!text::is_valid_utf8(content)) return Unexpected(FileError{false, "stream did not contain valid UTF-8"});
    return content;
}

FileError not_regular(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return FileError{false, error_text(EISDIR)};
    return FileError{false, "not a regular file"};
}

}  // namespace

std::string error_text(int error_number) {
    return std::generic_category().message(error_number);
}

bool write_whole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename itself already happened
    ::close(fd);
}

Result<std::string, FileError> read_file(const fs::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return Unexpected(FileError{errno == ENOENT, error_text(errno)});
    return read_all(file.get());
}

Result<std::string, FileError> read_text_file(const fs::path& path) {
    FOLIMAR_TRY_ASSIGN(std::string content, read_file(path));
    return utf8_text(std::move(content));
}

Result<std::string, FileError> read_regular_text_file(const fs::path& path) {
    // Looked at before opening, since opening a device can itself act; then
    // the opened file is checked again, in case the path changed between.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Unexpected(FileError{errno == ENOENT, error_text(errno)});
    if (!S_ISREG(info.st_mode)) return Unexpected(not_regular(info));
    // Non-blocking, so a FIFO put there meanwhile can't hold the open.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return Unexpected(FileError{errno == ENOENT, error_text(errno)});
    if (::fstat(file.get(), &info) != 0) return Unexpected(FileError{false, error_text(errno)});
    if (!S_ISREG(info.st_mode)) return Unexpected(not_regular(info));
    FOLIMAR_TRY_ASSIGN(std::string content, read_all(file.get()));
    return utf8_text(std::move(content));
}

Result<void, std::string> replace_file(const fs::path& path, std::string_view content, FileAccess access) {
    const fs::path target = link_target(path);
    if (target.has_parent_path()) {
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (error) return Unexpected(error.message());
    }

    const mode_t mode = access == FileAccess::owner_only ? 0600 : 0666;
    int fd = -1;
    FOLIMAR_TRY_ASSIGN(const fs::path temporary, create_temporary(target, mode, fd));
    FileDescriptor file(fd);

    auto give_up = [&](int error_number) -> Result<void, std::string> {
        if (file.get() >= 0) file.close();
        ::unlink(temporary.c_str());
        return Unexpected(error_text(error_number));
    };
    // An unusual umask must not widen or narrow the owner-only mode.
    if (access == FileAccess::owner_only && ::fchmod(file.get(), 0600) != 0) return give_up(errno);
    if (!write_whole(file.get(), content)) return give_up(errno);
    // The data must be on disk before the rename makes it the file.
    if (::fsync(file.get()) != 0) return give_up(errno);
    if (file.close() != 0) return give_up(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return give_up(errno);
    sync_folder(target.parent_path());
    return {};
}

}  // namespace folimar
