#pragma once

#include <functional>
#include <map>
#include <string>

#include "base/system.hpp"

namespace folimar {

// Environment variables by exact name.
using Environment = std::map<std::string, std::string, std::less<>>;

// Takes the process environment ("NAME=value" texts up to a null pointer):
// a variable whose name or value isn't valid UTF-8 is dropped, and a name
// given twice keeps its later value.
Environment environment_snapshot(const char* const* envp);

// The System of the real process: the standard streams, the controlling
// terminal for hidden prompts, the environment snapshot, the clock and
// xdg-open.
class RealSystem final : public System {
public:
    // Also readies the process for console output: SIGPIPE is ignored, so a
    // closed stdout loses text instead of killing the process, and a closed
    // standard stream is reopened on /dev/null, so no file opened later can
    // take its place and receive console output. SIGXFSZ is ignored too, so
    // a write beyond the file-size limit fails with EFBIG, which the writer
    // reports and cleans up after, instead of ending the process mid-save.
    explicit RealSystem(Environment environment);

    void write_stdout(std::string_view text) override;
    void write_stderr(std::string_view text) override;
    void rewrite_stderr_line(std::string_view text) override;
    Result<std::string, IoError> read_stdin() override;
    Result<std::string, IoError> prompt(std::string_view text, bool hidden) override;
    bool can_prompt() override;
    bool stdout_is_terminal() override;
    std::optional<std::string> env_var(std::string_view name) override;
    bool open_url(std::string_view url) override;
    void sleep(std::chrono::nanoseconds duration) override;
    WallClock::time_point now() override;

private:
    // One line of stdin with its line feed, or up to the end of input.
    Result<std::string, IoError> read_line();

    Environment environment_;
    bool stdout_terminal_ = false;
    // Standard input read ahead by a visible prompt, which read_stdin gives first.
    std::string stdin_buffer_;
};

}  // namespace folimar
