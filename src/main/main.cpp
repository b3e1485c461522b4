#include <string>
#include <vector>

#include "main/run.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    (void)args;
    return 0;
}
