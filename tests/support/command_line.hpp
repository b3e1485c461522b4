#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "text/join.hpp"

namespace folimar::testing {

// Parses the words as `folimar WORDS...`.
inline Result<cli::Cli, cli::ParserExit> parse_words(std::vector<std::string> words) {
    words.insert(words.begin(), "folimar");
    return cli::parse_command_line(words);
}

// The parsed line; a failure to parse fails the test and gives a blank Cli.
inline cli::Cli parse_ok(std::vector<std::string> words) {
    auto cli = parse_words(std::move(words));
    if (!cli) {
        ADD_FAILURE() << "rejected:\n" << cli.error().text;
        return cli::Cli{};
    }
    return std::move(*cli);
}

// The parser's exit for a line that must not parse.
inline cli::ParserExit parse_fails(std::vector<std::string> words) {
    auto cli = parse_words(std::move(words));
    if (cli) {
        ADD_FAILURE() << "accepted";
        return cli::ParserExit{};
    }
    return std::move(cli).error();
}

// The first line of an error's text: "error: {message}".
inline std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Lines in a table of cases read best with their words joined.
inline std::string joined(const std::vector<std::string>& words) {
    return text::join(words, " ");
}

// A line that parses into the action.
struct AcceptedLine {
    std::vector<std::string> line;
    cli::Action action;
};

// A line that fails, with the first line of its error.
struct RejectedLine {
    std::vector<std::string> line;
    std::string error;
};

inline void expect_accepted(std::span<const AcceptedLine> cases) {
    for (const AcceptedLine& c : cases) {
        SCOPED_TRACE(joined(c.line));
        EXPECT_EQ(parse_ok(c.line).command, c.action);
    }
}

// Each error goes to stderr with status 2.
inline void expect_rejected(std::span<const RejectedLine> cases) {
    for (const RejectedLine& c : cases) {
        SCOPED_TRACE(joined(c.line));
        const cli::ParserExit exit = parse_fails(c.line);
        EXPECT_EQ(first_line(exit.text), c.error);
        EXPECT_FALSE(exit.to_stdout);
        EXPECT_EQ(exit.status, 2);
    }
}

}  // namespace folimar::testing
