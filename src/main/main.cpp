/*
 * Hands the command-line arguments and a snapshot of the process environment to run, returning its
 * status.
 */
#include <unistd.h>

#include <string>
#include <vector>

#include "context/real_system.hpp"
#include "main/run.hpp"

int main(int argc, char** argv) {
    folimar::RealSystem system(folimar::environment_snapshot(environ));
    const std::vector<std::string> args(argv, argv + argc);
    return folimar::run(args, system);
}
