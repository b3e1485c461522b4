#include "context/hidden_prompt.hpp"

#include <fcntl.h>
#include <poll.h>
#include <openssl/crypto.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "context/file_io.hpp"
#include "context/hidden_line.hpp"
#include "text/unicode.hpp"

namespace folimar {
namespace {

volatile std::sig_atomic_t caught_signal = 0;

extern "C" void note_signal(int number) { caught_signal = number; }

constexpr std::array<int, 4> stopping_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// While the terminal is in its quiet mode, a signal must not end the process
// before the mode is restored. The signals stay blocked except inside the
// wait for a key, so one that arrives at any moment is seen by the next
// check rather than lost between a check and a blocking read.
class SignalCatcher {
public:
    SignalCatcher() {
        caught_signal = 0;
        struct sigaction action {};
        action.sa_handler = note_signal;
        sigemptyset(&action.sa_mask);
        sigset_t stopping;
        sigemptyset(&stopping);
        for (std::size_t i = 0; i < stopping_signals.size(); ++i) {
            sigaction(stopping_signals[i], &action, &previous_actions_[i]);
            sigaddset(&stopping, stopping_signals[i]);
        }
        sigprocmask(SIG_BLOCK, &stopping, &previous_mask_);
    }
    SignalCatcher(const SignalCatcher&) = delete;
    SignalCatcher& operator=(const SignalCatcher&) = delete;
    ~SignalCatcher() {
        // Unblock while our handler is still in place, so a pending signal
        // is only noted; the caller acts on it once the terminal is restored.
        sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
        for (std::size_t i = 0; i < stopping_signals.size(); ++i) {
            sigaction(stopping_signals[i], &previous_actions_[i], nullptr);
        }
    }

    // The signal mask to wait under: the stopping signals let through.
    const sigset_t& waiting_mask() const { return previous_mask_; }

private:
    std::array<struct sigaction, stopping_signals.size()> previous_actions_{};
    sigset_t previous_mask_{};
};

class Terminal {
public:
    Terminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal() {
        if (quiet_) tcsetattr(fd_, TCSANOW, &saved_);
        if (fd_ >= 0) ::close(fd_);
    }

    bool opened() const { return fd_ >= 0; }

    // Echo and line editing off, keys one at a time, Ctrl+C as a byte.
    bool make_quiet() {
        if (tcgetattr(fd_, &saved_) != 0) return false;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
        quiet.c_cc[VMIN] = 1;
        quiet.c_cc[VTIME] = 0;
        // TCSAFLUSH drops keys typed before echo went off: they were shown.
        if (tcsetattr(fd_, TCSAFLUSH, &quiet) != 0) return false;
        quiet_ = true;
        return true;
    }

    void write(std::string_view text) const { write_whole(fd_, text); }

    int fd() const { return fd_; }

private:
    int fd_;
    termios saved_{};
    bool quiet_ = false;
};

Result<HiddenLine::Step, IoError> read_keys(Terminal& terminal, const SignalCatcher& catcher, HiddenLine& line) {
    for (;;) {
        if (caught_signal != 0) return HiddenLine::Step::interrupted;
        pollfd ready{terminal.fd(), POLLIN, 0};
        if (::ppoll(&ready, 1, nullptr, &catcher.waiting_mask()) < 0) {
            if (errno == EINTR) continue;
            return Unexpected(IoError{error_text(errno)});
        }
        char key = 0;
        const ssize_t got = ::read(terminal.fd(), &key, 1);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return Unexpected(IoError{error_text(errno)});
        }
        if (got == 0) return line.end_of_stream();
        const HiddenLine::Step step = line.feed(key);
        OPENSSL_cleanse(&key, 1);
        if (step != HiddenLine::Step::more) return step;
    }
}

// Everything that needs the quiet terminal; its mode is restored and the
// signal handlers put back when this returns.
Result<HiddenLine::Step, IoError> read_quietly(std::string_view text, HiddenLine& line) {
    // Declared first, so the terminal is restored before signals can act.
    SignalCatcher catcher;
    Terminal terminal;
    if (!terminal.opened()) return Unexpected(IoError{error_text(errno)});
    if (!terminal.make_quiet()) return Unexpected(IoError{error_text(errno)});
    terminal.write(text);
    auto step = read_keys(terminal, catcher, line);
    terminal.write("\n");  // the Enter that ended the line was not echoed
    return step;
}

}  // namespace

Result<std::string, IoError> read_hidden_line(std::string_view text) {
    HiddenLine line;
    const auto step = read_quietly(text, line);
    // A request to stop the process is honoured once the terminal is back
    // to normal; an interrupt is reported to the caller like Ctrl+C.
    if (const int signal_number = caught_signal; signal_number != 0 && signal_number != SIGINT) {
        caught_signal = 0;
        std::raise(signal_number);
    }
    if (!step) return Unexpected(step.error());
    switch (*step) {
        case HiddenLine::Step::interrupted:
            return Unexpected(IoError{"interrupted"});
        case HiddenLine::Step::end_of_input:
            return Unexpected(IoError{"unexpected end of file"});
        default:
            break;
    }
    std::string answer = line.take();
    if (!text::is_valid_utf8(answer)) {
        OPENSSL_cleanse(answer.data(), answer.size());
        return Unexpected(IoError{"stream did not contain valid UTF-8"});
    }
    return answer;
}

}  // namespace folimar
