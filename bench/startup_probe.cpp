// A stand-in for the program's start-up until main runs the command line:
// it parses the arguments exactly as folimar does and prints the parser's
// text, so bench/startup.sh can time whole processes.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    auto cli = folimar::cli::parse_command_line(args);
    if (cli) return 0;
    const folimar::cli::ParserExit& exit = cli.error();
    std::FILE* stream = exit.to_stdout ? stdout : stderr;
    std::fwrite(exit.text.data(), 1, exit.text.size(), stream);
    return exit.status;
}
