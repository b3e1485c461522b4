/*
 * Checks that swapping an installed executable for a staged file never leaves the path broken.
 * replace_executable takes an optional hook that it calls at each ReplaceStep. The tests use that
 * hook to run the program mid-swap, to inject an error, or to kill the process. Further tests
 * cover the kept file mode, the staging folder used by stage_and_replace, the permission text from
 * replace_installed_binary, cleanup by install_downloaded_binary, and the error built by
 * replace_failed_error. Each Replacement test starts from the fixture's old program and a new
 * program written to a "staged" file.
 */
#include "update/executable_replacement.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "support/run_binary.hpp"
#include "support/update_fixture.hpp"
#include "update/semantic_version.hpp"

namespace folimar::update {
namespace {

namespace fs = std::filesystem;

// What the program at the path prints when run, or "" when it fails.
std::string run_program(const fs::path& program) {
    // Empty output on failure means a missing or half-written file fails the comparisons the same
    // way a wrong program does.
    const testing::ProcessResult result = testing::run_program(program.string(), {}, {});
    return result.status == 0 ? result.out : "";
}

// directory_iterator gives no fixed order, so the names are sorted before being compared with an
// expected list.
std::vector<std::string> folder_entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every hook point is listed, so each loop below injects its failure or kill at each step in turn.
constexpr ReplaceStep steps[] = {ReplaceStep::written, ReplaceStep::synced, ReplaceStep::renaming};

class Replacement : public ::testing::Test {
protected:
    // SetUp runs before each test, so every test gets a fresh staged copy of the new program.
    void SetUp() override { testing::write_file(staged_, testing::new_program); }

    testing::UpdateFixture fixture_;
    fs::path staged_ = fixture_.dir / "staged";
    fs::path executable_ = fixture_.executable;
};

// The path names a whole, runnable program at every step, and a failure at
// any of them leaves the old one with nothing beside it.
TEST_F(Replacement, AFailureAtAnyStepLeavesTheOldProgramRunning) {
    for (const ReplaceStep failing : steps) {
        // The step's number appears in any failure message, which tells which step broke.
        SCOPED_TRACE(static_cast<int>(failing));
        std::vector<std::string> seen;
        const auto result =
            replace_executable(executable_, staged_, [&](ReplaceStep step) -> std::optional<std::string> {
                // This runs the installed path while the swap is paused inside the hook, so every
                // recorded output must come from the old program.
                seen.push_back(run_program(executable_));
                if (step == failing) return "injected failure";
                return std::nullopt;
            });
        ASSERT_FALSE(result.has_value());
        // The hook's returned string comes back unchanged as the error message.
        EXPECT_EQ(result.error().message, "injected failure");
        for (const std::string& output : seen) EXPECT_EQ(output, "old folimar\n");
        EXPECT_EQ(run_program(executable_), "old folimar\n");
        // Only the executable remains in its folder, so a failed step must remove any temporary
        // file it made there.
        EXPECT_EQ(folder_entries(executable_.parent_path()), std::vector<std::string>{"folimar"});
    }
    // The staged file is still usable after the failed attempts, so a call with no hook completes
    // the swap.
    ASSERT_TRUE(replace_executable(executable_, staged_).has_value());
    EXPECT_EQ(run_program(executable_), "new folimar\n");
    EXPECT_EQ(folder_entries(executable_.parent_path()), std::vector<std::string>{"folimar"});
}

// A process killed at any step, with no chance to clean up, leaves the old
// program at the path (and at most a temporary file beside it).
TEST_F(Replacement, AKillAtAnyStepLeavesTheOldProgramRunning) {
    for (const ReplaceStep killed_at : steps) {
        SCOPED_TRACE(static_cast<int>(killed_at));
        // Forking means the kill ends only the child, and the parent can then inspect what the
        // abrupt end left on disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            (void)replace_executable(executable_, staged_,
                                     [&](ReplaceStep step) -> std::optional<std::string> {
                                         // SIGKILL cannot be caught, so no cleanup code or
                                         // destructor in the child gets to run.
                                         if (step == killed_at) ::raise(SIGKILL);
                                         return std::nullopt;
                                     });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // This proves the child really reached the step and died there, rather than returning
        // early.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(run_program(executable_), "old folimar\n");
    }
}

TEST_F(Replacement, TheNewFileGetsTheOldFilesMode) {
    // The mode is set just before the swap, so 0750 afterwards can only come from carrying over
    // the old file's mode.
    fs::permissions(executable_, fs::perms(0750));
    ASSERT_TRUE(replace_executable(executable_, staged_).has_value());
    struct stat info {};
    ASSERT_EQ(::stat(executable_.c_str(), &info), 0);
    // Only the permission bits are compared, because st_mode also holds the file-type bits.
    EXPECT_EQ(info.st_mode & 0777, 0750u);
}

TEST_F(Replacement, StagingFolderIsRemovedAfterUseAndALeftoverOneIsRefused) {
    // The name follows the "folimar-update-" staging pattern, with fixed numbers in place of a
    // pid.
    const fs::path staging = fixture_.dir / "folimar-update-1-2";
    ASSERT_TRUE(stage_and_replace("", staging, executable_).has_value());
    EXPECT_FALSE(fs::exists(staging));
    // Nothing looks inside the bytes: an empty program is installed as given.
    EXPECT_EQ(fs::file_size(executable_), 0u);

    // Recreating the folder with a file inside it stands for a staging folder left behind by an
    // earlier run.
    testing::write_file(staging / "planted", "x");
    const auto result = stage_and_replace(testing::new_program, staging, executable_);
    ASSERT_FALSE(result.has_value());
    // The text matches strerror for EEXIST, so an existing folder makes creation fail instead of
    // being reused.
    EXPECT_EQ(result.error(), "File exists");
    // The leftover folder's content is kept, and the installed file keeps its empty content.
    EXPECT_TRUE(fs::exists(staging / "planted"));
    EXPECT_EQ(fs::file_size(executable_), 0u);
}

TEST_F(Replacement, AFolderTheUserMayNotChangeIsSaidPlainly) {
    // The folder is the owner's alone to change; the update runs as another
    // user (dropping from root to nobody when the tests run as root).
    const bool root = ::geteuid() == 0;
    // The outer folder stays traversable so that the child can still reach the executable.
    fs::permissions(fixture_.dir.path(), fs::perms(0755));
    // Mode bits do not stop root from writing, so as root the folder stays 0755 and the child
    // drops to another user, which cannot write there.
    fs::permissions(executable_.parent_path(), fs::perms(root ? 0755 : 0555));
    // The child runs in a separate address space, so its result text comes back through this pipe.
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        // The group is changed first, because after setuid the process may no longer be able to
        // change it. Exit status 2 then fails the exit-status check.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const auto result = replace_installed_binary(testing::new_program, executable_);
        const std::string text = result ? "replaced" : result.error();
        (void)!::write(pipe_fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string text;
    char buffer[256];
    // The read loop sees end of file only after both write ends are closed: the parent closed its
    // own copy, and the child's closes when it exits.
    for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Permissions are restored before the asserts, so a failed assertion still leaves the fixture
    // folder removable.
    fs::permissions(executable_.parent_path(), fs::perms(0755));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(text, "no permission to replace the installed binary");
    EXPECT_EQ(fixture_.installed(), testing::old_program);
}

TEST_F(Replacement, InstallingStagesInTheTemporaryFolderAndCleansUp) {
    ASSERT_TRUE(install_downloaded_binary(testing::new_program, executable_).has_value());
    EXPECT_EQ(run_program(executable_), "new folimar\n");
    // Only names carrying this process's pid are checked, so other runs sharing the temporary
    // folder don't interfere.
    std::string mine("folimar-update-");
    mine.append(std::to_string(::getpid())).append("-");
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(mine)) << entry.path();
    }
}

TEST(ReplaceFailedError, CarriesTheDownloadHint) {
    // The detail is quoted with a full stop added, and the hint carries the given version.
    EXPECT_EQ(replace_failed_error(*parse_semantic_version("0.1.2"), "path has no parent"),
              (CommandError{"Couldn't replace the installed binary: path has no parent.",
                            "Download folimar 0.1.2 from https://folimar.com/help/cli instead.",
                            ErrorKind::general}));
}

}  // namespace
}  // namespace folimar::update
