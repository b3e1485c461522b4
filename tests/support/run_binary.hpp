#pragma once

#include <map>
#include <string>
#include <vector>

namespace folimar::testing {

struct ProcessResult {
    int status = -1;  // the exit status; -1 when the process didn't exit normally
    std::string out;
    std::string err;
};

// Runs the folimar binary with the arguments (without the program name),
// exactly this environment and the stdin text, and waits for it.
ProcessResult run_folimar(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                          const std::string& stdin_text = "");

// The same for another program, such as a copy of folimar.
ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env, const std::string& stdin_text = "");

}  // namespace folimar::testing
