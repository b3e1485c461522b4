#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace folimar {

// An input/output failure of the console, with the text that callers embed
// in their own messages ("interrupted", "unexpected end of file",
// "stream did not contain valid UTF-8", or the platform's own text).
struct IoError {
    std::string message;
};

using WallClock = std::chrono::system_clock;

// The program's one interface to its surroundings. Everything that prints,
// prompts, reads stdin, reads the environment, waits or reads the time goes
// through it, so tests can run every command against a fake.
class System {
public:
    virtual ~System() = default;

    // Writes the whole text and flushes; failures are ignored. On a terminal
    // its control characters show as U+FFFD; a pipe or a file gets it as it
    // is.
    virtual void write_stdout(std::string_view text) = 0;
    // Writes the whole text with its control characters (all but line feed)
    // shown as U+FFFD, since stderr is read by people; failures are ignored.
    virtual void write_stderr(std::string_view text) = 0;
    // Puts the text, shown as write_stderr shows it, in place of the line
    // that stderr's terminal cursor is on, and leaves the cursor after it:
    // the one line that shows a job's progress.
    virtual void rewrite_stderr_line(std::string_view text) = 0;
    // Gives all of standard input, which must be valid UTF-8.
    virtual Result<std::string, IoError> read_stdin() = 0;
    // Visible: shows the text on stderr and reads one line from stdin,
    // without its line ends (end of input gives ""). Hidden: shows the text
    // on the terminal and reads a line from it without echo.
    virtual Result<std::string, IoError> prompt(std::string_view text, bool hidden) = 0;
    // True when stdin and stderr are both terminals.
    virtual bool can_prompt() = 0;
    virtual bool stdout_is_terminal() = 0;
    // Looks the name up, exactly, in the snapshot taken at start-up.
    virtual std::optional<std::string> env_var(std::string_view name) = 0;
    // Starts the URL handler without waiting; true when it could be started.
    virtual bool open_url(std::string_view url) = 0;
    virtual void sleep(std::chrono::nanoseconds duration) = 0;
    virtual WallClock::time_point now() = 0;
};

}  // namespace folimar
