/*
 * Starts child processes for end-to-end tests and collects what they write. run builds argv and an
 * envp holding only the given variables, starts the program through posix_spawn, or through fork
 * when a file size limit is wanted, then feeds stdin and drains stdout and stderr in one poll loop
 * before reaping the child. run_on_terminal instead puts the child on a pseudo-terminal, gathers
 * everything it writes and can type one reply once a given text appears. The public run_*
 * functions differ only in the program and the limit they pass.
 */
#include "support/run_binary.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>

namespace folimar::testing {
namespace {

// Both ends are close-on-exec, so the child keeps only the copies dup2 places at 0, 1 and 2.
struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        read_end = fds[0];
        write_end = fds[1];
    }
};

// Pointers to the texts with a null pointer last, for exec; the texts must
// outlive them.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> environment_entries(const std::map<std::string, std::string>& env) {
    std::vector<std::string> entries;
    // The map is sorted, so the entries come out in name order; e.g. {"HOME": "/h"} gives
    // "HOME=/h".
    for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
    return entries;
}

// posix_spawn can't set a resource limit, so a limited child is forked;
// between fork and exec it calls only async-signal-safe functions.
int spawn_limited(pid_t& pid, const std::string& program, const Pipe& in, const Pipe& out, const Pipe& err,
                  char* const* argv, char* const* envp, std::uint64_t max_file_bytes) {
    pid = ::fork();
    // A failed fork returns errno, an error number like posix_spawn's, so run handles both the
    // same way.
    if (pid < 0) return errno;
    if (pid == 0) {
        ::dup2(in.read_end, 0);
        ::dup2(out.write_end, 1);
        ::dup2(err.write_end, 2);
        struct sigaction default_action {};
        // An ignored SIGXFSZ would stay ignored across exec; the default action ends the process
        // once the limit is exceeded.
        default_action.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &default_action, nullptr);
        const rlimit limit{max_file_bytes, max_file_bytes};
        // 126 when the limit can't be set and 127 when exec fails, both before any program code
        // runs.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        ::execve(program.c_str(), argv, envp);
        ::_exit(127);
    }
    return 0;
}

ProcessResult run(const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env, const std::string& stdin_text,
                  std::optional<std::uint64_t> max_file_bytes) {
    Pipe in, out, err;

    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<std::string> env_text = environment_entries(env);
    // argv and envp point into argv_text and env_text, which stay alive until the child has
    // started.
    std::vector<char*> argv = c_strings(argv_text);
    std::vector<char*> envp = c_strings(env_text);

    pid_t pid = 0;
    int spawned = 0;
    if (max_file_bytes) {
        spawned = spawn_limited(pid, program, in, out, err, argv.data(), envp.data(), *max_file_bytes);
    } else {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in.read_end, 0);
        posix_spawn_file_actions_adddup2(&actions, out.write_end, 1);
        posix_spawn_file_actions_adddup2(&actions, err.write_end, 2);
        spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
    }
    // The parent closes its copies of the child's ends; otherwise the output pipes never reach end
    // of file and the loop below would not end.
    close(in.read_end);
    close(out.write_end);
    close(err.write_end);
    if (spawned != 0) throw std::runtime_error("couldn't start " + program);

    // Feed stdin and drain both outputs together so no pipe fills up.
    signal(SIGPIPE, SIG_IGN);
    ProcessResult result;
    std::size_t written = 0;
    int stdin_fd = in.write_end;
    // With no stdin text the pipe is closed at once, so the child sees end of input immediately.
    if (stdin_text.empty()) {
        close(stdin_fd);
        stdin_fd = -1;
    }
    int open_outputs = 2;
    while (open_outputs > 0 || stdin_fd >= 0) {
        // A closed stream's fd is -1, which poll skips.
        pollfd fds[3] = {{out.read_end, POLLIN, 0}, {err.read_end, POLLIN, 0}, {stdin_fd, POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP without data makes read return 0, which counts as that stream having closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                (i == 0 ? out.read_end : err.read_end) = -1;
                --open_outputs;
            }
        }
        if (stdin_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(stdin_fd, stdin_text.data() + written, stdin_text.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // A short write leaves the rest for the next round; an error, such as the child having
            // closed its stdin, stops feeding.
            if (n <= 0 || written == stdin_text.size()) {
                close(stdin_fd);
                stdin_fd = -1;
            }
        }
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    // Death by a signal, e.g. SIGXFSZ at the size limit, is reported as -1.
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return result;
}

}  // namespace

ProcessResult run_on_terminal(const std::string& program, const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& env,
                              const std::optional<std::pair<std::string, std::string>>& keys) {
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<std::string> env_text = environment_entries(env);
    const std::vector<char*> argv = c_strings(argv_text);
    const std::vector<char*> envp = c_strings(env_text);

    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    // In the child, stdin is the terminal's slave side; turning OPOST off stops "\n" from being
    // turned into "\r\n".
    if (pid == 0) {
        termios mode{};
        ::tcgetattr(STDIN_FILENO, &mode);
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }

    ProcessResult result;
    // With no keys, typed starts true, so nothing is ever written to the terminal.
    bool typed = !keys;
    for (;;) {
        pollfd ready{terminal, POLLIN, 0};
        // A minute with no output counts as stuck; the child is killed and whatever it wrote so
        // far is returned.
        if (::poll(&ready, 1, 60'000) <= 0) {
            ::kill(pid, SIGKILL);  // stuck, maybe waiting for keys that never come
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the program and its terminal are gone
        result.out.append(buffer, static_cast<std::size_t>(n));
        // The search covers all output so far, so a text split across reads is still found; the
        // keys are sent only once.
        if (!typed && result.out.find(keys->first) != std::string::npos) {
            (void)!::write(terminal, keys->second.data(), keys->second.size());
            typed = true;
        }
    }
    ::close(terminal);
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return result;
}

ProcessResult run_folimar(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                          const std::string& stdin_text) {
    return run(FOLIMAR_BINARY, args, env, stdin_text, std::nullopt);
}

ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env, const std::string& stdin_text) {
    return run(program, args, env, stdin_text, std::nullopt);
}

ProcessResult run_folimar_with_file_size_limit(const std::vector<std::string>& args,
                                               const std::map<std::string, std::string>& env,
                                               const std::string& stdin_text, std::uint64_t max_file_bytes) {
    return run(FOLIMAR_BINARY, args, env, stdin_text, max_file_bytes);
}

}  // namespace folimar::testing
