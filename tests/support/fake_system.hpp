#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "base/system.hpp"

namespace folimar::testing {

// A System for tests: records what is written, answers from scripts, and
// keeps a clock that only sleep moves, so no test waits for real.
struct FakeSystem final : System {
    std::string out;
    std::string err;
    std::vector<std::string> stderr_writes;  // each write_stderr call, in order

    // Each read_stdin call hands over the whole text once and leaves an empty string, so a second
    // read gives an empty text; with nullopt every read fails with stdin_error.
    std::optional<std::string> stdin_text = std::string();  // nullopt: the read fails
    std::string stdin_error = "stream did not contain valid UTF-8";

    struct Prompt {
        std::string text;
        bool hidden = false;
    };
    std::vector<Prompt> prompts;                       // what was asked
    std::deque<Result<std::string, IoError>> answers;  // scripted answers, in order

    bool terminal_in = false;   // can_prompt
    bool terminal_out = false;  // stdout_is_terminal
    std::map<std::string, std::string, std::less<>> env;

    std::vector<std::string> opened_urls;
    bool open_url_works = true;

    // A fixed starting point, so times derived from now() are the same on every run.
    WallClock::time_point clock = WallClock::time_point(std::chrono::seconds(1'700'000'000));
    std::vector<std::chrono::nanoseconds> sleeps;

    void write_stdout(std::string_view text) override { out += text; }
    void write_stderr(std::string_view text) override {
        err += text;
        stderr_writes.emplace_back(text);
    }
    void rewrite_stderr_line(std::string_view text) override {
        // Carriage return, then the erase-line escape; going through write_stderr makes it show in
        // both err and stderr_writes.
        write_stderr("\r\x1b[2K" + std::string(text));
    }
    Result<std::string, IoError> read_stdin() override {
        if (!stdin_text) return Unexpected(IoError{stdin_error});
        std::string all = std::move(*stdin_text);
        stdin_text = std::string();
        return all;
    }
    Result<std::string, IoError> prompt(std::string_view text, bool hidden) override {
        prompts.push_back({std::string(text), hidden});
        // Only a visible prompt's text is added to err; a hidden one is kept in prompts alone.
        if (!hidden) err += text;
        // Running out of scripted answers acts as end of input, so asking more often than scripted
        // gives an error instead of blocking.
        if (answers.empty()) return Unexpected(IoError{"unexpected end of file"});
        auto answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
    bool can_prompt() override { return terminal_in; }
    bool stdout_is_terminal() override { return terminal_out; }
    std::optional<std::string> env_var(std::string_view name) override {
        const auto found = env.find(name);
        if (found == env.end()) return std::nullopt;
        return found->second;
    }
    bool open_url(std::string_view url) override {
        opened_urls.emplace_back(url);
        return open_url_works;
    }
    void sleep(std::chrono::nanoseconds duration) override {
        sleeps.push_back(duration);
        // duration_cast truncates anything finer than the clock's tick, while sleeps keeps every
        // requested duration whole.
        clock += std::chrono::duration_cast<WallClock::duration>(duration);
    }
    WallClock::time_point now() override { return clock; }
};

}  // namespace folimar::testing
