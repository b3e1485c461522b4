#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace folimar {

struct KeychainError {
    bool missing = false;  // the entry does not exist
    std::string message;   // the keychain's own text
};

// The system keychain: generic secrets keyed by service name and user name.
class Keychain {
public:
    virtual ~Keychain() = default;
    virtual Result<std::string, KeychainError> read(std::string_view service, std::string_view user) = 0;
    virtual Result<void, KeychainError> write(std::string_view service, std::string_view user,
                                              std::string_view secret) = 0;
    virtual Result<void, KeychainError> remove(std::string_view service, std::string_view user) = 0;
};

// How long one keychain call waits for the keychain before it fails.
inline constexpr std::chrono::milliseconds keychain_wait{std::chrono::seconds(5)};

// The platform's keychain (the Secret Service on Linux). Each call waits at
// most `wait` for an answer: a keychain (or a session bus) that never
// answers fails the call, as an unreachable one does.
std::unique_ptr<Keychain> make_system_keychain(std::chrono::milliseconds wait = keychain_wait);

}  // namespace folimar
