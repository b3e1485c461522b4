#pragma once

#include <ostream>

#include "base/command_error.hpp"

namespace folimar {

// Lets test failures show an error's fields instead of its bytes.
inline void PrintTo(const CommandError& error, std::ostream* out) {
    *out << "{message: \"" << error.message << "\", hint: ";
    if (error.hint) {
        *out << '"' << *error.hint << '"';
    } else {
        *out << "none";
    }
    *out << ", kind: " << static_cast<int>(error.kind) << "}";
}

}  // namespace folimar
