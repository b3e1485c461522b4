#include "cli/parser/command_path.hpp"

namespace folimar::cli::parser {

std::string CommandPath::bin_name() const {
    std::string name(program);
    for (std::size_t i = 1; i < commands.size(); ++i) {
        name += ' ';
        name += commands[i]->name;
    }
    return name;
}

std::vector<const Arg*> CommandPath::accepted_args() const {
    std::vector<const Arg*> accepted;
    for (const Arg& arg : current().args) accepted.push_back(&arg);
    // Every word after `help` names a command; it takes no options at all.
    if (&current() == &help_command()) return accepted;
    for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
        for (const Arg& arg : commands[i]->args) {
            if (arg.global) accepted.push_back(&arg);
        }
    }
    return accepted;
}

}  // namespace folimar::cli::parser
