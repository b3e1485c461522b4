/*
 * Swaps the installed executable for new bytes: a private folder is made under the temporary
 * directory, the bytes are written there as a new file, replace_executable puts it in place, and
 * the folder is then removed whatever happened. The folder's name joins the process id and the
 * clock.
 */
#include "update/executable_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

#include "context/file_io.hpp"
#include "update/release_platform.hpp"
#include "update/update_source.hpp"

namespace folimar::update {
namespace {

namespace fs = std::filesystem;

Result<void, std::string> write_new_file(const fs::path& path, std::string_view bytes) {
    // O_EXCL and O_NOFOLLOW refuse an existing file or link at the staged path; mode 0700 lets
    // only the owner run it.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700));
    if (file.get() < 0 || !write_whole(file.get(), bytes) || file.close() != 0)
        return Unexpected(error_text(errno));
    return {};
}

}  // namespace

Result<void, std::string> replace_installed_binary(std::string_view bytes, const fs::path& executable) {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // A clock before the epoch counts as 0 nanoseconds.
    const auto nanos = since_epoch.count() < 0
                           ? 0
                           : static_cast<std::uint64_t>(
                                 std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
    std::string name("folimar-update-");
    // With pid 4242 and 123456789 nanoseconds this gives "folimar-update-4242-123456789".
    name.append(std::to_string(::getpid())).append("-").append(std::to_string(nanos));
    std::error_code error;
    const fs::path temporary_folder = fs::temp_directory_path(error);
    if (error) return Unexpected(error.message());
    return stage_and_replace(bytes, temporary_folder / name, executable);
}

Result<void, std::string> install_downloaded_binary(std::string bytes, const fs::path& executable) {
    auto result = replace_installed_binary(bytes, executable);
    // Swapping with an empty string frees the buffer rather than only clearing it.
    std::string().swap(bytes);
    return result;
}

Result<void, std::string> stage_and_replace(std::string_view bytes, const fs::path& staging_folder,
                                            const fs::path& executable, const ReplaceStepCheck& check) {
    // One level, and only if it isn't there: a folder left over, or planted,
    // is never written into. Only this user may enter it.
    if (::mkdir(staging_folder.c_str(), 0700) != 0) return Unexpected(error_text(errno));

    const fs::path staged = staging_folder / this_platform().executable;
    Result<void, std::string> result = write_new_file(staged, bytes);
    if (result) {
        // Replacing runs only after the staged file is fully written and closed; a permission
        // failure gets a fixed text, any other failure keeps the system's message.
        if (auto replaced = replace_executable(executable, staged, check); !replaced) {
            const ReplaceError& failure = replaced.error();
            result = Unexpected(failure.permission_denied
                                    ? std::string("no permission to replace the installed binary")
                                    : failure.message);
        }
    }
    std::error_code ignored;
    // Runs on success and failure alike; a failed removal is ignored so that it can't hide the
    // result.
    fs::remove_all(staging_folder, ignored);
    return result;
}

std::string download_hint(const SemanticVersion& version) {
    std::string hint("Download folimar ");
    hint.append(to_string(version)).append(" from ").append(help_page()).append(" instead.");
    return hint;
}

// A message "x" becomes "Couldn't replace the installed binary: x." as a general error.
CommandError replace_failed_error(const SemanticVersion& version, std::string message) {
    std::string text("Couldn't replace the installed binary: ");
    text.append(message).append(".");
    return CommandError{std::move(text), download_hint(version), ErrorKind::general};
}

}  // namespace folimar::update
