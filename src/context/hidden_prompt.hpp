#pragma once

#include <string>
#include <string_view>

#include "base/system.hpp"

namespace folimar {

// Shows the text on the controlling terminal and reads one line from it
// with echo off, key by key (see HiddenLine for the keys). The terminal's
// mode is restored however the read ends. Fails with "interrupted" (Ctrl+C
// or a signal), "unexpected end of file" (Ctrl+D on an empty line), "stream
// did not contain valid UTF-8", or the system's text when the terminal
// can't be opened or set.
Result<std::string, IoError> read_hidden_line(std::string_view text);

}  // namespace folimar
