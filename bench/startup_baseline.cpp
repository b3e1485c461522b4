// The floor for start-up: a C++ program that loads the same runtime as
// folimar and does nothing else.
#include <string>

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "";
    return program.empty() ? 1 : 0;
}
