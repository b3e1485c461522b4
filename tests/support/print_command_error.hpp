#pragma once

#include <ostream>

#include "context/command_error.hpp"

namespace folimar {

// Lets test failures show the error's texts instead of its bytes.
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
