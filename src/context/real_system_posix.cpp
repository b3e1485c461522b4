#include "context/real_system.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "context/file_io.hpp"
#include "context/hidden_prompt.hpp"
#include "text/unicode.hpp"

extern char** environ;

namespace folimar {
namespace {

const IoError not_utf8{"stream did not contain valid UTF-8"};

// Reads what stdin has ready (up to its end for a file or a pipe, one line
// for a terminal) onto the buffer; false at the end of input.
Result<bool, IoError> read_more(std::string& buffer) {
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Unexpected(IoError{error_text(errno)});
        }
        buffer.append(chunk, static_cast<std::size_t>(got));
        return got > 0;
    }
}

void reopen_if_closed(int fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
    }
}

// Runs in a child of the program: starts xdg-open in a session of its own,
// with no terminal and no standard streams, and reports whether it started.
bool spawn_url_handler(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    // The handler gets default signal handling back (SIGPIPE is ignored here).
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t handler = 0;
    const int failed = posix_spawnp(&handler, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return failed == 0;
}

}  // namespace

Environment environment_snapshot(const char* const* envp) {
    Environment environment;
    for (const char* const* entry = envp; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        // A name may itself begin with "=", so the separator is searched
        // from the second byte on; an entry without one is malformed.
        const auto separator = text.find('=', 1);
        if (separator == std::string_view::npos) continue;
        const std::string_view name = text.substr(0, separator);
        const std::string_view value = text.substr(separator + 1);
        if (!text::is_valid_utf8(name) || !text::is_valid_utf8(value)) continue;
        environment.insert_or_assign(std::string(name), std::string(value));
    }
    return environment;
}

RealSystem::RealSystem(Environment environment) : environment_(std::move(environment)) {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    reopen_if_closed(STDIN_FILENO);
    reopen_if_closed(STDOUT_FILENO);
    reopen_if_closed(STDERR_FILENO);
    stdout_terminal_ = ::isatty(STDOUT_FILENO) == 1;
}

// Every text the program shows passes here, so this is the one place where
// text from outside (answers, release files, file names) is kept from
// driving a terminal. A closed or broken stream loses the text.
void RealSystem::write_stdout(std::string_view text) {
    if (stdout_terminal_) {
        write_whole(STDOUT_FILENO, text::replace_controls(text));
    } else {
        write_whole(STDOUT_FILENO, text);
    }
}

void RealSystem::write_stderr(std::string_view text) {
    write_whole(STDERR_FILENO, text::replace_controls(text));
}

// The program's own sequence goes after the rule: back to the line's start
// and erase it.
void RealSystem::rewrite_stderr_line(std::string_view text) {
    write_whole(STDERR_FILENO, "\r\x1b[2K" + text::replace_controls(text));
}

Result<std::string, IoError> RealSystem::read_stdin() {
    std::string all = std::move(stdin_buffer_);
    stdin_buffer_.clear();
    for (;;) {
        FOLIMAR_TRY_ASSIGN(const bool more, read_more(all));
        if (!more) break;
    }
    if (!text::is_valid_utf8(all)) return Unexpected(not_utf8);
    return all;
}

Result<std::string, IoError> RealSystem::prompt(std::string_view text, bool hidden) {
    if (hidden) return read_hidden_line(text);
    write_stderr(text);
    auto line = read_line();
    // Input that ended without a line end (Ctrl+D), or broke off, left the
    // cursor after the prompt; what follows starts on a line of its own.
    if (!line || !line->ends_with('\n')) write_stderr("\n");
    if (!line) return Unexpected(line.error());
    if (!text::is_valid_utf8(*line)) return Unexpected(not_utf8);
    while (line->ends_with('\n') || line->ends_with('\r')) line->pop_back();
    return std::move(*line);
}

Result<std::string, IoError> RealSystem::read_line() {
    std::size_t searched = 0;
    for (;;) {
        const auto end = stdin_buffer_.find('\n', searched);
        if (end != std::string::npos) {
            std::string line = stdin_buffer_.substr(0, end + 1);
            stdin_buffer_.erase(0, end + 1);
            return line;
        }
        searched = stdin_buffer_.size();
        FOLIMAR_TRY_ASSIGN(const bool more, read_more(stdin_buffer_));
        if (!more) {
            // The end of input ends the line, which may be empty.
            std::string line = std::move(stdin_buffer_);
            stdin_buffer_.clear();
            return line;
        }
    }
}

bool RealSystem::can_prompt() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1; }

bool RealSystem::stdout_is_terminal() { return stdout_terminal_; }

std::optional<std::string> RealSystem::env_var(std::string_view name) {
    const auto found = environment_.find(name);
    if (found == environment_.end()) return std::nullopt;
    return found->second;
}

bool RealSystem::open_url(std::string_view url) {
    // A short-lived child starts the handler and exits at once, so the
    // handler belongs to init and leaves no zombie behind, while its exit
    // status still says whether the handler could be started.
    const std::string target(url);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) ::_exit(spawn_url_handler(target) ? 0 : 1);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RealSystem::sleep(std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); }

WallClock::time_point RealSystem::now() { return WallClock::now(); }

}  // namespace folimar
