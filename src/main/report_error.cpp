/*
 * Prints an error's message and optional hint to stderr, returning the exit status of its kind.
 */
#include "main/report_error.hpp"

namespace folimar {

int report_error(System& system, const CommandError& error) {
    system.write_stderr("Error: " + error.message + "\n");
    if (error.hint) system.write_stderr(*error.hint + "\n");
    return exit_status(error.kind);
}

}  // namespace folimar
