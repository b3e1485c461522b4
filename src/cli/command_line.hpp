#pragma once

#include <span>
#include <string>

#include "cli/args/cli.hpp"
#include "base/result.hpp"

namespace folimar::cli {

// What main prints instead of running a command: a help or version text
// (stdout, status 0) or a command-line error, a bare command's help
// included (stderr, status 2). The text is plain and ends with a newline.
struct ParserExit {
    std::string text;
    bool to_stdout = false;
    int status = 2;

    friend bool operator==(const ParserExit&, const ParserExit&) = default;
};

// Parses the command line (the program path first) into `Cli`. Prints
// nothing and never ends the process.
Result<Cli, ParserExit> parse_command_line(std::span<const std::string> args);

}  // namespace folimar::cli
