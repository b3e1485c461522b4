#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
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

// The same, with the largest file the process may write (RLIMIT_FSIZE, in
// bytes) set in the child before the program starts, and SIGXFSZ at its
// default action there.
ProcessResult run_folimar_with_file_size_limit(const std::vector<std::string>& args,
                                               const std::map<std::string, std::string>& env,
                                               const std::string& stdin_text, std::uint64_t max_file_bytes);

// Runs the program with stdin, stdout and stderr on one
// pseudo-terminal, and gives all it wrote there in `out` (`err` stays
// empty). The terminal passes the program's bytes through as written (no
// "\r" added before line feeds). When `keys` is given, its second text is
// typed once the output shows its first.
ProcessResult run_on_terminal(const std::string& program, const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& env,
                              const std::optional<std::pair<std::string, std::string>>& keys = std::nullopt);

// The same for another program, such as a copy of folimar.
ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env, const std::string& stdin_text = "");

}  // namespace folimar::testing
