#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/parser/command.hpp"

namespace folimar::cli::parser {

// The commands from the top level down to the one being parsed or shown.
struct CommandPath {
    std::string_view program;              // the name usage lines give the top level
    std::vector<const Command*> commands;  // the top level first; never empty

    const Command& current() const { return *commands.back(); }
    bool at_top() const { return commands.size() == 1; }

    // "folimar books view": the program, then every command below the top.
    std::string bin_name() const;

    // The arguments accepted here, in help order: the command's own, then
    // the global ones of the commands above it, top first.
    std::vector<const Arg*> accepted_args() const;
};

}  // namespace folimar::cli::parser
