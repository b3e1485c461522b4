/*
 * Checks RealSystem, which fronts the process environment and the standard streams:
 * environment_snapshot turns an environ-style array into an Environment map, env_var looks names
 * up in it, and the stream methods read stdin, prompt, write output and open URLs. Redirect points
 * a standard descriptor at a temporary file so each stream test reads and writes real files, and
 * in_child runs a body in a forked process when it must close the test's own streams or could end
 * it.
 */
#include "context/real_system.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace folimar {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

TEST(EnvironmentSnapshot, KeepsValidTextAndTheLaterDuplicate) {
    const char* entries[] = {
        "HOME=/home/author",
        "Home=other",
        "DUP=first",
        "DUP=second",
        "EMPTY=",
        "WITH_EQUALS=a=b",
        "=C:=C:\\folimar",
        "NO_SEPARATOR",
        "BAD_VALUE=\xff\xfe",
        "BAD\xc3NAME=value",
        "UNICODE=caf\xc3\xa9",
        nullptr,
    };
    // Entries without '=' or with invalid UTF-8 in name or value are dropped; the split comes at
    // the first '=' after the name's first character, so '=C:' keeps its leading '='; the later
    // DUP wins, names differing only in case stay apart, and an empty value is kept.
    const Environment expected{
        {"=C:", "C:\\folimar"}, {"DUP", "second"},        {"EMPTY", ""}, {"HOME", "/home/author"},
        {"Home", "other"},      {"UNICODE", "caf\xc3\xa9"}, {"WITH_EQUALS", "a=b"},
    };
    EXPECT_EQ(environment_snapshot(entries), expected);
}

TEST(RealSystem, LooksUpNamesExactly) {
    // Built from an explicit Environment, so lookups see only these two names, matched case for
    // case.
    RealSystem system({{"FOLIMAR_HOST", "localhost"}, {"EMPTY", ""}});
    EXPECT_EQ(system.env_var("FOLIMAR_HOST"), "localhost");
    EXPECT_EQ(system.env_var("folimar_host"), std::nullopt);
    EXPECT_EQ(system.env_var("EMPTY"), "");
    EXPECT_EQ(system.env_var("MISSING"), std::nullopt);
}

// Points one of the standard streams at a file for the length of a test.
class Redirect {
public:
    // A duplicate of the original descriptor is saved first so the destructor can put it back; the
    // opened file is closed once dup2 has copied it onto the stream.
    Redirect(int fd, const std::filesystem::path& file, int flags) : fd_(fd), saved_(::dup(fd)) {
        const int opened = ::open(file.c_str(), flags | O_CLOEXEC, 0600);
        ::dup2(opened, fd_);
        ::close(opened);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;
    ~Redirect() {
        ::dup2(saved_, fd_);
        ::close(saved_);
    }

private:
    int fd_;
    int saved_;
};

class RealSystemStreams : public ::testing::Test {
protected:
    // Each call rewrites the same file and returns a new Redirect of stdin onto it.
    std::unique_ptr<Redirect> stdin_from(std::string_view text) {
        write_file(dir / "stdin", text);
        return std::make_unique<Redirect>(STDIN_FILENO, dir / "stdin", O_RDONLY);
    }

    TempDir dir;
    RealSystem system{{}};
};

TEST_F(RealSystemStreams, ReadsAllOfStdin) {
    auto in = stdin_from("");
    EXPECT_EQ(system.read_stdin().value(), "");
    // Stdin must be restored before redirecting again: assigning straight away would build the new
    // Redirect first, saving the already redirected stdin, and the old destructor would then put
    // the real stdin back over it.
    in.reset();
    in = stdin_from("two\r\nlines\n");
    EXPECT_EQ(system.read_stdin().value(), "two\r\nlines\n");
    // Stdin is a regular file here, not a terminal, so can_prompt is false.
    EXPECT_FALSE(system.can_prompt());
}

TEST_F(RealSystemStreams, RefusesStdinThatIsNotUtf8) {
    const auto in = stdin_from("ok\xff");
    const auto read = system.read_stdin();
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().message, "stream did not contain valid UTF-8");
}

TEST_F(RealSystemStreams, VisiblePromptReadsOneLineAndSharesTheBuffer) {
    const auto in = stdin_from("  abc \r\r\n\r\nrest\nof it");
    const Redirect err(STDERR_FILENO, dir / "stderr", O_WRONLY | O_CREAT | O_TRUNC);
    // A line ends at \n and loses its trailing \r characters but not its spaces, so the first
    // answer is "  abc " and the second, "\r\n", is empty; read_stdin then gets what the prompts
    // read ahead, and a third prompt at end of input answers empty text.
    EXPECT_EQ(system.prompt("Key: ", false).value(), "  abc ");
    EXPECT_EQ(system.prompt("Again: ", false).value(), "");
    EXPECT_EQ(system.read_stdin().value(), "rest\nof it");
    EXPECT_EQ(system.prompt("More: ", false).value(), "");
    // The prompt that met the end of input ends its line itself.
    EXPECT_EQ(read_file(dir / "stderr"), "Key: Again: More: \n");
}

TEST_F(RealSystemStreams, VisiblePromptRefusesALineThatIsNotUtf8) {
    // The first line isn't valid UTF-8, so the prompt fails even though a readable line follows.
    const auto in = stdin_from("\xc3(\nnext");
    const Redirect err(STDERR_FILENO, dir / "stderr", O_WRONLY | O_CREAT | O_TRUNC);
    const auto answer = system.prompt("Key: ", false);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().message, "stream did not contain valid UTF-8");
}

TEST_F(RealSystemStreams, WritesWholeTexts) {
    {
        // The inner scope ends both redirects before the files are read, so the real streams are
        // back by then.
        const Redirect out(STDOUT_FILENO, dir / "stdout", O_WRONLY | O_CREAT | O_TRUNC);
        const Redirect err(STDERR_FILENO, dir / "stderr", O_WRONLY | O_CREAT | O_TRUNC);
        system.write_stdout("data\n");
        system.write_stderr("status\n");
        EXPECT_FALSE(system.stdout_is_terminal());
    }
    EXPECT_EQ(read_file(dir / "stdout"), "data\n");
    EXPECT_EQ(read_file(dir / "stderr"), "status\n");
}

TEST_F(RealSystemStreams, WritingToAClosedPipeIsHarmless) {
    // Closing the read end first leaves the pipe with no reader; stdout is moved onto the write
    // end and later restored from the saved duplicate.
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    ::close(pipe_ends[0]);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::close(pipe_ends[1]);
    system.write_stdout("nobody reads this\n");  // SIGPIPE would end the test process here
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // Getting here is the check: the process survived the write.
    SUCCEED();
}

// Runs the body in a child process and gives its exit status.
template <class Body>
int in_child(Body body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit codes pass through; a death by signal maps to 100 plus the signal number, so SIGKILL
    // (9) gives 109, and a crash can never read as 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TEST(RealSystem, ReopensClosedStandardStreams) {
    const int status = in_child([] {
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        // Constructing RealSystem with descriptors 0 and 1 closed must leave both open again; each
        // return code below names the check that failed.
        RealSystem system({});
        if (::fcntl(STDIN_FILENO, F_GETFD) == -1 || ::fcntl(STDOUT_FILENO, F_GETFD) == -1) return 1;
        // A file opened now must not become stdout.
        const int file = ::open("/dev/null", O_RDONLY);
        // open takes the lowest free descriptor, so landing on 0 or 1 would mean the constructor
        // left that slot free.
        if (file == STDIN_FILENO || file == STDOUT_FILENO) return 2;
        system.write_stdout("lost\n");
        const auto read = system.read_stdin();
        return read.has_value() && read->empty() && !system.stdout_is_terminal() ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
}

class OpenUrl : public ::testing::Test {
protected:
    TempDir dir;
    RealSystem system{{}};
};

TEST_F(OpenUrl, StartsXdgOpenWithTheUrlAndLeavesNoChild) {
    // The stub writes its argument to a temporary file and renames it, so the .url file only ever
    // appears complete.
    write_file(dir / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.url.tmp\" && /bin/mv \"$0.url.tmp\" \"$0.url\"\n");
    std::filesystem::permissions(dir / "bin" / "xdg-open", std::filesystem::perms(0755));
    const testing::ScopedEnv path("PATH", (dir / "bin").string());

    // The '&' and '$HOME' must reach the handler literally, as one untouched argument.
    EXPECT_TRUE(system.open_url("https://folimar.com/login?a=1&b=$HOME"));

    const auto written = dir / "bin" / "xdg-open.url";
    // The handler may still be running when open_url returns, so this waits up to 500 × 10 ms for
    // its file.
    for (int i = 0; i < 500 && !std::filesystem::exists(written); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(read_file(written), "https://folimar.com/login?a=1&b=$HOME");
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // no child of ours is left to reap
}

TEST_F(OpenUrl, FalseWhenNoHandlerCanStart) {
    // PATH holds only the empty temporary folder, so no xdg-open can be found.
    const testing::ScopedEnv path("PATH", dir.path().string());
    EXPECT_FALSE(system.open_url("https://folimar.com"));
}

}  // namespace
}  // namespace folimar
