#pragma once

#include <span>
#include <string_view>

#include "cli/args/cli.hpp"
#include "cli/definitions/shared.hpp"

namespace folimar::cli {

// One command of the command list: its name, the definition of its record
// (none for `logout` and `whoami`), its about, and the reader that turns its
// matches into its `Action` alternative.
struct CommandEntry {
    std::string_view name;
    parser::Command& (*define)(parser::Command&);
    std::string_view about;
    definitions::Read<Action> (*read)(parser::ArgMatches&);
};

// The twenty commands in their fixed order: the order of help, of `Action`
// and of the dispatcher.
std::span<const CommandEntry> command_list();

}  // namespace folimar::cli
