#include "context/hidden_prompt.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include "context/file_io.hpp"

namespace folimar {
namespace {

constexpr int wait_ms = 10000;

// Reads what is available within the wait; false on time-out or the end.
bool read_some(int fd, std::string& into) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, wait_ms) <= 0) return false;
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
}

// A child whose controlling terminal is a pseudo-terminal that the test
// types into. The child asks the hidden prompt and reports the outcome on a
// pipe as "ok:{answer}" or "error:{message}".
class PromptOnTerminal {
public:
    PromptOnTerminal() {
        int report[2];
        if (::pipe(report) != 0) return;
        child_ = ::forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (child_ == 0) {
            ::close(report[0]);
            const auto answer = read_hidden_line("Key: ");
            const std::string outcome = answer ? "ok:" + *answer : "error:" + answer.error().message;
            (void)!::write(report[1], outcome.data(), outcome.size());
            ::_exit(0);
        }
        ::close(report[1]);
        report_ = report[0];
    }
    PromptOnTerminal(const PromptOnTerminal&) = delete;
    PromptOnTerminal& operator=(const PromptOnTerminal&) = delete;
    ~PromptOnTerminal() {
        if (child_ > 0 && !reaped_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (terminal_ >= 0) ::close(terminal_);
        if (report_ >= 0) ::close(report_);
    }

    bool started() const { return child_ > 0 && terminal_ >= 0 && report_ >= 0; }

    // Waits until the prompt shows: by then echo is off.
    bool wait_for_prompt() {
        while (shown_.find("Key: ") == std::string::npos) {
            if (!read_some(terminal_, shown_)) return false;
        }
        shown_.erase(0, shown_.find("Key: ") + 5);
        return true;
    }

    void type(std::string_view keys) const { (void)!::write(terminal_, keys.data(), keys.size()); }

    // The child's report, once it ended.
    std::string outcome() {
        std::string report;
        while (read_some(report_, report)) {
        }
        // A child stuck in its read must fail the test, not hang it.
        for (int i = 0; i < wait_ms / 10; ++i) {
            if (::waitpid(child_, &status_, WNOHANG) == child_) {
                reaped_ = true;
                return report;
            }
            ::usleep(10000);
        }
        ::kill(child_, SIGKILL);
        ::waitpid(child_, &status_, 0);
        reaped_ = true;
        return "(stuck)";
    }

    int status() const { return status_; }

    // What the terminal showed after the prompt (echo would show up here).
    std::string shown_after_prompt() {
        ::fcntl(terminal_, F_SETFL, O_NONBLOCK);
        char buffer[256];
        ssize_t got;
        while ((got = ::read(terminal_, buffer, sizeof buffer)) > 0) shown_.append(buffer, static_cast<std::size_t>(got));
        return shown_;
    }

    // The terminal's mode once the prompt is over.
    termios mode() const {
        termios now{};
        const int slave = ::open(::ptsname(terminal_), O_RDWR | O_NOCTTY);
        ::tcgetattr(slave, &now);
        ::close(slave);
        return now;
    }

    pid_t child() const { return child_; }

private:
    pid_t child_ = -1;
    int terminal_ = -1;
    int report_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    std::string shown_;
};

TEST(HiddenPrompt, ReadsKeysWithoutEchoAndRestoresTheTerminal) {
    const std::pair<std::string, std::string> cases[] = {
        {"ab\x7f\r", "ok:a"},
        {"\r", "ok:"},
        {"secret key\n", "ok:secret key"},
        {"ab\x03", "error:interrupted"},
        {"\x04", "error:unexpected end of file"},
    };
    for (const auto& [keys, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(keys));
        PromptOnTerminal prompt;
        ASSERT_TRUE(prompt.started());
        ASSERT_TRUE(prompt.wait_for_prompt());
        prompt.type(keys);
        EXPECT_EQ(prompt.outcome(), expected);
        EXPECT_EQ(prompt.shown_after_prompt(), "\r\n");  // the line end alone, never the keys
        const termios mode = prompt.mode();
        EXPECT_TRUE(mode.c_lflag & ECHO);
        EXPECT_TRUE(mode.c_lflag & ICANON);
        EXPECT_TRUE(mode.c_lflag & ISIG);
    }
}

// Types part of an answer, then sends the signal.
void signal_mid_answer(PromptOnTerminal& prompt, int signal_number) {
    ASSERT_TRUE(prompt.started());
    ASSERT_TRUE(prompt.wait_for_prompt());
    prompt.type("half typed");
    ::kill(prompt.child(), signal_number);
}

TEST(HiddenPrompt, RestoresTheTerminalWhenASignalArrives) {
    PromptOnTerminal interrupted;
    signal_mid_answer(interrupted, SIGINT);
    EXPECT_EQ(interrupted.outcome(), "error:interrupted");
    EXPECT_TRUE(interrupted.mode().c_lflag & ECHO);

    // A request to terminate still terminates, once the terminal is back.
    PromptOnTerminal terminated;
    signal_mid_answer(terminated, SIGTERM);
    EXPECT_EQ(terminated.outcome(), "");
    EXPECT_TRUE(WIFSIGNALED(terminated.status()) && WTERMSIG(terminated.status()) == SIGTERM);
    EXPECT_TRUE(terminated.mode().c_lflag & ECHO);
}

TEST(HiddenPrompt, FailsWithoutAControllingTerminal) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();  // a new session has no controlling terminal
        const auto answer = read_hidden_line("Key: ");
        const std::string outcome = answer ? "ok" : answer.error().message;
        (void)!::write(report[1], outcome.data(), outcome.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string outcome;
    while (read_some(report[0], outcome)) {
    }
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(outcome, error_text(ENXIO));
}

}  // namespace
}  // namespace folimar
