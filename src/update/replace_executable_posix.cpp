/*
 * POSIX replacement of the executable. It stats the old file for its mode, reads the new bytes,
 * creates a fresh temporary file beside the executable, then writes, sets the mode, fsyncs, closes
 * and renames it over the path. Once the temporary exists, every failure goes through give_up,
 * which closes the file and unlinks the temporary. The optional test hook runs between the steps,
 * in the order of ReplaceStep.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "context/file_io.hpp"
#include "update/replace_executable.hpp"

namespace folimar::update {
namespace {

namespace fs = std::filesystem;

// EACCES and EPERM both mark the error as permission denied, so a caller can treat them apart from
// other failures.
ReplaceError system_error(int error_number) {
    return {error_number == EACCES || error_number == EPERM, error_text(error_number)};
}

// ".{name}.{32 random letters}.__temp__" beside the executable.
fs::path temporary_name(const fs::path& executable) {
    std::random_device source;
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string name(".");
    name.append(executable.stem().string()).append(".");
    // With 26 letters in each of 32 places, a collision is unlikely; the loop below still retries
    // on one.
    for (int i = 0; i < 32; ++i) name += static_cast<char>(letter(source));
    name.append(".__temp__");
    return executable.parent_path() / name;
}

}  // namespace

Result<void, ReplaceError> replace_executable(const fs::path& executable, const fs::path& new_file,
                                              const ReplaceStepCheck& check) {
    if (!executable.has_parent_path() || !executable.has_filename()) {
        return Unexpected(ReplaceError{false, "path has no parent"});
    }
    struct stat old_file {};
    if (::stat(executable.c_str(), &old_file) != 0) return Unexpected(system_error(errno));
    auto new_bytes = read_file(new_file);
    if (!new_bytes) return Unexpected(ReplaceError{false, std::move(new_bytes).error().message});
    const std::string bytes = std::move(new_bytes).value();

    fs::path temporary;
    int fd = -1;
    // Up to ten names are tried, and only EEXIST leads to another try; any other open failure
    // stops at once.
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        temporary = temporary_name(executable);
        // O_EXCL: never open a file (or a planted link) that already exists.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
        if (fd < 0 && errno != EEXIST) return Unexpected(system_error(errno));
    }
    // After ten collisions the failure is reported as EEXIST.
    if (fd < 0) return Unexpected(system_error(EEXIST));
    FileDescriptor file(fd);

    // Until the rename, the executable's path still names the old program;
    // whatever fails before it leaves that program alone.
    const auto give_up = [&](ReplaceError error) -> Result<void, ReplaceError> {
        // The file is closed only if still open, since failures after the close at the renaming
        // step also come here.
        if (file.get() >= 0) file.close();
        ::unlink(temporary.c_str());
        return Unexpected(std::move(error));
    };
    const auto checkpoint = [&](ReplaceStep step) -> std::optional<ReplaceError> {
        if (!check) return std::nullopt;
        if (auto failure = check(step)) return ReplaceError{false, std::move(*failure)};
        return std::nullopt;
    };

    if (!write_whole(file.get(), bytes)) return give_up(system_error(errno));
    // Only the permission bits of the old mode are copied: st_mode 0100755 gives 0755.
    if (::fchmod(file.get(), old_file.st_mode & 0777) != 0) return give_up(system_error(errno));
    if (auto failure = checkpoint(ReplaceStep::written)) return give_up(std::move(*failure));
    // The fsync comes before the rename, so the path never names a file whose bytes may not have
    // reached the disk.
    if (::fsync(file.get()) != 0) return give_up(system_error(errno));
    if (auto failure = checkpoint(ReplaceStep::synced)) return give_up(std::move(*failure));
    if (file.close() != 0) return give_up(system_error(errno));
    if (auto failure = checkpoint(ReplaceStep::renaming)) return give_up(std::move(*failure));
    // rename() swaps the name in one step: the path names either the old
    // file or the new one, never neither.
    if (::rename(temporary.c_str(), executable.c_str()) != 0) return give_up(system_error(errno));
    // The folder is synced after the rename so that the new name itself is flushed as well.
    sync_folder(executable.parent_path());
    return {};
}

}  // namespace folimar::update
