#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace folimar {

// The class of a failure; its number is the process's exit status.
enum class ErrorKind : std::uint8_t {
    general = 1,
    usage = 2,
    auth = 3,
    not_found = 4,
    rate_limited = 5,
    job_failed = 6,
};

// A failure as the user sees it. Created where the failure is found and
// passed up unchanged to main, which alone prints it.
struct CommandError {
    std::string message;
    std::optional<std::string> hint;
    ErrorKind kind = ErrorKind::general;

    friend bool operator==(const CommandError&, const CommandError&) = default;
};

inline CommandError general_error(std::string message) {
    return CommandError{std::move(message), std::nullopt, ErrorKind::general};
}

inline CommandError usage_error(std::string message) {
    return CommandError{std::move(message), std::nullopt, ErrorKind::usage};
}

inline int exit_status(ErrorKind kind) { return static_cast<int>(kind); }

}  // namespace folimar
